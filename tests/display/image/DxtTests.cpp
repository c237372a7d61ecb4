// DXT blocks built by hand, one rule each.
#include <gtest/gtest.h>
#include <array>
#include "display/image/Dxt.h"
#include "display/image/ImageTestSupport.h"

using namespace image_test;

namespace {

using Block = std::array<unsigned char, 16>;
using Pixels = std::array<uint32_t, 16>;

// A colour block: c0, c1, then one index byte a row.
void PutColourBlock(unsigned char* at, uint16_t c0, uint16_t c1, std::array<uint8_t, 4> rows)
{
    // Both colours are stored low byte first: 0xF800 becomes the bytes 00 F8.
    at[0] = static_cast<unsigned char>(c0);
    at[1] = static_cast<unsigned char>(c0 >> 8);
    at[2] = static_cast<unsigned char>(c1);
    at[3] = static_cast<unsigned char>(c1 >> 8);
    // Each index takes two bits, with the leftmost pixel in the lowest ones. 0xE4 is 11 10 01 00
    // in binary and so reads 0, 1, 2, 3 from left to right.
    for (int i = 0; i < 4; ++i)
        at[4 + i] = rows[i];
}

// Every row takes colours 0, 1, 2, 3 from left to right.
constexpr std::array<uint8_t, 4> kIndices0123 = {0xE4, 0xE4, 0xE4, 0xE4};

// Decodes one 4x4 image holding `block` with `decode`.
Pixels DecodeOne(const Block& block, PixelFormat format,
                 bool (*decode)(const RawImage*, uint32_t**))
{
    ImageHolder image(CreateRawImage(4, 4, format));
    // The record's size decides how much of the block is used: 8 bytes for DXT1, all 16 for DXT3
    // and DXT5.
    std::memcpy(image->pixels, block.data(), RawImagePixelBytes(image));
    uint32_t* decoded = nullptr;
    Pixels pixels = {};
    // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value. After
    // a failed decode the pixels stay zero and the caller's own checks fail as well.
    EXPECT_TRUE(decode(image, &decoded));
    if (decoded)
        std::memcpy(pixels.data(), decoded, sizeof pixels);
    std::free(decoded);
    return pixels;
}

Pixels DecodeDxt1(const Block& block)
{
    return DecodeOne(block, PIXEL_FORMAT_DXT1, DecompressDXT1);
}

TEST(Dxt1, FourColourBlockWhenC0IsAboveC1)
{
    Block block = {};
    PutColourBlock(block.data(), 0xF800, 0x001F, kIndices0123);  // red, blue
    Pixels pixels = DecodeDxt1(block);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(0xFFF80000u, pixels[row * 4 + 0]);
        EXPECT_EQ(0xFF0000F8u, pixels[row * 4 + 1]);
        EXPECT_EQ(0xFFA50052u, pixels[row * 4 + 2]);  // (2 * 248 + 0) / 3, (0 + 248) / 3
        // The mirror of index 2: red 248 / 3 = 82 (0x52) and blue 2 * 248 / 3 = 165 (0xA5), both
        // truncated.
        EXPECT_EQ(0xFF5200A5u, pixels[row * 4 + 3]);
    }
}

// The end points of the previous test, swapped. The rule depends on comparing them as 16-bit
// numbers, and 0x001F is below 0xF800.
TEST(Dxt1, ThreeColourBlockWhenC0IsNotAboveC1)
{
    Block block = {};
    PutColourBlock(block.data(), 0x001F, 0xF800, kIndices0123);
    Pixels pixels = DecodeDxt1(block);
    EXPECT_EQ(0xFF0000F8u, pixels[0]);
    EXPECT_EQ(0xFFF80000u, pixels[1]);
    EXPECT_EQ(0xFF7C007Cu, pixels[2]);  // (248 + 0) / 2 each
    EXPECT_EQ(0x00FFFF00u, pixels[3]);  // transparent, red 255, green 255, blue 0
}

TEST(Dxt1, EqualEndPointsUseTheThreeColourRule)
{
    Block block = {};
    // Each row repeats one index: 0xFF is all 3, 0x00 all 0, 0xAA all 2 and 0x55 all 1. Row 0
    // comes out transparent, which only the three-colour rule can give.
    PutColourBlock(block.data(), 0x07E0, 0x07E0, {0xFF, 0x00, 0xAA, 0x55});
    Pixels pixels = DecodeDxt1(block);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(0x00FFFF00u, pixels[0 * 4 + x]);
        EXPECT_EQ(0xFF00FC00u, pixels[1 * 4 + x]);
        EXPECT_EQ(0xFF00FC00u, pixels[2 * 4 + x]);  // index 2 is the midpoint: the same green
        EXPECT_EQ(0xFF00FC00u, pixels[3 * 4 + x]);
    }
}

