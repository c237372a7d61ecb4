// The texture pool on the real device: handles, references, bytes, copies, images, resets.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

#include "display/image/Dxt.h"
#include "display/text/GlyphCache.h"
#include "display/textures/D3DTextureManager.h"
#include "tests/display/DisplayFixture.h"
#include "tests/display/image/ImageTestSupport.h"

using displaytest::DisplayTest;
using displaytest::RecordingListener;

namespace {

// FreeRawImage wants the address of a pointer, so it gets that of the deleter's own parameter; the
// unique_ptr's stored pointer is not touched by it.
struct ImageDeleter {
    void operator()(RawImage* image) const { FreeRawImage(&image); }
};
using ImagePtr = std::unique_ptr<RawImage, ImageDeleter>;

// An image whose every byte differs from its neighbours', so misplaced rows show.
ImagePtr PatternImage(int width, int height, PixelFormat format)
{
    ImagePtr image(CreateRawImage(width, height, format));
    if (image) {
        // Byte i holds i * 7 + 3 cut to eight bits: 3, 10, 17, and so on, wrapping from 255 at i =
        // 36 to 6 at i = 37. Since 7 is odd, the values repeat only after 256 bytes. A failed
        // creation skips the fill and returns a null pointer, which the caller has to check.
        const int bytes = RawImagePixelBytes(image.get());
        for (int i = 0; i < bytes; ++i)
            image->pixels[i] = static_cast<unsigned char>(i * 7 + 3);
    }
    return image;
}

// One managed pixel keeps each texture cheap, because the handle tests make thousands of them.
TextureHandle CreateTiny(CD3DTextureManager& pool)
{
    return pool.CreateTexture(1, 1, D3DFMT_A8R8G8B8, false, D3DPOOL_MANAGED);
}

// A display-pool texture read through the surface it holds (render targets only).
harness::CpuImage ReadTarget(TextureHandle handle)
{
    // Stays an empty image when the handle has no texture, so a pixel check on the result fails
    // instead of following a null pointer.
    harness::CpuImage image;
    CD3DTexture* texture = TextureManager().GetTexture(handle);
    if (texture)
        harness::ReadBackSurface(CDisplayD3D9::s_pDevice, texture->GetSurface(), &image);
    return image;
}

// A failed ASSERT here returns from this helper only; the calling test records the failure and
// runs on. ColorFill needs a surface in the default pool, so the callers pass render targets.
void FillTarget(TextureHandle handle, D3DCOLOR color)
{
    CD3DTexture* texture = TextureManager().GetTexture(handle);
    ASSERT_NE(nullptr, texture);
    ASSERT_EQ(S_OK, CDisplayD3D9::s_pDevice->ColorFill(texture->GetSurface(), nullptr, color));
}

} // namespace

// --- handles ----------------------------------------------------------------------------------

TEST_F(DisplayTest, HandlesStartAtOneAndComeBackFirstInFirstOut)
{
    // A pool of its own, so the numbering does not depend on what the display's pool already
    // holds. Its first table has 2000 slots but hands out 1 to 1999, as 0 stands for no texture.
    CD3DTextureManager pool;
    EXPECT_EQ(2000, pool.GetSlotCount());
    EXPECT_EQ(1, CreateTiny(pool));
    EXPECT_EQ(2, CreateTiny(pool));
    EXPECT_EQ(0, pool.Release(1));
    EXPECT_EQ(3, CreateTiny(pool));
    // Handle 1 is queued behind 4 … 1999: it returns as the 1998th handle after its release.
    TextureHandle last = 0;
    // 1997 creations: 4 to 1999 are 1996 handles, and the last one takes the released 1 from the
    // end of the queue. With 3 already issued, that leaves 1999 textures alive and no handle
    // waiting.
    for (int issued = 2; issued <= 1998; ++issued)
        last = CreateTiny(pool);
    EXPECT_EQ(1, last);
    EXPECT_EQ(2000, pool.GetSlotCount());
    EXPECT_EQ(1999, pool.GetLiveCount());
    // The next one empties the queue: the table grows by 2000 and hands out 2000.
    EXPECT_EQ(2000, CreateTiny(pool));
    EXPECT_EQ(4000, pool.GetSlotCount());
    EXPECT_EQ(2001, CreateTiny(pool));
}

