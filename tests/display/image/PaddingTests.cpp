// Padding to multiples of four, and blits between records.
#include <gtest/gtest.h>
#include <algorithm>
#include "display/image/ImageTestSupport.h"

using namespace image_test;

namespace {

// Checks padding of images up to multiples of four and clipped copies from one record into
// another. FillPattern gives each pixel a value made from its position, the code under test moves
// the pixels, and ReadValue fetches them for comparison with the Pattern of the expected source
// position. Truncated first cuts that value to the bytes the format holds, so the same loops serve
// 8, 16 and 32 bits. Headers that contradict their pixels are built with MakeRecord, whose guard
// bytes show overruns.
uint32_t ReadValue(const RawImage* image, int x, int y)
{
    int bytes = BytesPerPixel(static_cast<PixelFormat>(image->format));
    // Starts at zero because the copy fills only the low bytes of a narrower format.
    uint32_t value = 0;
    std::memcpy(&value, image->pixels + y * image->pitch + x * bytes, bytes);
    return value;
}

void WriteValue(RawImage* image, int x, int y, uint32_t value)
{
    int bytes = BytesPerPixel(static_cast<PixelFormat>(image->format));
    std::memcpy(image->pixels + y * image->pitch + x * bytes, &value, bytes);
}

// Each pixel different, and different in every byte that the format holds.
uint32_t Pattern(int x, int y)
{
    // The 1 added keeps the first pixel apart from zeroed memory, and 16 values a row keep pixels
    // distinct in the small images used here. Pixel (4, 4) is number 69, so its value is
    // 0x45454545.
    return 0x01010101u * static_cast<uint32_t>(y * 16 + x + 1);
}

uint32_t Truncated(uint32_t value, PixelFormat format)
{
    int bytes = BytesPerPixel(format);
    // Four bytes are handled apart because shifting a 32-bit 1 by 32 is undefined; two bytes give
    // the mask 0xFFFF.
    return bytes == 4 ? value : value & ((1u << (8 * bytes)) - 1);
}

void FillPattern(RawImage* image)
{
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            WriteValue(image, x, y, Pattern(x, y));
}

const PixelFormat kPixelFormats[] = {PIXEL_FORMAT_A1R5G5B5, PIXEL_FORMAT_A4R4G4B4,
                                     PIXEL_FORMAT_A8R8G8B8, PIXEL_FORMAT_8BIT};

TEST(PadImageTo4, RepeatsTheLastColumnAndRowIntoTheMargin)
{
    for (PixelFormat format : kPixelFormats) {
        ImageHolder source(CreateRawImage(5, 5, format));
        FillPattern(source);
        // A mark in the palette shows that the header's palette is carried over too.
        source->palette[7] = 0xCAFEF00D;
        ImageHolder padded;
        ASSERT_TRUE(PadImageTo4(source, padded.Out())) << format;
        ASSERT_EQ(8, padded->width);
        ASSERT_EQ(8, padded->height);
        EXPECT_EQ(format, padded->format);
        EXPECT_EQ(0xCAFEF00Du, padded->palette[7]);
        // Columns and rows 5 to 7 must repeat number 4, the last of the source, and the corner
        // repeats pixel (4, 4).
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(Truncated(Pattern(std::min(x, 4), std::min(y, 4)), format),
                          ReadValue(padded, x, y))
                    << "format " << format << " at " << x << "," << y;
    }
}

TEST(PadImageTo4, CopiesEvenWhenNoPaddingIsNeeded)
{
    ImageHolder source(CreateRawImage(8, 4, PIXEL_FORMAT_A8R8G8B8));
    FillPattern(source);
    ImageHolder padded;
    ASSERT_TRUE(PadImageTo4(source, padded.Out()));
    EXPECT_NE(source.image, padded.image);
    // The copy must match in header and palette as well as in its 128 pixel bytes.
    EXPECT_EQ(0, std::memcmp(source.image, padded.image, kRawImageHeaderSize + 8 * 4 * 4));
}

TEST(PadImageTo4, CopiesWholeBlockRowsOfDxtImages)
{
    ImageHolder source(CreateRawImage(6, 5, PIXEL_FORMAT_DXT5));
    for (int i = 0; i < RawImagePixelBytes(source); ++i)
        source->pixels[i] = static_cast<unsigned char>(i + 1);
    ImageHolder padded;
    ASSERT_TRUE(PadImageTo4(source, padded.Out()));
    // A 6 by 5 DXT image is already stored as two by two whole blocks, so only the width and
    // height in the header grow; pitch and bytes stay the same.
    EXPECT_EQ(8, padded->width);
    EXPECT_EQ(8, padded->height);
    EXPECT_EQ(source->pitch, padded->pitch);
    ASSERT_EQ(RawImagePixelBytes(source), RawImagePixelBytes(padded));
    EXPECT_EQ(0, std::memcmp(source->pixels, padded->pixels, RawImagePixelBytes(source)));
}

TEST(PadImageTo4, ReadsOnlyThePixelsOfAWiderSourcePitch)
{
    // Two 16-bit pixels a row, then two bytes of slack that must not reach the copy.
    RawImage* source = MakeRecord(2, 1, 6, PIXEL_FORMAT_A1R5G5B5, 6);
    const uint16_t row[3] = {0x1111, 0x2222, 0xEEEE};
    std::memcpy(source->pixels, row, sizeof row);
    ImageHolder padded;
    ASSERT_TRUE(PadImageTo4(source, padded.Out()));
    ASSERT_EQ(4, padded->width);
    // The one source row is repeated into all four rows, and its second pixel into columns 2 and
    // 3. 0xEEEE turning up would mean that the pitch was taken for the width.
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(0x1111u, ReadValue(padded, 0, y));
        for (int x = 1; x < 4; ++x)
            EXPECT_EQ(0x2222u, ReadValue(padded, x, y)) << x << "," << y;
    }
    std::free(source);
}