// The low bits are left at zero and not filled from the high ones, so white becomes F8 FC F8 and
// not FF FF FF. 0x0821 has a 1 in every field and gives 8, 4, 8.
TEST(Dxt1, ExpandsR5G6B5ByShiftingOnly)
{
    struct Case { uint16_t colour; uint32_t argb; } cases[] = {
        {0xFFFF, 0xFFF8FCF8u}, {0xF800, 0xFFF80000u}, {0x07E0, 0xFF00FC00u},
        {0x001F, 0xFF0000F8u}, {0x0821, 0xFF080408u}, {0x0000, 0xFF000000u},
    };
    for (const auto& c : cases) {
        Block block = {};
        // Equal end points with index 0 keep interpolation out of the result, and every pixel is
        // the same, so looking at one is enough.
        PutColourBlock(block.data(), c.colour, c.colour, {0, 0, 0, 0});
        EXPECT_EQ(c.argb, DecodeDxt1(block)[5]) << std::hex << c.colour;
    }
}

// The rows are chosen so that a wrong bit or byte order shows: 0x1B is 00 01 10 11 and read from
// the low bits gives 3, 2, 1, 0, while 0x0C puts its only 3 in the second column.
TEST(Dxt1, IndexBitsRunFromTheLowBitsByColumnAndByteByRow)
{
    Block block = {};
    // Row 0: 3 2 1 0; row 1: 1 1 1 1; row 2: 0 0 0 0; row 3: 0 3 0 0.
    PutColourBlock(block.data(), 0xF800, 0x001F, {0x1B, 0x55, 0x00, 0x0C});
    Pixels pixels = DecodeDxt1(block);
    const uint32_t c[4] = {0xFFF80000u, 0xFF0000F8u, 0xFFA50052u, 0xFF5200A5u};
    const Pixels expected = {c[3], c[2], c[1], c[0], c[1], c[1], c[1], c[1],
                             c[0], c[0], c[0], c[0], c[0], c[3], c[0], c[0]};
    EXPECT_EQ(expected, pixels);
}

TEST(Dxt3, ExplicitAlphaReplacesTheAlphaOfFourColourPixels)
{
    Block block = {};
    // Four alpha bits a pixel, lowest first, so pixel i gets the value i and all sixteen levels
    // occur once.
    const uint16_t rows[4] = {0x3210, 0x7654, 0xBA98, 0xFEDC};
    for (int row = 0; row < 4; ++row) {
        block[2 * row] = static_cast<unsigned char>(rows[row]);
        block[2 * row + 1] = static_cast<unsigned char>(rows[row] >> 8);
    }
    // c0 below c1: DXT3 still takes the four-colour rule.
    PutColourBlock(block.data() + 8, 0x001F, 0xF800, kIndices0123);
    Pixels pixels = DecodeOne(block, PIXEL_FORMAT_DXT3, DecompressDXT3);
    // Index 2 is two parts c0 and one part c1. With blue as c0 that is red 82 and blue 165, or
    // 0x5200A5.
    const uint32_t colours[4] = {0x0000F8u, 0xF80000u, 0x5200A5u, 0xA50052u};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<uint32_t>(i * 17) << 24 | colours[i % 4], pixels[i]) << i;
}

// Bytes 0-7 of a DXT5 block with index p for pixel p.
void PutAlphaBlock(unsigned char* at, uint8_t a0, uint8_t a1, const std::array<int, 16>& indices)
{
    at[0] = a0;
    at[1] = a1;
    // Three-bit indices do not stop at byte borders: pixel 5 takes bits 15 to 17, spread over two
    // bytes. All 48 bits are therefore gathered in one integer and then written out low byte
    // first.
    uint64_t bits = 0;
    for (int p = 0; p < 16; ++p)
        bits |= static_cast<uint64_t>(indices[p]) << (3 * p);
    for (int i = 0; i < 6; ++i)
        at[2 + i] = static_cast<unsigned char>(bits >> (8 * i));
}

constexpr std::array<int, 16> kEveryAlphaIndexTwice = {0, 1, 2, 3, 4, 5, 6, 7,
                                                       7, 6, 5, 4, 3, 2, 1, 0};