TEST_F(DisplayTest, ReleaseAllQueuesOnlyLiveHandles)
{
    CD3DTextureManager pool;
    CreateTiny(pool);
    CreateTiny(pool);
    CreateTiny(pool);
    pool.Release(2);   // 2 is queued once already
    // Handles 1 and 3 are still live here and join the queue; queuing 2 a second time would later
    // give two textures the same number.
    pool.ReleaseAll();
    EXPECT_EQ(0, pool.GetLiveCount());
    EXPECT_EQ(0, pool.GetTotalBytes());
    std::set<TextureHandle> issued;
    // 1999 is all that the first table can issue. A handle queued twice would fail the insert, and
    // a lost one would force the table to grow, which the slot count at the end rules out.
    for (int i = 0; i < 1999; ++i)
        EXPECT_TRUE(issued.insert(CreateTiny(pool)).second) << "handle issued twice";
    EXPECT_EQ(1, *issued.begin());
    EXPECT_EQ(1999, *issued.rbegin());
    EXPECT_EQ(2000, pool.GetSlotCount());
}

TEST_F(DisplayTest, ReferencesKeepTheTextureUntilTheLastRelease)
{
    ImagePtr image = PatternImage(8, 8, PIXEL_FORMAT_A8R8G8B8);
    TextureHandle h = display->CreateTextureFromImage(image.get());
    ASSERT_NE(0, h);
    // Creation gave the first reference and this adds the second. ReleaseTexture returns how many
    // are left, so the next call gives 1 and the texture stays.
    EXPECT_TRUE(display->AddRefTexture(h));
    EXPECT_EQ(1, display->ReleaseTexture(h));
    EXPECT_EQ(8, display->GetTextureWidth(h)) << "still there with one reference";
    ImagePtr back(CreateRawImage(8, 8, PIXEL_FORMAT_A8R8G8B8));
    RawImage* raw = back.get();
    ASSERT_TRUE(display->ReadTexture(h, &raw)) << "the texture itself is intact";
    EXPECT_EQ(0, std::memcmp(image->pixels, back->pixels, RawImagePixelBytes(image.get())));
    EXPECT_EQ(0, display->ReleaseTexture(h));
    EXPECT_EQ(0, display->GetTextureWidth(h));
    // A handle whose texture is gone is accepted and answered with 0 again, as is a negative one.
    // AddRefTexture returns false for it and does not bring the texture back.
    EXPECT_EQ(0, display->ReleaseTexture(h));
    EXPECT_FALSE(display->AddRefTexture(h));
    EXPECT_FALSE(display->AddRefTexture(-1));
    EXPECT_EQ(0, display->ReleaseTexture(-5));
    // An index far past the slot table has to be caught by a range check before the table is read.
    EXPECT_EQ(nullptr, TextureManager().GetTexture(1 << 30));
}

TEST_F(DisplayTest, RenderTargetsLiveOnlyInTheDefaultPool)
{
    // The font textures already count towards the display's memory, so the byte checks compare
    // against this figure and not against zero.
    const int fonts = TheGlyphCache().GetTextureBytes();   // made with the device
    // The last argument is the pool, numbered as Direct3D does: 0 default, 1 managed, 2 system
    // memory. Direct3D 9 allows render targets in the default pool only. The refused calls must
    // return 0 and leave the memory count as it was.
    EXPECT_EQ(0, display->CreateTexture(16, 16, PIXEL_FORMAT_A8R8G8B8, true, 1));
    EXPECT_EQ(0, display->CreateTexture(16, 16, PIXEL_FORMAT_A8R8G8B8, true, 2));
    EXPECT_EQ(0, display->CreateTexture(16, 16, PIXEL_FORMAT_8BIT, false, 1));
    EXPECT_EQ(fonts, display->GetTextureMemory());
    TextureHandle rt = display->CreateTexture(16, 16, PIXEL_FORMAT_A8R8G8B8, true, 0);
    EXPECT_NE(0, rt);
    EXPECT_EQ(fonts + 16 * 16 * 4, display->GetTextureMemory());
}

// --- bytes and formats ------------------------------------------------------------------------

