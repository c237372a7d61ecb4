// The image editor: 24-bit blits per format, opaque bounds, sub-rectangles and trimming.
#include <gtest/gtest.h>
#include "display/image/ImageTestSupport.h"
#include "display/image/RawImageEditor.h"

using namespace image_test;

namespace {

// Create on an editor that already holds an image swaps in the new one, and a Create that fails
// still drops the old one. After the refused zero width the 2 x 3 image is gone, so callers can't
// rely on keeping it. The second Release finds nothing held and must do no harm.
TEST(RawImageEditor, CreateReplacesAndReleaseFrees)
{
    RawImageEditor editor;
    EXPECT_EQ(nullptr, editor.Image());
    ASSERT_TRUE(editor.Create(4, 4, PIXEL_FORMAT_A8R8G8B8));
    ASSERT_TRUE(editor.Create(2, 3, PIXEL_FORMAT_A4R4G4B4));
    EXPECT_EQ(2, editor.Image()->width);
    EXPECT_FALSE(editor.Create(0, 3, PIXEL_FORMAT_A4R4G4B4));
    EXPECT_EQ(nullptr, editor.Image());
    editor.Release();
    editor.Release();
}

// Red, green, blue and a mixed colour, row by row from the top, three bytes a pixel in R, G, B
// order with no padding between rows.
const uint8_t kRgb[2 * 2 * 3] = {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00,
                                 0x00, 0x00, 0xFF, 0x88, 0x44, 0x22};
// 0x7F and 0x80 lie on either side of the point where one-bit alpha switches on.
const uint8_t kAlpha[4] = {0x00, 0x7F, 0x80, 0xFF};

TEST(RawImageEditor, BlitRGBPacksEachFormat)
{
    struct Case {
        PixelFormat format;
        bool withAlpha;
        // In source order, left to right and then down. The last colour in A1R5G5B5: 0x88 >> 3 is
        // 17, 0x44 >> 3 is 8 and 0x22 >> 3 is 4, so 0x8000 | 17 << 10 | 8 << 5 | 4 gives 0xC504.
        // Without an alpha array each pixel comes out opaque.
        uint32_t expected[4];
    } cases[] = {
        {PIXEL_FORMAT_A8R8G8B8, false, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF884422u}},
        {PIXEL_FORMAT_A8R8G8B8, true, {0x00FF0000u, 0x7F00FF00u, 0x800000FFu, 0xFF884422u}},
        {PIXEL_FORMAT_A4R4G4B4, false, {0xFF00, 0xF0F0, 0xF00F, 0xF842}},
        {PIXEL_FORMAT_A4R4G4B4, true, {0x0F00, 0x70F0, 0x800F, 0xF842}},
        {PIXEL_FORMAT_A1R5G5B5, false, {0xFC00, 0x83E0, 0x801F, 0xC504}},
        {PIXEL_FORMAT_A1R5G5B5, true, {0x7C00, 0x03E0, 0x801F, 0xC504}},
    };
    for (const auto& c : cases) {
        RawImageEditor editor;
        ASSERT_TRUE(editor.Create(4, 4, c.format));
        // The 2 x 2 source goes to column 1, row 2, so it touches the bottom edge but not the
        // sides.
        ASSERT_TRUE(editor.BlitRGB(2, 2, kRgb, 1, 2, c.withAlpha ? kAlpha : nullptr));
        const RawImage* image = editor.Image();
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                bool covered = x >= 1 && x < 3 && y >= 2;
                // Pixels around the blit must still hold the zeros that Create left. For the
                // covered ones the position is turned back into a source index: (2, 3) gives 1 * 2
                // + 1 = 3.
                uint32_t expected = covered ? c.expected[(y - 2) * 2 + (x - 1)] : 0;
                uint32_t got = c.format == PIXEL_FORMAT_A8R8G8B8 ? Pixel32(image, x, y)
                                                                  : Pixel16(image, x, y);
                EXPECT_EQ(expected, got) << "format " << c.format << " alpha " << c.withAlpha
                                         << " at " << x << "," << y;
            }
        }
    }
}

