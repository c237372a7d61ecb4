// The record itself: format numbers, pitch rules, creation, copies, packing.
#include <gtest/gtest.h>
#include <climits>
#include "display/image/ImageTestSupport.h"

using namespace image_test;

namespace {

struct FormatCase {
    // A plain int, so that numbers outside the enumeration can stand in the tables.
    int format;
    D3DFORMAT d3d;
};

// Format 6 has pixels, one byte each, but no Direct3D counterpart here, so it maps to unknown like
// the out-of-range 8 and -1.
TEST(PixelFormats, MapToDirect3DFormats)
{
    const FormatCase cases[] = {
        {0, D3DFMT_A1R5G5B5}, {1, D3DFMT_A4R4G4B4}, {2, D3DFMT_A8R8G8B8},
        {3, D3DFMT_DXT1},     {4, D3DFMT_DXT3},     {5, D3DFMT_DXT5},
        {6, D3DFMT_UNKNOWN},  {7, D3DFMT_A16B16G16R16F}, {8, D3DFMT_UNKNOWN},
        {-1, D3DFMT_UNKNOWN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.d3d, ToD3DFormat(static_cast<PixelFormat>(c.format))) << c.format;
}

// Zero is also the number of A1R5G5B5, so a caller can't tell an unsupported format from that one
// by the result. X8R8G8B8 is unsupported as well, despite its likeness to format 2.
TEST(PixelFormats, MapBackFromDirect3DFormatsWithUnknownAsZero)
{
    const FormatCase cases[] = {
        {2, D3DFMT_A8R8G8B8}, {0, D3DFMT_A1R5G5B5}, {1, D3DFMT_A4R4G4B4},
        {3, D3DFMT_DXT1},     {4, D3DFMT_DXT3},     {5, D3DFMT_DXT5},
        {7, D3DFMT_A16B16G16R16F}, {0, D3DFMT_X8R8G8B8}, {0, D3DFMT_UNKNOWN},
        {0, D3DFMT_R5G6B5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.format, FromD3DFormat(c.d3d)) << c.d3d;
}

struct PitchCase {
    int width, height, format;
    int pitch, size;
};

TEST(RawImagePitch, FollowsEachFormatsRule)
{
    // For the DXT formats the pitch is the bytes in a row of 4 x 4 blocks, with sizes rounded up
    // to whole blocks: 9 x 9 in DXT1 is 3 * 8 = 24 bytes a row and 3 rows, 72 in all. Size is
    // therefore not pitch times height there. Unknown formats give zeros, and so do overflowing
    // sizes: 0x40000000 * 4 is 2^32.
    const PitchCase cases[] = {
        {5, 3, 0, 10, 30},   {5, 3, 1, 10, 30},  {5, 3, 2, 20, 60},
        {5, 5, 3, 16, 32},   {4, 4, 3, 8, 8},    {1, 1, 3, 8, 8},   {9, 9, 3, 24, 72},
        {5, 5, 4, 32, 64},   {5, 5, 5, 32, 64},  {4, 4, 5, 16, 16}, {1, 7, 4, 16, 32},
        {5, 3, 6, 5, 15},    {5, 3, 7, 0, 0},    {5, 3, 99, 0, 0},  {5, 3, -1, 0, 0},
        // Sizes whose bytes would not fit the record's int fields.
        {0x40000000, 1, 2, 0, 0}, {65536, 65536, 2, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting at -1 shows that the zeros are really written and not left over.
        int pitch = -1;
        int size = -1;
        RawImagePitch(c.width, c.height, static_cast<PixelFormat>(c.format), &pitch, &size);
        EXPECT_EQ(c.pitch, pitch) << c.width << "x" << c.height << " format " << c.format;
        EXPECT_EQ(c.size, size) << c.width << "x" << c.height << " format " << c.format;
    }
}

TEST(CreateRawImage, SetsTheHeaderAndZeroesEverythingElse)
{
    ImageHolder image(CreateRawImage(5, 5, PIXEL_FORMAT_DXT1));
    ASSERT_NE(nullptr, image.image);
    EXPECT_EQ(5, image->width);
    EXPECT_EQ(5, image->height);
    EXPECT_EQ(16, image->pitch);
    EXPECT_EQ(3, image->format);
    EXPECT_EQ(32, RawImagePixelBytes(image));
    for (uint32_t entry : image->palette)
        ASSERT_EQ(0u, entry);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(0, image->pixels[i]);
    // One block of the shared heap, of header and pixels.
    EXPECT_GE(_msize(image.image), static_cast<size_t>(kRawImageHeaderSize + 32));
    // The 16 bytes of header fields and 256 palette entries of 4 bytes make 1040. Pixels follow in
    // the same allocation, so one free releases everything.
    EXPECT_EQ(reinterpret_cast<unsigned char*>(image.image) + 1040, image->pixels);
}

TEST(CreateRawImage, RefusesSizesWithoutPixels)
{
    // -5 * -5 is a positive 25, so each side has to be checked before the product. 65536 x 65536
    // at two bytes a pixel is 2^33 bytes, too many for an int.
    struct Case { int width, height, format; } cases[] = {
        {0, 5, 2}, {5, 0, 2}, {-5, -5, 2}, {-4, 4, 0}, {4, -4, 5},
        {0x40000000, 1, 2}, {65536, 65536, 0}, {INT_MAX, INT_MAX, 3},
    };
    for (const auto& c : cases) {
        RawImage* image = CreateRawImage(c.width, c.height, static_cast<PixelFormat>(c.format));
        EXPECT_EQ(nullptr, image) << c.width << "x" << c.height << " format " << c.format;
        // Does nothing for the expected null; it matters when a case wrongly succeeds.
        std::free(image);
    }
}

// A format without a pixel layout is not a failure: the caller gets a record with pitch 0 and no
// pixel bytes, and must not read pixels from it.
TEST(CreateRawImage, AFormatWithoutLayoutGivesAHeaderOnly)
{
    ImageHolder image(CreateRawImage(8, 8, PIXEL_FORMAT_A16B16G16R16F));
    ASSERT_NE(nullptr, image.image);
    EXPECT_EQ(0, image->pitch);
    EXPECT_EQ(0, RawImagePixelBytes(image));
}

TEST(FreeRawImage, FreesAndClearsThePointerAndAcceptsNull)
{
    RawImage* image = CreateRawImage(2, 2, PIXEL_FORMAT_A8R8G8B8);
    FreeRawImage(&image);
    EXPECT_EQ(nullptr, image);
    // The pointer was cleared by the first call, so freeing it again is harmless.
    FreeRawImage(&image);
    FreeRawImage(nullptr);
}

TEST(IsRawImageSound, TrustsOnlyHeadersThatDescribeTheirPixels)
{
    struct Case { int width, height, pitch, format; bool sound; } cases[] = {
        {4, 4, 16, 2, true},  {4, 4, 32, 2, true},   {4, 4, 15, 2, false},
        {0, 4, 16, 2, false}, {4, -1, 16, 2, false}, {5, 5, 8, 3, false},
        {5, 5, 16, 3, true},  {3, 3, 0, 7, true},    {3, 3, 0, 42, true},
        // Rows of blocks carry no slack: only the format's own pitch.
        {7, 92, 28, 3, false}, {7, 92, 24, 3, false}, {7, 92, 40, 5, false},
        {5, 5, 48, 4, false},  {7, 92, 32, 5, true},
        {0x7FFFFFF0, 2, INT_MAX, 6, false},
    };
    for (const auto& c : cases) {
        RawImage header = {};
        header.width = c.width;
        header.height = c.height;
        header.pitch = c.pitch;
        header.format = c.format;
        EXPECT_EQ(c.sound, IsRawImageSound(&header))
            << c.width << "x" << c.height << " pitch " << c.pitch << " format " << c.format;
    }
    EXPECT_FALSE(IsRawImageSound(nullptr));
}

TEST(CopyRawImage, CopiesPaletteAndPixels)
{
    ImageHolder source(CreateRawImage(3, 2, PIXEL_FORMAT_A8R8G8B8));
    // The first and last palette entries, so a copy that is cut short shows.
    source->palette[0] = 0x11223344;
    source->palette[255] = 0x55667788;
    for (int i = 0; i < 24; ++i)
        source->pixels[i] = static_cast<unsigned char>(i + 1);
    ImageHolder copy(CopyRawImage(source));
    ASSERT_NE(nullptr, copy.image);
    EXPECT_EQ(0, std::memcmp(source.image, copy.image, kRawImageHeaderSize + 24));
    EXPECT_EQ(nullptr, CopyRawImage(nullptr));
}

TEST(CopyRawImage, KeepsOnlyTheRowsOfAWiderPitch)
{
    // Two pixels of 4 bytes need 8, so a pitch of 12 leaves 4 spare bytes at the end of each row.
    // The copy gets the tight pitch and must move row by row.
    RawImage* source = MakeRecord(2, 2, 12, PIXEL_FORMAT_A8R8G8B8, 24);
    for (int i = 0; i < 24; ++i)
        source->pixels[i] = static_cast<unsigned char>(i + 1);
    ImageHolder copy(CopyRawImage(source));
    ASSERT_NE(nullptr, copy.image);
    EXPECT_EQ(8, copy->pitch);
    // Bytes 9 to 12 and 21 to 24 were the spare ones and are dropped.
    const unsigned char expected[16] = {1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15, 16, 17, 18, 19, 20};
    EXPECT_EQ(0, std::memcmp(expected, copy->pixels, 16));
    std::free(source);
}

TEST(ClearRawImage, ZeroesPaletteAndPixelsOnly)
{
    RawImage* image = MakeRecord(2, 2, 4, PIXEL_FORMAT_A1R5G5B5, 8);
    // Everything to be cleared is first made non-zero, or the checks would pass without any
    // clearing.
    std::memset(image->palette, 0xAB, sizeof image->palette);
    std::memset(image->pixels, 0xAB, 8);
    ClearRawImage(image);
    EXPECT_EQ(2, image->width);
    EXPECT_EQ(4, image->pitch);
    for (uint32_t entry : image->palette)
        ASSERT_EQ(0u, entry);
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(0, image->pixels[i]);
    EXPECT_TRUE(GuardIntact(image, 8));
    ClearRawImage(nullptr);
    std::free(image);
}

struct ArgbBytes {
    // In the order in which the pack functions take them and the unpack functions return them.
    uint8_t a, r, g, b;
};

TEST(PixelPacking, CutsTheLowBits)
{
    EXPECT_EQ(0xFFFF, Pack1555(0xFF, 0xFF, 0xFF, 0xFF));
    EXPECT_EQ(0x7FFF, Pack1555(0x7F, 0xFF, 0xFF, 0xFF));
    // 0x87 >> 3 is 0x10, 0x0F >> 3 is 1 and 0xFC >> 3 is 0x1F. Low bits are cut, not rounded, and
    // alpha sets the top bit from 0x80 upwards.
    EXPECT_EQ(0x8000 | 0x10 << 10 | 0x01 << 5 | 0x1F, Pack1555(0x80, 0x87, 0x0F, 0xFC));
    EXPECT_EQ(0xF000, Pack4444(0xFF, 0x0F, 0x0F, 0x0F));
    EXPECT_EQ(0x1234, Pack4444(0x1F, 0x2E, 0x3D, 0x4C));
    EXPECT_EQ(0x80FF017Fu, Pack8888(0x80, 0xFF, 0x01, 0x7F));
}

// Five bits come back as value << 3, so full white reads 0xF8 and not 0xFF, and four bits read
// 0xF0. One-bit alpha is the exception and becomes 0 or 0xFF.
TEST(PixelPacking, UnpacksWithoutReplicatingTheHighBits)
{
    struct Case {
        void (*unpack)(uint32_t, uint8_t*, uint8_t*, uint8_t*, uint8_t*);
        uint32_t value;
        ArgbBytes expected;
    } cases[] = {
        {Unpack1555, 0xFFFF, {0xFF, 0xF8, 0xF8, 0xF8}},
        {Unpack1555, 0x7C00, {0x00, 0xF8, 0x00, 0x00}},
        {Unpack1555, 0x8001, {0xFF, 0x00, 0x00, 0x08}},
        {Unpack4444, 0xFFFF, {0xF0, 0xF0, 0xF0, 0xF0}},
        {Unpack4444, 0x1234, {0x10, 0x20, 0x30, 0x40}},
        {Unpack8888, 0x80FF017Fu, {0x80, 0xFF, 0x01, 0x7F}},
        {UnpackNone, 0xFFFFFFFFu, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Filled with a value no case expects, so each output has to be written, by UnpackNone
        // too.
        ArgbBytes got = {0x55, 0x55, 0x55, 0x55};
        c.unpack(c.value, &got.a, &got.r, &got.g, &got.b);
        EXPECT_EQ(c.expected.a, got.a) << std::hex << c.value;
        EXPECT_EQ(c.expected.r, got.r) << std::hex << c.value;
        EXPECT_EQ(c.expected.g, got.g) << std::hex << c.value;
        EXPECT_EQ(c.expected.b, got.b) << std::hex << c.value;
    }
}

// Holds in this direction. Packing first loses the low bits: a red of 0xFF returns as 0xF8 from
// A1R5G5B5.
TEST(PixelPacking, PackOfAnUnpackedValueIsTheValue)
{
    // Steps through 256 values whose two bytes are equal, from 0 to 0xFFFF. The counter is wider
    // than 16 bits so that it can pass 0xFFFF and end the loop.
    for (uint32_t v = 0; v <= 0xFFFF; v += 0x0101) {
        ArgbBytes c;
        Unpack1555(v, &c.a, &c.r, &c.g, &c.b);
        EXPECT_EQ(v, Pack1555(c.a, c.r, c.g, c.b));
        Unpack4444(v, &c.a, &c.r, &c.g, &c.b);
        EXPECT_EQ(v, Pack4444(c.a, c.r, c.g, c.b));
    }
}

} // namespace