TEST_F(DisplayTest, ByteCountsFollowTheCreatedFormat)
{
    // The bytes per pixel are those the pool counts, not the packed size of the blocks. A 16 x 8
    // DXT1 texture counts 16 * 8 * 2 = 256 bytes, although its eight blocks of 8 bytes fill only
    // 64.
    const struct {
        PixelFormat format;
        int perPixel;
    } cases[] = {
        {PIXEL_FORMAT_A1R5G5B5, 2}, {PIXEL_FORMAT_A4R4G4B4, 2}, {PIXEL_FORMAT_A8R8G8B8, 4},
        {PIXEL_FORMAT_DXT1, 2},     {PIXEL_FORMAT_DXT3, 4},     {PIXEL_FORMAT_DXT5, 4},
        {PIXEL_FORMAT_A16B16G16R16F, 8},
    };
    const int fonts = TheGlyphCache().GetTextureBytes();   // made with the device
    int total = fonts;
    std::vector<TextureHandle> handles;
    for (const auto& c : cases) {
        TextureHandle h = display->CreateTexture(16, 8, c.format, false, 1);
        ASSERT_NE(0, h) << "format " << c.format;
        // A DXT format the adapter lacks becomes A8R8G8B8, counted as such.
        const bool fallback = IsBlockFormat(c.format) && !CDisplayD3D9::s_bFormatSupported[c.format];
        // For a DXT1 texture made as A8R8G8B8 this is 16 * 8 * 4 = 512 instead of 256, so the size
        // and the format reported must change together.
        const int expected = 16 * 8 * (fallback ? 4 : c.perPixel);
        EXPECT_EQ(expected, display->GetTextureSize(h)) << "format " << c.format;
        EXPECT_EQ(fallback ? PIXEL_FORMAT_A8R8G8B8 : c.format, display->GetTextureFormat(h));
        total += expected;
        handles.push_back(h);
    }
    // The total is the fonts plus every texture made above, and the releases that follow must
    // bring it back to the fonts alone.
    EXPECT_EQ(total, display->GetTextureMemory());
    for (TextureHandle h : handles)
        display->ReleaseTexture(h);
    EXPECT_EQ(fonts, display->GetTextureMemory());
    EXPECT_EQ(0, display->GetTextureFormat(0));
    EXPECT_EQ(0, display->GetTextureSize(0));
}

// --- images -----------------------------------------------------------------------------------

TEST_F(DisplayTest, ImageRoundTripsThroughATextureByteForByte)
{
    const PixelFormat formats[] = {PIXEL_FORMAT_A8R8G8B8, PIXEL_FORMAT_A1R5G5B5,
                                   PIXEL_FORMAT_A4R4G4B4, PIXEL_FORMAT_DXT1, PIXEL_FORMAT_DXT3,
                                   PIXEL_FORMAT_DXT5};
    for (PixelFormat format : formats) {
        if (IsBlockFormat(format) && !CDisplayD3D9::s_bFormatSupported[format])
            continue;   // decoded in software: covered below
        // Both 16 and 12 are multiples of 4, so the block formats fill whole blocks and the
        // comparison can cover all the bytes of the image.
        ImagePtr image = PatternImage(16, 12, format);
        ASSERT_TRUE(image);
        TextureHandle h = display->CreateTextureFromImage(image.get());
        ASSERT_NE(0, h) << "format " << format;
        EXPECT_EQ(format, display->GetTextureFormat(h));
        EXPECT_EQ(16, display->GetTextureWidth(h));
        EXPECT_EQ(12, display->GetTextureHeight(h));
        ImagePtr back(CreateRawImage(16, 12, format));
        RawImage* raw = back.get();
        ASSERT_TRUE(display->ReadTexture(h, &raw)) << "format " << format;
        EXPECT_EQ(0, std::memcmp(image->pixels, back->pixels, RawImagePixelBytes(image.get())))
            << "format " << format;
        display->ReleaseTexture(h);
    }
}

TEST_F(DisplayTest, ReadTextureRefusesARecordThatDoesNotMatch)
{
    ImagePtr image = PatternImage(8, 8, PIXEL_FORMAT_A8R8G8B8);
    TextureHandle h = display->CreateTextureFromImage(image.get());
    ASSERT_NE(0, h);

    ImagePtr other(CreateRawImage(8, 8, PIXEL_FORMAT_A1R5G5B5));
    RawImage* raw = other.get();
    // The record must have the texture's own format, as ReadTexture copies bytes and does not
    // convert. The null record, the pointer to null and handle 0 are each refused too.
    EXPECT_FALSE(display->ReadTexture(h, &raw)) << "another format";
    EXPECT_FALSE(display->ReadTexture(h, nullptr));
    RawImage* none = nullptr;
    EXPECT_FALSE(display->ReadTexture(h, &none));
    EXPECT_FALSE(display->ReadTexture(0, &raw));

    // A header claiming more rows than its block holds: refused before anything is written.
    ImagePtr lying(CreateRawImage(8, 8, PIXEL_FORMAT_A8R8G8B8));
    // Eight pixels of four bytes need 32 bytes a row, so a pitch of 4 would make the rows overlap.
    lying->pitch = 4;   // below the width's row
    raw = lying.get();
    EXPECT_FALSE(display->ReadTexture(h, &raw));

    // A smaller record receives the part it covers.
    ImagePtr part(CreateRawImage(4, 2, PIXEL_FORMAT_A8R8G8B8));
    raw = part.get();
    ASSERT_TRUE(display->ReadTexture(h, &raw));
    // The small record has rows of 16 bytes and the image rows of 32. Row 1 therefore starts at
    // byte 16 in one and at byte 32 in the other, and only the left four pixels of each are
    // compared.
    EXPECT_EQ(0, std::memcmp(part->pixels, image->pixels, 16));
    EXPECT_EQ(0, std::memcmp(part->pixels + 16, image->pixels + 32, 16));
}