TEST(RawImageEditor, BlitRGBClipsToTheImage)
{
    RawImageEditor editor;
    ASSERT_TRUE(editor.Create(3, 3, PIXEL_FORMAT_A8R8G8B8));
    ASSERT_TRUE(editor.BlitRGB(2, 2, kRgb, -1, 2, nullptr));  // only source pixel (1, 0) lands
    EXPECT_EQ(0xFF00FF00u, Pixel32(editor.Image(), 0, 2));
    EXPECT_EQ(0u, Pixel32(editor.Image(), 1, 2));
    // Starting one column past the right edge leaves nothing to draw. That counts as success,
    // unlike bad arguments.
    EXPECT_TRUE(editor.BlitRGB(2, 2, kRgb, 3, 0, nullptr));
    // INT32_MAX + 2 does not fit an int, so the clipping must not depend on a plain signed sum of
    // position and size.
    EXPECT_TRUE(editor.BlitRGB(2, 2, kRgb, INT32_MIN, INT32_MAX, nullptr));
    // Going over the whole image again proves that the two blits lying outside it wrote nothing.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(x == 0 && y == 2 ? 0xFF00FF00u : 0u, Pixel32(editor.Image(), x, y));
}

// Refusal comes from a missing image, a format that takes no 24-bit pixels (block-compressed or
// 8-bit), a null source or an empty size.
TEST(RawImageEditor, BlitRGBRefusesWhatItCannotWrite)
{
    RawImageEditor editor;
    EXPECT_FALSE(editor.BlitRGB(2, 2, kRgb, 0, 0, nullptr));
    ASSERT_TRUE(editor.Create(4, 4, PIXEL_FORMAT_DXT1));
    EXPECT_FALSE(editor.BlitRGB(2, 2, kRgb, 0, 0, nullptr));
    ASSERT_TRUE(editor.Create(4, 4, PIXEL_FORMAT_8BIT));
    EXPECT_FALSE(editor.BlitRGB(2, 2, kRgb, 0, 0, nullptr));
    // Back to a writable format, so that the two failures below can come from the arguments alone.
    ASSERT_TRUE(editor.Create(4, 4, PIXEL_FORMAT_A8R8G8B8));
    EXPECT_FALSE(editor.BlitRGB(2, 2, nullptr, 0, 0, nullptr));
    EXPECT_FALSE(editor.BlitRGB(0, 2, kRgb, 0, 0, nullptr));
}

// An 8 x 6 image with opaque pixels at (2, 1), (5, 1) and (3, 4).
void MakeSparseImage(RawImageEditor* editor, PixelFormat format)
{
    // A failed ASSERT leaves just this helper, so the calling test would go on with an editor that
    // has no image.
    ASSERT_TRUE(editor->Create(8, 6, format));
    // Pixels of colour without alpha must not count.
    const uint8_t white[3] = {0xFF, 0xFF, 0xFF};
    const uint8_t transparent[1] = {0x00};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            editor->BlitRGB(1, 1, white, x, y, transparent);
    const uint8_t grey[3] = {0x80, 0x80, 0x80};
    // A null alpha array makes these three pixels opaque, over the transparent white already
    // there.
    editor->BlitRGB(1, 1, grey, 2, 1, nullptr);
    editor->BlitRGB(1, 1, grey, 5, 1, nullptr);
    editor->BlitRGB(1, 1, grey, 3, 4, nullptr);
}

const PixelFormat kAlphaFormats[] = {PIXEL_FORMAT_A1R5G5B5, PIXEL_FORMAT_A4R4G4B4,
                                     PIXEL_FORMAT_A8R8G8B8};