TEST(PadImageTo4, RefusesUnsoundSources)
{
    // Five 32-bit pixels need 20 bytes a row, but the pitch says 8.
    RawImage* shortPitch = MakeRecord(5, 5, 8, PIXEL_FORMAT_A8R8G8B8, 40);
    RawImage* noWidth = MakeRecord(0, 5, 0, PIXEL_FORMAT_A8R8G8B8, 0);
    // Rounding this width up to a multiple of four does not fit an int, so it must be refused
    // before any size is worked out from it.
    RawImage* huge = MakeRecord(0x7FFFFFFF, 1, 0x7FFFFFFF, PIXEL_FORMAT_8BIT, 0);
    for (const RawImage* source : {static_cast<const RawImage*>(nullptr),
                                   static_cast<const RawImage*>(shortPitch),
                                   static_cast<const RawImage*>(noWidth),
                                   static_cast<const RawImage*>(huge)}) {
        // Starts as a pointer that is not null, so that the null expected below must have been
        // stored by the refusing call.
        RawImage* padded = reinterpret_cast<RawImage*>(0x1);
        EXPECT_FALSE(PadImageTo4(source, &padded));
        EXPECT_EQ(nullptr, padded);
    }
    EXPECT_FALSE(PadImageTo4(shortPitch, nullptr));
    std::free(shortPitch);
    std::free(noWidth);
    std::free(huge);
}

TEST(PadRawImageTo4, CopiesOnlyWhenPaddingIsNeeded)
{
    ImageHolder aligned(CreateRawImage(8, 8, PIXEL_FORMAT_A8R8G8B8));
    // Neither side is a multiple of four, yet no copy is made: DXT pixels are stored in whole
    // blocks already.
    ImageHolder dxt(CreateRawImage(5, 5, PIXEL_FORMAT_DXT1));
    ImageHolder odd(CreateRawImage(5, 8, PIXEL_FORMAT_A4R4G4B4));
    EXPECT_EQ(nullptr, PadRawImageTo4(aligned));
    EXPECT_EQ(nullptr, PadRawImageTo4(dxt));
    EXPECT_EQ(nullptr, PadRawImageTo4(nullptr));
    // The new record belongs to the caller, here through the holder; null means that the original
    // can be used as it is.
    ImageHolder padded(PadRawImageTo4(odd));
    ASSERT_NE(nullptr, padded.image);
    EXPECT_EQ(8, padded->width);
    EXPECT_EQ(8, padded->height);
}