TEST_F(DisplayTest, UpdateTexturePlacesTheImageAndRefusesWhatLiesOutside)
{
    TextureHandle h = display->CreateTexture(8, 8, PIXEL_FORMAT_A8R8G8B8, false, 1);
    ImagePtr patch = PatternImage(2, 2, PIXEL_FORMAT_A8R8G8B8);
    EXPECT_TRUE(display->UpdateTexture(h, 3, 4, patch.get()));
    ImagePtr back(CreateRawImage(8, 8, PIXEL_FORMAT_A8R8G8B8));
    RawImage* raw = back.get();
    ASSERT_TRUE(display->ReadTexture(h, &raw));
    // A row of the texture takes 8 * 4 = 32 bytes, so pixel (3, 4) is at 4 * 32 + 3 * 4 = 140 and
    // the patch's second row lands at 172. The rest was never written and is not compared.
    EXPECT_EQ(0, std::memcmp(back->pixels + 4 * 32 + 3 * 4, patch->pixels, 8));
    EXPECT_EQ(0, std::memcmp(back->pixels + 5 * 32 + 3 * 4, patch->pixels + 8, 8));

    // Two pixels from 7 reach to 9 in a texture of 8. The patch is refused as a whole and not
    // clipped.
    EXPECT_FALSE(display->UpdateTexture(h, 7, 7, patch.get())) << "reaches past the edge";
    EXPECT_FALSE(display->UpdateTexture(h, -1, 0, patch.get()));
    EXPECT_FALSE(display->UpdateTexture(h, 0, 0, nullptr));
    EXPECT_FALSE(display->UpdateTexture(0, 0, 0, patch.get()));
}

TEST_F(DisplayTest, DxtImageDecodedInSoftwareFillsATextureOfItsOwnSize)
{
    // Sizes that are not multiples of 4 decode into a padded buffer; only the image's part
    // fits the texture.
    bool saved = CDisplayD3D9::s_bFormatSupported[PIXEL_FORMAT_DXT5];
    // Marks the format as missing to force the software path on any adapter. The table is static
    // and shared, so the saved value goes back right after the creation and before the first
    // ASSERT could leave the test.
    CDisplayD3D9::s_bFormatSupported[PIXEL_FORMAT_DXT5] = false;
    ImagePtr image = PatternImage(6, 5, PIXEL_FORMAT_DXT5);
    TextureHandle h = display->CreateTextureFromImage(image.get());
    CDisplayD3D9::s_bFormatSupported[PIXEL_FORMAT_DXT5] = saved;
    ASSERT_NE(0, h);
    EXPECT_EQ(PIXEL_FORMAT_A8R8G8B8, display->GetTextureFormat(h));
    EXPECT_EQ(6, display->GetTextureWidth(h));

    uint32_t* decoded = nullptr;
    ASSERT_TRUE(DecompressDXT5(image.get(), &decoded));
    ImagePtr back(CreateRawImage(6, 5, PIXEL_FORMAT_A8R8G8B8));
    RawImage* raw = back.get();
    ASSERT_TRUE(display->ReadTexture(h, &raw));
    // The decoded buffer is padded to 8 pixels a row, so row y starts at decoded + y * 8. Only 6 *
    // 4 = 24 bytes of it belong to the image; the last two pixels are padding.
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(0, std::memcmp(back->pixels + y * back->pitch, decoded + y * 8, 6 * 4))
            << "row " << y;
    // The decoder hands over a plain heap block that the caller frees with std::free, not with
    // FreeRawImage.
    std::free(decoded);
}