// Decodes one DXT5 block and returns just the alpha of each pixel. The index list runs up and then
// down, so every table entry is read at two different positions.
std::array<uint32_t, 16> Dxt5Alphas(uint8_t a0, uint8_t a1, uint16_t c0, uint16_t c1,
                                    uint32_t* colourOfPixel0 = nullptr)
{
    Block block = {};
    PutAlphaBlock(block.data(), a0, a1, kEveryAlphaIndexTwice);
    PutColourBlock(block.data() + 8, c0, c1, {0, 0, 0, 0});
    Pixels pixels = DecodeOne(block, PIXEL_FORMAT_DXT5, DecompressDXT5);
    if (colourOfPixel0)
        *colourOfPixel0 = pixels[0] & 0x00FFFFFF;
    std::array<uint32_t, 16> alphas;
    for (int i = 0; i < 16; ++i)
        alphas[i] = pixels[i] >> 24;
    return alphas;
}

TEST(Dxt5, EightValueTableWhenA0IsAboveA1)
{
    // (6 * 255) / 7 = 218, (5 * 255) / 7 = 182, ... truncated.
    const std::array<uint32_t, 16> expected = {255, 0, 218, 182, 145, 109, 72, 36,
                                               36, 72, 109, 145, 182, 218, 0, 255};
    // Indices 0 and 1 are the end points themselves, and 2 to 7 step from a0 towards a1. 6 * 255 /
    // 7 is 218.57, so rounding in place of truncating would give 219 and fail.
    EXPECT_EQ(expected, Dxt5Alphas(255, 0, 0xF800, 0x001F));
}

TEST(Dxt5, SixValueTableWithZeroAndFullWhenA0IsNotAboveA1)
{
    // (4 * 10 + 61) / 5 = 20, (30 + 122) / 5 = 30, (20 + 183) / 5 = 40, (10 + 244) / 5 = 50.
    const std::array<uint32_t, 16> expected = {10, 61, 20, 30, 40, 50, 0, 255,
                                               255, 0, 50, 40, 30, 20, 61, 10};
    // The last two steps tell truncation from rounding: 203 / 5 is 40.6 and 254 / 5 is 50.8, which
    // would round to 41 and 51.
    EXPECT_EQ(expected, Dxt5Alphas(10, 61, 0xF800, 0x001F));
}

// Interpolating between equal values gives 200 under either rule. Only the 0 and 255 at indices 6
// and 7 show that the six-value table was chosen.
TEST(Dxt5, EqualEndPointsGiveZeroAndFullAtIndicesSixAndSeven)
{
    const std::array<uint32_t, 16> expected = {200, 200, 200, 200, 200, 200, 0, 255,
                                               255, 0, 200, 200, 200, 200, 200, 200};
    EXPECT_EQ(expected, Dxt5Alphas(200, 200, 0x001F, 0xF800));
}

TEST(Dxt5, ColourBlockAlwaysUsesTheFourColourRule)
{
    Block block = {};
    // All indices are zero, so every pixel takes a0 and has alpha 255. The same colour block in
    // DXT1 would be transparent.
    PutAlphaBlock(block.data(), 255, 255, {});
    PutColourBlock(block.data() + 8, 0x07E0, 0x07E0, {0xFF, 0xFF, 0xFF, 0xFF});
    Pixels pixels = DecodeOne(block, PIXEL_FORMAT_DXT5, DecompressDXT5);
    EXPECT_EQ(0xFF00FC00u, pixels[0]);  // index 3 is (c0 + 2 c1) / 3, not transparent yellow
}

// A DXT1 image of solid blocks, colour (by + 1) * 0x0800 | bx: red by block row, blue by column.
ImageHolder SolidBlocks(int width, int height)
{
    ImageHolder image(CreateRawImage(width, height, PIXEL_FORMAT_DXT1));
    // A DXT1 block has 8 bytes, so the pitch gives the blocks in a row, including a partly used
    // last one: width 5 gives 2 blocks.
    int blocksX = image->pitch / 8;
    int blocksY = (height + 3) / 4;
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
            PutColourBlock(image->pixels + by * image->pitch + bx * 8,
                           static_cast<uint16_t>((by + 1) << 11 | bx), 0, {0, 0, 0, 0});
    return image;
}

// The colour SolidBlocks stores, as the decoder expands it: five-bit red lands at bit 16 + 3 = 19
// and blue at bit 3. Block (1, 1) gives 0xFF100008.
uint32_t SolidBlockColour(int bx, int by)
{
    return 0xFF000000u | static_cast<uint32_t>(by + 1) << 19 | static_cast<uint32_t>(bx) << 3;
}