TEST(RawImageEditor, OpaqueBoundsHoldEveryPixelWithAlpha)
{
    struct Case {
        // Both ends are inclusive, so 0, 0, 7, 5 is the full 8 x 6 image. Ranges reaching outside
        // it are clipped.
        int range[4];   // left, top, right, bottom in
        bool found;
        // With nothing found, right becomes left - 1 and bottom becomes top - 1: the range 6, 0,
        // 7, 5 comes back as 6, 0, 5, -1. A range whose right is already below its left gives the
        // same kind of empty box.
        int box[4];
    } cases[] = {
        {{0, 0, 7, 5}, true, {2, 1, 5, 4}},
        {{-100, -100, 100, 100}, true, {2, 1, 5, 4}},
        {{3, 0, 7, 5}, true, {3, 1, 5, 4}},
        {{0, 2, 7, 5}, true, {3, 4, 3, 4}},
        {{0, 0, 7, 3}, true, {2, 1, 5, 1}},
        {{6, 0, 7, 5}, false, {6, 0, 5, -1}},
        {{4, 2, 1, 5}, false, {4, 2, 3, 1}},
    };
    for (PixelFormat format : kAlphaFormats) {
        RawImageEditor editor;
        MakeSparseImage(&editor, format);
        for (const auto& c : cases) {
            // The call overwrites its four arguments with the result, so each case and format
            // starts from a fresh copy.
            int box[4] = {c.range[0], c.range[1], c.range[2], c.range[3]};
            EXPECT_EQ(c.found, editor.GetOpaqueBounds(&box[0], &box[1], &box[2], &box[3]));
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(c.box[i], box[i]) << "format " << format << " range " << c.range[0]
                                            << "," << c.range[1] << " edge " << i;
            if (!c.found) {
                EXPECT_LT(box[2], box[0]);
            }
        }
    }
}

TEST(RawImageEditor, CopyRectCopiesASubRectangleInsideTheImage)
{
    RawImageEditor editor;
    ASSERT_TRUE(editor.Create(4, 3, PIXEL_FORMAT_A8R8G8B8));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixel32(editor.Image(), x, y, static_cast<uint32_t>(y * 10 + x));
    ImageHolder part(editor.CopyRect(1, 1, 3, 2));
    ASSERT_NE(nullptr, part.image);
    EXPECT_EQ(3, part->width);
    EXPECT_EQ(2, part->height);
    EXPECT_EQ(PIXEL_FORMAT_A8R8G8B8, part->format);
    // Each value encodes its source position as y * 10 + x. The part starts at (1, 1), so its
    // first pixel must be 11 and its last, (2, 1), must be 23.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(static_cast<uint32_t>((y + 1) * 10 + x + 1), Pixel32(part, x, y));

    // Given as x, y, width, height. Unlike a blit, a copy that sticks out is refused, not clipped:
    // 3 + 2 passes the width of 4 by one column. In the last entry 1 + INT32_MAX would overflow,
    // so a bounds test by plain addition could let it through.
    const int outside[][4] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {3, 0, 2, 1}, {0, 2, 1, 2},
                              {0, 0, 0, 1},  {0, 0, 1, 0},  {1, 1, INT32_MAX, 1}};
    for (const auto& r : outside)
        EXPECT_EQ(nullptr, editor.CopyRect(r[0], r[1], r[2], r[3]))
            << r[0] << "," << r[1] << " " << r[2] << "x" << r[3];
}

TEST(RawImageEditor, TrimCopiesTheOpaqueBoxAndGivesItsOrigin)
{
    RawImageEditor editor;
    MakeSparseImage(&editor, PIXEL_FORMAT_A8R8G8B8);
    int left = 0, top = 0, right = 7, bottom = 5;
    ImageHolder trimmed(editor.Trim(&left, &top, &right, &bottom));
    ASSERT_NE(nullptr, trimmed.image);
    EXPECT_EQ(2, left);
    EXPECT_EQ(1, top);
    // The inclusive box runs from (2, 1) to (5, 4), so each side is 5 - 2 + 1 = 4 - 1 + 1 = 4.
    EXPECT_EQ(4, trimmed->width);
    EXPECT_EQ(4, trimmed->height);
    // The opaque pixels move by the origin (2, 1): (2, 1) to (0, 0), (5, 1) to (3, 0) and (3, 4)
    // to (1, 3).
    EXPECT_EQ(0xFF808080u, Pixel32(trimmed, 0, 0));
    EXPECT_EQ(0xFF808080u, Pixel32(trimmed, 3, 0));
    EXPECT_EQ(0xFF808080u, Pixel32(trimmed, 1, 3));
    // A transparent pixel inside the box keeps its white colour, as trimming copies pixels
    // unchanged.
    EXPECT_EQ(0x00FFFFFFu, Pixel32(trimmed, 1, 1));

    // Trim wrote to these variables, so the range is set afresh. Columns 6 and 7 hold no opaque
    // pixel, and then there is no image to return.
    left = 6, top = 0, right = 7, bottom = 5;
    EXPECT_EQ(nullptr, editor.Trim(&left, &top, &right, &bottom));
}

} // namespace