TEST_F(DisplayTest, ConvertImageReportsTheRealResult)
{
    ImagePtr source = PatternImage(6, 6, PIXEL_FORMAT_A8R8G8B8);
    RawImage* out = nullptr;
    bool padded = false;
    // The sides are rounded up to multiples of four, so 6 x 6 becomes 8 x 8, and the flag reports
    // that a padded copy was made. The caller owns the new record and frees it.
    ASSERT_TRUE(display->ConvertImage(source.get(), &out, PIXEL_FORMAT_A4R4G4B4, &padded));
    ASSERT_NE(nullptr, out);
    EXPECT_TRUE(padded);
    EXPECT_EQ(8, out->width);
    EXPECT_EQ(PIXEL_FORMAT_A4R4G4B4, out->format);
    FreeRawImage(&out);

    // Sizes that are already multiples of four are copied all the same, and say so.
    ImagePtr aligned = PatternImage(8, 8, PIXEL_FORMAT_A8R8G8B8);
    // Set to false first, so that the true checked below can only come from this call and not from
    // the one before.
    padded = false;
    ASSERT_TRUE(display->ConvertImage(aligned.get(), &out, PIXEL_FORMAT_A8R8G8B8, &padded));
    ASSERT_NE(nullptr, out);
    EXPECT_TRUE(padded);
    EXPECT_EQ(8, out->width);
    EXPECT_EQ(8, out->height);
    EXPECT_EQ(0, std::memcmp(aligned->pixels, out->pixels, RawImagePixelBytes(aligned.get())));
    FreeRawImage(&out);

    // 8-bit images have no Direct3D format: the conversion fails, and the caller still gets a
    // zeroed record of the size and format it asked for.
    EXPECT_FALSE(display->ConvertImage(source.get(), &out, PIXEL_FORMAT_8BIT, &padded));
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(8, out->width);
    EXPECT_EQ(8, out->height);
    EXPECT_EQ(PIXEL_FORMAT_8BIT, out->format);
    for (int i = 0; i < RawImagePixelBytes(out); ++i)
        ASSERT_EQ(0, out->pixels[i]) << "byte " << i;
    FreeRawImage(&out);
    EXPECT_FALSE(display->ConvertImage(nullptr, &out, PIXEL_FORMAT_A8R8G8B8, &padded));
}

// A DXT record whose pitch is not its format's own (28 bytes a row of two DXT1 blocks, where
// the rule gives 16) is refused by every slot that reads it, before D3DX reads past it. The
// record holds what its header claims and ends at a page that cannot be read.
TEST_F(DisplayTest, ImageSlotsRefuseABlockRecordOfAForeignPitch)
{
    // 7 pixels need two blocks a row and 92 rows make 23 block rows. At the claimed pitch of 28
    // that is 644 bytes, which is what the record holds, so its size agrees with its header and
    // only the pitch is wrong.
    image_test::FencedRecord source(7, 92, 28, PIXEL_FORMAT_DXT1, 28 * 23);
    ASSERT_NE(nullptr, source.Get());
    ImagePtr target(CreateRawImage(7, 92, PIXEL_FORMAT_A8R8G8B8));
    EXPECT_FALSE(display->ConvertImageFormat(source.Get(), target.get()));

    RawImage* out = nullptr;
    // Starts as true so that the false expected below must have been written by the call.
    bool padded = true;
    EXPECT_FALSE(display->ConvertImage(source.Get(), &out, PIXEL_FORMAT_A8R8G8B8, &padded));
    ASSERT_NE(nullptr, out) << "the record asked for, zeroed";
    EXPECT_FALSE(padded) << "no padded copy of a record that is not sound";
    EXPECT_EQ(7, out->width);
    EXPECT_EQ(92, out->height);
    for (int i = 0; i < RawImagePixelBytes(out); ++i)
        ASSERT_EQ(0, out->pixels[i]) << "byte " << i;
    FreeRawImage(&out);

    EXPECT_EQ(0, display->CreateTextureFromImage(source.Get()));
}