// A 5 by 5 image decodes to 8 by 8 pixels with rows 8 apart, so a caller must step by the rounded
// width and not by the image's own.
TEST(DxtLayout, APartialImageDecodesIntoWholeBlocks)
{
    ImageHolder image = SolidBlocks(5, 5);
    uint32_t* decoded = nullptr;
    ASSERT_TRUE(DecompressDXT1(image, &decoded));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(SolidBlockColour(x / 4, y / 4), decoded[y * 8 + x]) << x << "," << y;
    EXPECT_GE(_msize(decoded), 8u * 8u * 4u);
    std::free(decoded);
}

TEST(DxtLayout, BlocksLandAtTheirColumnAndRow)
{
    ImageHolder image = SolidBlocks(12, 8);
    uint32_t* decoded = nullptr;
    ASSERT_TRUE(DecompressDXT1(image, &decoded));
    // Looks at column 1 of row 3 in each block, away from its corner. Block (2, 1) is read at 7 *
    // 12 + 9 = 93.
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 3; ++bx)
            EXPECT_EQ(SolidBlockColour(bx, by), decoded[(4 * by + 3) * 12 + 4 * bx + 1]);
    std::free(decoded);
}

TEST(DxtDecoders, RefuseRecordsTheyCannotRead)
{
    ImageHolder dxt1(CreateRawImage(8, 8, PIXEL_FORMAT_DXT1));
    ImageHolder dxt5(CreateRawImage(8, 8, PIXEL_FORMAT_DXT5));
    ImageHolder argb(CreateRawImage(8, 8, PIXEL_FORMAT_A8R8G8B8));
    // A DXT5 header over half the blocks it claims.
    RawImage* shortPitch = MakeRecord(8, 8, 16, PIXEL_FORMAT_DXT5, 32);
    // A DXT1 record whose rows of two blocks are 28 bytes apart, not 16.
    RawImage* widePitch = MakeRecord(7, 8, 28, PIXEL_FORMAT_DXT1, 56);
    // Pitches whose rows no record could hold: 2 block rows of 2^30 bytes, and one row past.
    RawImage* hugePitch = MakeRecord(8, 8, 1 << 30, PIXEL_FORMAT_DXT5, 64);
    // Height 8 makes two block rows, and 2 * 0x7FFFFFF8 does not fit in a 32-bit int: it would
    // wrap to -16 and slip under a plain size comparison.
    RawImage* hugeDxt1 = MakeRecord(4, 8, 0x7FFFFFF8, PIXEL_FORMAT_DXT1, 16);
    struct Case {
        const char* what;
        bool (*decode)(const RawImage*, uint32_t**);
        const RawImage* image;
    } cases[] = {
        {"DXT5 decoder on DXT1", DecompressDXT5, dxt1},
        {"DXT3 decoder on DXT5", DecompressDXT3, dxt5},
        {"DXT1 decoder on DXT5", DecompressDXT1, dxt5},
        {"DXT1 decoder on A8R8G8B8", DecompressDXT1, argb},
        {"pitch below the blocks", DecompressDXT5, shortPitch},
        {"pitch past the blocks", DecompressDXT1, widePitch},
        {"pitch past an int over its rows", DecompressDXT5, hugePitch},
        {"DXT1 pitch past an int over its rows", DecompressDXT1, hugeDxt1},
        {"null image", DecompressDXT3, nullptr},
    };
    // Measured after the records are made and before the first decode, so a difference at the end
    // can only come from the calls in the loop.
    size_t heapBefore = HeapBytesInUse();
    for (const auto& c : cases) {
        // Starts as a non-null value that is never dereferenced, so finding null afterwards proves
        // that the decoder clears the output when it refuses.
        uint32_t* decoded = reinterpret_cast<uint32_t*>(0x1);
        EXPECT_FALSE(c.decode(c.image, &decoded)) << c.what;
        EXPECT_EQ(nullptr, decoded) << c.what;
    }
    EXPECT_EQ(heapBefore, HeapBytesInUse());
    // The image itself is valid here; the missing output pointer alone must cause the refusal.
    EXPECT_FALSE(DecompressDXT5(dxt5, nullptr));
    EXPECT_TRUE(GuardIntact(shortPitch, 32));
    std::free(shortPitch);
    std::free(widePitch);
    std::free(hugePitch);
    std::free(hugeDxt1);
}

// Width 0 is not an error: there is nothing to decode, yet the call succeeds and still hands over
// a buffer that the caller must free.
TEST(DxtDecoders, AnImageOfNoBlocksStillGivesABuffer)
{
    RawImage* empty = MakeRecord(0, 4, 0, PIXEL_FORMAT_DXT1, 0);
    uint32_t* decoded = nullptr;
    EXPECT_TRUE(DecompressDXT1(empty, &decoded));
    EXPECT_NE(nullptr, decoded);
    std::free(decoded);
    std::free(empty);
}

} // namespace