// --- BlitRawImage ------------------------------------------------------------------------

struct BlitCase {
    const char* what;
    int x, y;
    // The expected return value: true when at least one source pixel lands inside the destination.
    bool copies;
};

TEST(BlitRawImage, CopiesTheSourceClippedToTheDestination)
{
    // The source is 3 by 4 and the destination 8 by 8. At x = -2 one source column still lands in
    // column 0; at x = -3 the source ends just before it and nothing is copied. The far positions
    // lie near the limits of int, where careless clipping sums overflow.
    const BlitCase cases[] = {
        {"inside", 1, 2, true},         {"at the origin", 0, 0, true},
        {"past the right", 6, 1, true}, {"past the bottom", 2, 6, true},
        {"before the left", -2, 3, true}, {"above the top", 3, -2, true},
        {"over every edge", -1, -1, true}, {"right of it", 8, 0, false},
        {"below it", 0, 8, false},      {"far left", -3, 0, false},
        {"far away", 0x7FFFFFF0, 0x7FFFFFF0, false}, {"far before", INT32_MIN, 0, false},
    };
    for (PixelFormat format : kPixelFormats) {
        for (const auto& c : cases) {
            const size_t destinationBytes = 8 * 8 * BytesPerPixel(format);
            // A fresh zeroed record for each case, so a pixel outside the copied part must still
            // be 0, also when nothing is copied.
            RawImage* destination = MakeRecord(8, 8, 8 * BytesPerPixel(format), format,
                                               destinationBytes);
            ImageHolder source(CreateRawImage(3, 4, format));
            FillPattern(source);
            EXPECT_EQ(c.copies, BlitRawImage(destination, c.x, c.y, source)) << c.what;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    bool covered = x >= c.x && x < c.x + 3 && y >= c.y && y < c.y + 4;
                    uint32_t expected =
                        covered ? Truncated(Pattern(x - c.x, y - c.y), format) : 0;
                    ASSERT_EQ(expected, ReadValue(destination, x, y))
                        << c.what << ", format " << format << " at " << x << "," << y;
                }
            }
            EXPECT_TRUE(GuardIntact(destination, destinationBytes)) << c.what;
            std::free(destination);
        }
    }
}

TEST(BlitRawImage, RefusesMismatchedOrUnsoundRecords)
{
    ImageHolder argb(CreateRawImage(8, 8, PIXEL_FORMAT_A8R8G8B8));
    ImageHolder small(CreateRawImage(2, 2, PIXEL_FORMAT_A1R5G5B5));
    ImageHolder dxt(CreateRawImage(8, 8, PIXEL_FORMAT_DXT1));
    ImageHolder dxtSmall(CreateRawImage(4, 4, PIXEL_FORMAT_DXT1));
    // A destination that claims 8 pixels a row over a 2-pixel pitch.
    RawImage* lying = MakeRecord(8, 8, 4, PIXEL_FORMAT_A1R5G5B5, 32);
    EXPECT_FALSE(BlitRawImage(argb, 0, 0, small));
    // Equal formats are not enough: DXT data has no single pixels to place, so it is refused even
    // at a block boundary.
    EXPECT_FALSE(BlitRawImage(dxt, 0, 0, dxtSmall));
    // The formats match here, so only the pitch can cause the refusal: eight 16-bit pixels need 16
    // bytes a row and the header says 4.
    EXPECT_FALSE(BlitRawImage(lying, 0, 0, small));
    EXPECT_FALSE(BlitRawImage(nullptr, 0, 0, small));
    EXPECT_FALSE(BlitRawImage(argb, 0, 0, nullptr));
    EXPECT_TRUE(GuardIntact(lying, 32));
    std::free(lying);
}

} // namespace