TEST_F(DisplayTest, DecodeDxt5RefusesOtherFormats)
{
    ImagePtr dxt1 = PatternImage(8, 8, PIXEL_FORMAT_DXT1);
    // A pointer that is not null but must not be followed: the null checked after the call shows
    // that DecodeDXT5 clears the result itself when it refuses.
    uint32_t* out = reinterpret_cast<uint32_t*>(1);
    display->DecodeDXT5(dxt1.get(), &out);
    EXPECT_EQ(nullptr, out);
    ImagePtr dxt5 = PatternImage(8, 8, PIXEL_FORMAT_DXT5);
    display->DecodeDXT5(dxt5.get(), &out);
    ASSERT_NE(nullptr, out);
    uint32_t* expected = nullptr;
    ASSERT_TRUE(DecompressDXT5(dxt5.get(), &expected));
    EXPECT_EQ(0, std::memcmp(expected, out, 8 * 8 * 4));
    std::free(expected);
    std::free(out);
    // out still holds the address just freed, so a refused call has to overwrite it with null.
    display->DecodeDXT5(nullptr, &out);
    EXPECT_EQ(nullptr, out);
    // A header whose pitch over its block rows passes what any record holds.
    ImagePtr lying = PatternImage(8, 8, PIXEL_FORMAT_DXT5);
    // Two block rows at this pitch come to 2147483648 bytes, one more than an int can hold.
    lying->pitch = 1 << 30;
    out = reinterpret_cast<uint32_t*>(1);
    display->DecodeDXT5(lying.get(), &out);
    EXPECT_EQ(nullptr, out);
}

// --- copies between pools ---------------------------------------------------------------------

TEST_F(DisplayTest, CopiesGoFromTargetToSystemMemoryAndFromSystemMemoryToDefault)
{
    // One texture for each role: a render target, a system-memory copy, a managed texture, and a
    // default-pool texture that is no render target.
    TextureHandle target = display->CreateTexture(16, 16, PIXEL_FORMAT_A8R8G8B8, true, 0);
    TextureHandle system = display->CreateTexture(16, 16, PIXEL_FORMAT_A8R8G8B8, false, 2);
    TextureHandle managed = display->CreateTexture(16, 16, PIXEL_FORMAT_A8R8G8B8, false, 1);
    TextureHandle plain = display->CreateTexture(16, 16, PIXEL_FORMAT_A8R8G8B8, false, 0);
    ASSERT_TRUE(target && system && managed && plain);
    FillTarget(target, 0xFF11AA22);

    // ReadTexture then reads the system copy, which is how the target's pixels reach the CPU here.
    EXPECT_TRUE(display->CopyTexture(target, system));
    ImagePtr back(CreateRawImage(16, 16, PIXEL_FORMAT_A8R8G8B8));
    RawImage* raw = back.get();
    ASSERT_TRUE(display->ReadTexture(system, &raw));
    uint32_t pixel;
    // memcpy takes the four bytes at (8, 8) without an alignment assumption. A8R8G8B8 is stored as
    // a little-endian word, so the value compares directly with the fill colour.
    std::memcpy(&pixel, back->pixels + 8 * back->pitch + 8 * 4, 4);
    EXPECT_EQ(0xFF11AA22u, pixel);

    EXPECT_TRUE(display->CopyTexture(system, plain));
    // A managed texture is refused both as destination and as source; the two copies that succeed
    // go between the default pool and system memory.
    EXPECT_FALSE(display->CopyTexture(target, managed));
    EXPECT_FALSE(display->CopyTexture(managed, plain));
    EXPECT_FALSE(display->CopyTexture(system, target)) << "render targets take no UpdateSurface";
    EXPECT_FALSE(display->CopyTexture(0, system));
    EXPECT_FALSE(display->CopyTexture(target, 0));
}

TEST_F(DisplayTest, CopiesBetweenOtherSizesOrFormatsAreRefused)
{
    TextureHandle target = display->CreateTexture(16, 16, PIXEL_FORMAT_A8R8G8B8, true, 0);
    TextureHandle system = display->CreateTexture(16, 16, PIXEL_FORMAT_A8R8G8B8, false, 2);
    ASSERT_TRUE(target && system);
    FillTarget(target, 0xFF11AA22);
    // Each case differs from its source in size or in format alone, while its pair of pools is one
    // that copies between equal textures accept. The refusal can thus only come from the mismatch.
    const struct {
        TextureHandle source;
        int width, height, pool;
        PixelFormat format;
        const char* what;
    } cases[] = {
        {target, 32, 32, 2, PIXEL_FORMAT_A8R8G8B8, "target into a larger system copy"},
        {target, 8, 16, 2, PIXEL_FORMAT_A8R8G8B8, "target into a narrower system copy"},
        {target, 16, 16, 2, PIXEL_FORMAT_A4R4G4B4, "target into another format"},
        {system, 16, 8, 0, PIXEL_FORMAT_A8R8G8B8, "system copy into a lower default texture"},
        {system, 16, 16, 0, PIXEL_FORMAT_A1R5G5B5, "system copy into another format"},
    };
    for (const auto& c : cases) {
        TextureHandle destination = display->CreateTexture(c.width, c.height, c.format, false, c.pool);
        ASSERT_NE(0, destination) << c.what;
        EXPECT_FALSE(display->CopyTexture(c.source, destination)) << c.what;
        // Only the system-memory destinations are read back, since a default-pool texture that is
        // not dynamic cannot be locked.
        if (c.pool == 2) {
            // Nothing reached the destination.
            ImagePtr back(CreateRawImage(c.width, c.height, c.format));
            RawImage* raw = back.get();
            ASSERT_TRUE(display->ReadTexture(destination, &raw)) << c.what;
            // A copy would have left non-zero bytes here: the fill colour starts with 0x22 and
            // 0xAA in memory as A8R8G8B8. The check relies on the new texture starting out as
            // zeros.
            EXPECT_EQ(0, back->pixels[0] | back->pixels[1]) << c.what;
        }
        display->ReleaseTexture(destination);
    }
}

// --- device reset -----------------------------------------------------------------------------

// Keeps a system-memory copy of a render target and remakes the target after every reset, as
// the post effects do.
struct TargetKeeper : RecordingListener {
    TargetKeeper(std::vector<std::string>* log, CDisplayD3D9* d)
        : RecordingListener(log, ""), display(d)
    {
    }
    void Note(const char* what) override
    {
        RecordingListener::Note(what);
        if (std::string(what) == "Lost") {
            // The pool has already dropped the texture when "Lost" arrives. The listener must not
            // release the handle, because freed numbers are issued again and this one could by
            // then belong to another texture.
            EXPECT_EQ(0, display->GetTextureWidth(target)) << "freed before the notification";
            target = 0;   // only forget it
        } else if (std::string(what) == "Reset") {
            target = display->CreateTexture(32, 32, PIXEL_FORMAT_A8R8G8B8, true, 0);
            // The system copy cannot go straight into a render target, so it first fills a
            // default-pool texture that is none; the test then stretches that one onto the new
            // target.
            restored = display->CreateTexture(32, 32, PIXEL_FORMAT_A8R8G8B8, false, 0);
            display->CopyTexture(copy, restored);
        }
    }
    // Not owned. Of the handles below, copy survives a reset, while target and restored lie in the
    // default pool and are made again after it.
    CDisplayD3D9* display;
    TextureHandle target = 0;
    TextureHandle copy = 0;
    TextureHandle restored = 0;
};

TEST_F(DisplayTest, ResetKeepsManagedTexturesAndDropsDefaultPoolOnes)
{
    std::vector<std::string> log;
    TargetKeeper keeper(&log, display.get());
    ImagePtr image = PatternImage(16, 16, PIXEL_FORMAT_A8R8G8B8);
    TextureHandle managed = display->CreateTextureFromImage(image.get());
    keeper.target = display->CreateTexture(32, 32, PIXEL_FORMAT_A8R8G8B8, true, 0);
    keeper.copy = display->CreateTexture(32, 32, PIXEL_FORMAT_A8R8G8B8, false, 2);
    FillTarget(keeper.target, 0xFFCC3300);
    // Saves the colour in system memory before the reset; afterwards this copy is the only place
    // it can come back from.
    ASSERT_TRUE(display->CopyTexture(keeper.target, keeper.copy));
    // A copy destination in the default pool is no render target and goes all the same.
    const TextureHandle destination =
        display->CreateTexture(32, 32, PIXEL_FORMAT_A8R8G8B8, false, 0);
    ASSERT_TRUE(display->CopyTexture(keeper.copy, destination));
    // Added up before the reset, 16 * 16 * 4 + 32 * 32 * 4 = 5120 bytes, to show later that the
    // survivors still count the same.
    const int managedBytes = display->GetTextureSize(managed) + display->GetTextureSize(keeper.copy);
    // Added only now, when the textures and their contents are ready, as the listener remakes its
    // own during the reset below.
    display->AddEventListener(&keeper);

    window->SetClientSize(200, 100);
    ASSERT_EQ(S_OK, display->OnWindowResized());
    EXPECT_EQ(nullptr, TextureManager().GetTexture(destination)) << "the copy destination went";

    // Managed and system-memory textures survive with their bytes and contents.
    ImagePtr back(CreateRawImage(16, 16, PIXEL_FORMAT_A8R8G8B8));
    RawImage* raw = back.get();
    ASSERT_TRUE(display->ReadTexture(managed, &raw));
    EXPECT_EQ(0, std::memcmp(image->pixels, back->pixels, RawImagePixelBytes(image.get())));
    // The default-pool ones came back through the listener, restored from the copy.
    ASSERT_NE(0, keeper.target);
    ASSERT_NE(0, keeper.restored);
    // Two textures of 32 * 32 * 4 = 4096 bytes came from the listener. The old target and the copy
    // destination must be gone from the sum, or it would be larger.
    EXPECT_EQ(managedBytes + 2 * 32 * 32 * 4 + TheGlyphCache().GetTextureBytes(),
              display->GetTextureMemory());
    CD3DTexture* restored = TextureManager().GetTexture(keeper.restored);
    CD3DTexture* target = TextureManager().GetTexture(keeper.target);
    ASSERT_EQ(S_OK, Device()->StretchRect(restored->GetSurface(), nullptr, target->GetSurface(),
                                          nullptr, D3DTEXF_NONE));
    harness::CpuImage pixels = ReadTarget(keeper.target);
    // With a tolerance of 0 the colour must have come through exactly: old target, system copy,
    // restored texture, new target.
    EXPECT_TRUE(harness::PixelNear(pixels, 16, 16, 0xFFCC3300, 0));
    // The keeper lives on this test's stack, so the display must forget it before the function
    // returns.
    display->RemoveEventListener(&keeper);
}

TEST_F(DisplayTest, EvictManagedResourcesReachesTheDevice)
{
    EXPECT_EQ(S_OK, display->EvictManagedResources());
    EXPECT_EQ(1, wrapper->EvictCalls());
}

TEST_F(DisplayTest, DestroyEmptiesThePool)
{
    ImagePtr image = PatternImage(4, 4, PIXEL_FORMAT_A8R8G8B8);
    TextureHandle h = display->CreateTextureFromImage(image.get());
    // Neither texture is released by the test, so Destroy has to free a managed one and a render
    // target itself.
    display->CreateTexture(32, 32, PIXEL_FORMAT_A8R8G8B8, true, 0);
    ASSERT_NE(0, h);
    display->Destroy();
    EXPECT_EQ(0, TextureManager().GetLiveCount());
    EXPECT_EQ(0, display->GetTextureMemory());
    // A Direct3D 9 texture holds a reference to its device, so a count of 0 after the final
    // release means that none was left.
    EXPECT_EQ(0, wrapper->InnerReleaseResult()) << "no texture kept the device";
}

// The largest textures count 2 GiB and more: the counts saturate instead of turning negative,
// and the total comes back exactly when they go.
TEST_F(DisplayTest, ByteCountsOfTheLargestTexturesSaturate)
{
    // 16384 * 16384 * 8 is 2^31, one more than INT_MAX, so the estimate has to be calculated in 64
    // bits.
    EXPECT_EQ(2147483648LL, EstimateTextureBytes(16384, 16384, D3DFMT_A16B16G16R16F));
    const int before = display->GetTextureMemory();   // what the display holds itself
    const TextureHandle huge =
        display->CreateTexture(16384, 16384, PIXEL_FORMAT_A16B16G16R16F, false, 0);
    // Not every adapter can make a texture this large; the estimate above is checked before this
    // point and so on every device.
    if (!huge)
        GTEST_SKIP() << "this device makes no 16384 x 16384 texture";
    EXPECT_EQ(INT_MAX, display->GetTextureSize(huge));
    EXPECT_EQ(INT_MAX, display->GetTextureMemory());
    const TextureHandle large = display->CreateTexture(16384, 16384, PIXEL_FORMAT_A8R8G8B8, true, 0);
    ASSERT_NE(0, large);
    EXPECT_EQ(1 << 30, display->GetTextureSize(large));
    EXPECT_EQ(INT_MAX, display->GetTextureMemory());
    // The pool's own total is exact, 2 GiB plus 1 GiB over the start; only the int that the
    // display reports is capped. Were the capped value itself kept and reduced, releasing the huge
    // texture would not lead back to the sum expected next.
    EXPECT_EQ(before + (3LL << 30), TextureManager().GetTotalBytes());
    display->ReleaseTexture(huge);
    EXPECT_EQ(before + (1 << 30), display->GetTextureMemory());
    display->ReleaseTexture(large);
    EXPECT_EQ(before, display->GetTextureMemory());
}
