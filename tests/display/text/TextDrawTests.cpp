// Text on the real device with the fixture atlases: glyphs read back as the cells of their
// codes in the face the size, style and flags choose; pens advance by the scaled cell; the
// outlined face and outlined text; wide text draws the cells of its GBK bytes; a face on an
// atlas smaller than its grid draws the cells the atlas holds.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/text/TextLayout.h"
#include "display/textures/D3DTextureManager.h"
#include "TextFixture.h"

using namespace texttest;

namespace {

using TextDrawTest = TextDisplayTest;

// Reads each glyph back from the rendered frame, so a failure can come from decoding the bytes,
// from the glyph's cell in the cache or from the pen position. The expected x of each glyph is the
// sum of the advances before it.
TEST_F(TextDrawTest, GlyphsReadBackAsTheCellsOfTheirCodes)
{
    const harness::CpuImage image = Frame([&] {
        // The literal is split before "b" because C++ would otherwise read it as one more hex
        // digit of \xD0. A lone 0xFF, and 0xB0 followed by a space, form no pair: each is expected
        // to show the cell of code 1 and advance 6 pixels, and the space after 0xB0 is still
        // drawn, at 52.
        display->DrawText(10, 20, "A\xD6\xD0" "b\x01\xFF" "\xB0 ", kWhite, 12, 0);
    });
    const struct {
        int x;
        int code;
    } expected[] = {
        {10, 'A'}, {16, 0xD6D0}, {28, 'b'}, {34, 1}, {40, 1}, {46, 1}, {52, ' '},
    };
    for (const auto& e : expected) {
        const FoundGlyph g = GlyphAt(image, e.x, 20);
        EXPECT_EQ(e.code, g.code) << "at x " << e.x << ": " << g;
        EXPECT_EQ(kFace12, g.face) << "at x " << e.x;
        EXPECT_TRUE(harness::ColorNear(g.color, kWhite)) << "at x " << e.x;
    }
    // Nothing else is drawn: left of the text, below it, and past its end.
    EXPECT_TRUE(harness::PixelNear(image, 9, 25, kBlack));
    // The 12-pixel cells cover rows 20 to 31, and the last glyph starts at 52, so 33 and 66 lie
    // clear of the text.
    EXPECT_TRUE(harness::PixelNear(image, 15, 33, kBlack));
    EXPECT_TRUE(harness::PixelNear(image, 66, 25, kBlack));
}

TEST_F(TextDrawTest, FacesBySizeStyleAndFlags)
{
    // A wrong advance shows up as a wrong second or third glyph, since both are looked up at
    // multiples of it. At size 14, for example, the second glyph is read at 20 + 13 + 1 = 34.
    const struct {
        int style;
        int size;
        DWORD flags;
        int face;
        int cell;       // of the glyph as drawn (14 outlined)
        int advance;    // of a full-width character
        const char* what;
    } cases[] = {
        {0, 12, 0, kFace12, 12, 12, "style 0, small"},
        {1, 12, 0, kFace12Y, 12, 12, "style 1, small"},
        {0, 16, 0, kFace16, 16, 16, "style 0, large"},
        {1, 16, 0, kFace16Y, 16, 16, "style 1, large"},
        {1, 20, 0x20, kFace16Y, 16, 20, "0x20 has no effect at 16 and more"},
        {0, 20, 0x20, kFace16, 16, 20, "size 20 with 0x20: the large face, no outline"},
        {1, 14, 0x20, kFace12, 14, 13, "0x20 below 16: style 0 outlined"},
        {2, 10, 0, kFace12, 14, 9, "style 2 is style 0 outlined"},
        {2, 24, 0, kFace16, 16, 24, "style 2 at 16 and more draws style 0's large face"},
        {0, 15, 0, kFace12, 12, 15, "15 is still small"},
    };
    for (const auto& c : cases) {
        display->SetFontStyle(c.style);
        // The background is grey because the outline is black and could not be told from a black
        // one.
        const harness::CpuImage image = Frame(
            [&] { display->DrawText(20, 30, "\xD6\xD0\xCE\xC4" "a", kRed, c.size, c.flags); },
            kGrey);
        // A drawn cell of 14 is a 12-pixel glyph plus one border pixel on each side, so the glyph
        // is read one pixel in from the pen and as a 12-pixel cell.
        const int shift = c.cell == 14 ? 1 : 0;   // the outlined glyph sits inside its border
        const FoundGlyph first = GlyphAt(image, 20 + shift, 30 + shift, kGrey, c.cell - 2 * shift);
        const FoundGlyph second =
            GlyphAt(image, 20 + c.advance + shift, 30 + shift, kGrey, c.cell - 2 * shift);
        EXPECT_EQ(0xD6D0, first.code) << c.what << ": " << first;
        EXPECT_EQ(c.face, first.face) << c.what;
        EXPECT_EQ(0xCEC4, second.code) << c.what << ": " << second;
        EXPECT_TRUE(harness::ColorNear(first.color, kRed)) << c.what;
        if (shift) {
            EXPECT_TRUE(harness::PixelNear(image, 20, 30, kBlack)) << c.what << ": the border";
        } else {
            EXPECT_TRUE(harness::PixelNear(image, 19, 30, kGrey)) << c.what << ": no border";
        }
        const int third = 20 + 2 * c.advance + shift;
        EXPECT_EQ('a', GlyphAt(image, third, 30 + shift, kGrey, c.cell - 2 * shift).code)
            << c.what;
    }
    // The style stays set on the display from one draw to the next; resetting it here holds
    // whatever style the table's last row uses.
    display->SetFontStyle(0);
}

TEST_F(TextDrawTest, CoverageBecomesAlpha)
{
    // Style 1 at size 12 selects kFace12Y, the face whose atlas carries partial coverage.
    display->SetFontStyle(1);
    const harness::CpuImage image = Frame([&] { display->DrawText(8, 8, "x", kWhite, 12, 0); });
    // The 4-bit fixture's half-covered texel: 7 / 15 of white over black.
    EXPECT_TRUE(harness::PixelNear(image, 8, 8 + 11, 0xFF777777, 3, true));
    // The cell's top-left texel is fully covered and comes out white, which shows that the grey of
    // the bottom row is blended coverage and not a dimmer text colour. There, 7 x 255 / 15 = 119,
    // or 0x77.
    EXPECT_TRUE(harness::PixelNear(image, 8, 8, kWhite, 2, true));
    display->SetFontStyle(0);
}

// The size scales only the pen, while the quads keep the face's native cell. At size 5 the pens
// are 3, 7 and 9 under 12-pixel quads, so neighbours overlap.
TEST_F(TextDrawTest, PenAdvanceAndQuadsFollowTheScale)
{
    // The full advance can fall one short of the size, as 10 gives 9 and 14 gives 13, and the half
    // advance is listed separately because it is not always half the size: 21 gives 10.
    const struct {
        int size;
        int full;
        int half;
    } cases[] = {{5, 4, 2}, {7, 6, 3}, {10, 9, 4}, {14, 13, 6}, {12, 12, 6}, {16, 16, 8},
                 {21, 21, 10}};
    for (const auto& c : cases) {
        // Emptying the queue first makes command 0 and staged vertex 0 belong to the string of
        // this case.
        Drop();
        display->DrawText(3, 4, "\xD6\xD0" "a\xD6\xD0", kWhite, c.size, 0);
        ASSERT_EQ(1, Queue().CommandCount()) << "a string is one joined draw";
        ASSERT_EQ(3, Queue().Command(0).nCount);
        const SpriteVertex* v = Staged(0);
        const float cell = c.size >= 16 ? 16.0f : 12.0f;
        const float pens[3] = {3.0f, 3.0f + c.full, 3.0f + c.full + c.half};
        for (int q = 0; q < 3; ++q) {
            // Each quad has four vertices: 0 is the top left, 1 the top right and 2 the bottom
            // right. The values are whole pixels, so exact float comparison works.
            EXPECT_EQ(pens[q], v[4 * q].x) << "size " << c.size << " quad " << q;
            EXPECT_EQ(pens[q] + cell, v[4 * q + 1].x) << "size " << c.size;
            EXPECT_EQ(4.0f, v[4 * q].y);
            EXPECT_EQ(4.0f + cell, v[4 * q + 2].y) << "size " << c.size;
        }
        EXPECT_EQ(0u, Queue().Command(0).dwBlend) << "texture x colour, alpha blended";
    }
    Drop();
}

TEST_F(TextDrawTest, OutlinedQuadsAreFourteenPixelsAtStyleZerosPens)
{
    const std::string text = "a\xD6\xD0" "bc";
    display->DrawText(5, 6, text.c_str(), kWhite, 10, 0);
    // The sixteen vertices are copied out because the queue is dropped and staged again before the
    // comparison. At size 10 the four pens are 5, 9, 18 and 22.
    std::vector<SpriteVertex> plain(Staged(0), Staged(0) + 16);
    Drop();
    display->DrawText(5, 6, text.c_str(), kWhite, 10, 0x20);
    ASSERT_EQ(1, Queue().CommandCount());
    const SpriteVertex* outlined = Staged(0);
    for (int q = 0; q < 4; ++q) {
        EXPECT_EQ(plain[4 * q].x, outlined[4 * q].x) << "quad " << q;
        EXPECT_EQ(plain[4 * q].y, outlined[4 * q].y) << "quad " << q;
        // The outline widens the quad to the right and downwards only. Its corner stays on the
        // pen, which puts the glyph itself one pixel further in.
        EXPECT_EQ(14.0f, outlined[4 * q + 2].x - outlined[4 * q].x) << "quad " << q;
        EXPECT_EQ(14.0f, outlined[4 * q + 2].y - outlined[4 * q].y) << "quad " << q;
        EXPECT_EQ(12.0f, plain[4 * q + 2].x - plain[4 * q].x) << "quad " << q;
        // Texture coordinates span the quad over the 512-texel cache.
        EXPECT_FLOAT_EQ(14.0f / 512.0f, outlined[4 * q + 2].u0 - outlined[4 * q].u0);
    }
    EXPECT_NE(Queue().Command(0).Textures[0], nullptr);
    Drop();
}

TEST_F(TextDrawTest, OutlinedGlyphsAreTheGlyphInsideABlackBorder)
{
    // Every pixel of two outlined glyphs: ink in the text's colour one pixel in from the
    // quad's top left, black on each of the eight neighbours of ink, the background elsewhere.
    const AtlasLayout layout = FixtureFolder::LayoutOf(kFontGbk12);
    const struct {
        int code;
        const char* text;
        int x;
    } glyphs[] = {{'A', "A", 20}, {0xD6D0, "\xD6\xD0", 60}};
    const harness::CpuImage image = Frame(
        [&] {
            for (const auto& g : glyphs)
                display->DrawText(g.x, 30, g.text, kRed, 12, kTextOutlinedSmall);
        },
        kGrey);
    // Takes row i and column j of the 12 x 12 glyph, while FixturePixel takes the column first.
    // Positions outside the glyph count as blank, which lets the border loop ask for -1 and 12.
    auto ink = [&](int code, int i, int j) {
        return i >= 0 && j >= 0 && i < 12 && j < 12 && FixturePixel(layout, code, j, i) != 0;
    };
    for (const auto& g : glyphs) {
        // Collects the position of each mismatched pixel, so one failure message shows the shape
        // of the error.
        std::string wrong;
        for (int i = 0; i < 14; ++i)
            for (int j = 0; j < 14; ++j) {
                bool border = false;
                // Pixel (i, j) of the quad is glyph pixel (i - 1, j - 1). For the quad's corner
                // only glyph pixel (0, 0) is in range, so the corner is black exactly when that
                // one is ink. The centre is included too, but ink is tested first below.
                for (int di = -1; di <= 1; ++di)
                    for (int dj = -1; dj <= 1; ++dj)
                        border = border || ink(g.code, i - 1 + di, j - 1 + dj);
                const D3DCOLOR expected =
                    ink(g.code, i - 1, j - 1) ? kRed : border ? kBlack : kGrey;
                if (!harness::PixelNear(image, g.x + j, 30 + i, expected))
                    wrong += " (" + std::to_string(j) + ", " + std::to_string(i) + ")";
            }
        EXPECT_EQ("", wrong) << "pixels of the outlined code 0x" << std::hex << g.code;
    }
}

TEST_F(TextDrawTest, OutlinedTextDrawsFourShiftedCopiesThenTheText)
{
    display->DrawTextOutlined(40, 50, "ab", kBlue, kRed, 12, 0);
    ASSERT_EQ(1, Queue().CommandCount());
    // Five copies of two glyphs make ten quads, so copy i starts at vertex 8 * i and its second
    // glyph at 8 * i + 4.
    ASSERT_EQ(10, Queue().Command(0).nCount);
    const SpriteVertex* v = Staged(0);
    // The order is part of the result: later quads cover earlier ones, so the text has to come
    // last to stay red where the shifted copies overlap it.
    const struct {
        float x;
        float y;
        D3DCOLOR color;
    } copies[5] = {{39, 50, kBlue}, {41, 50, kBlue}, {40, 49, kBlue}, {40, 51, kBlue},
                   {40, 50, kRed}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(copies[i].x, v[8 * i].x) << "copy " << i;
        EXPECT_EQ(copies[i].y, v[8 * i].y) << "copy " << i;
        EXPECT_EQ(copies[i].color, v[8 * i].diffuse) << "copy " << i;
        EXPECT_EQ(copies[i].x + 6, v[8 * i + 4].x) << "copy " << i << ", second glyph";
    }
    Drop();

    const harness::CpuImage image =
        Frame([&] { display->DrawTextOutlinedW(40, 50, L"ab", kBlue, kRed, 12, 0); });
    EXPECT_EQ('a', GlyphAt(image, 40, 50, kBlack, 12, kRed).code) << "the text over its outline";
    EXPECT_TRUE(harness::PixelNear(image, 40, 50, kRed));
    // Only the left copy reaches column 39 and only the upper copy reaches row 49, so these two
    // pixels each prove one copy.
    EXPECT_TRUE(harness::PixelNear(image, 39, 50, kBlue)) << "the outline left of the mark";
    EXPECT_TRUE(harness::PixelNear(image, 40, 49, kBlue)) << "the outline above the mark";
}

TEST_F(TextDrawTest, WideTextDrawsTheCellsOfItsGbkBytes)
{
    // Code page 936 is GBK; the byte strings and the wide strings below name the same characters
    // only under it.
    ASSERT_EQ(936u, GetACP()) << "the text tests run with a Chinese locale (LC_ALL=zh_CN.UTF-8)";
    const char* gbk = "\xD6\xD0\xCE\xC4 GBK \xB0\xA1";
    const wchar_t* wide = L"\x4E2D\x6587 GBK \x554A";
    // The three kinds of text sit at separate heights, so one frame comparison covers them all.
    const harness::CpuImage narrow = Frame([&] {
        display->DrawText(4, 4, gbk, kGreen, 12, 0);
        display->DrawTextBox(4, 40, 60, 40, gbk, 12, 2, kGreen, 1);
        display->DrawRichTextBox(4, 100, 80, 40, "~C0\xD6\xD0~F1\xCE\xC4", 16, 0, 0);
    });
    const harness::CpuImage widened = Frame([&] {
        display->DrawTextW(4, 4, wide, kGreen, 12, 0);
        display->DrawTextBoxW(4, 40, 60, 40, wide, 12, 2, kGreen, 1);
        display->DrawRichTextBoxW(4, 100, 80, 40, L"~C0\x4E2D~F1\x6587", 16, 0, 0);
    });
    EXPECT_EQ(0xD6D0, GlyphAt(widened, 4, 4).code);
    // Two full-width characters take 24 pixels and the five characters of " GBK " take 30, which
    // puts the last ideograph at 58. These absolute checks are needed because two blank frames
    // would also compare equal.
    EXPECT_EQ(0xB0A1, GlyphAt(widened, 4 + 24 + 30, 4).code);
    ASSERT_EQ(narrow.pixels.size(), widened.pixels.size());
    int differing = 0;
    // The mask leaves the top byte, alpha, out of the comparison.
    for (size_t i = 0; i < narrow.pixels.size(); ++i)
        differing += (narrow.pixels[i] & 0xFFFFFF) != (widened.pixels[i] & 0xFFFFFF);
    EXPECT_EQ(0, differing) << "pixels that differ between the wide and the narrow text";
}

TEST_F(TextDrawTest, AFaceOnAnAtlasSmallerThanItsGridDrawsTheCellsItHas)
{
    // The 12-pixel 1-bit atlas lacks its last cell column and its cell rows from lead byte 0xC0
    // on; the outlined face reads it through the same reader.
    harness::TempFolder folder(L"velumbra_text_small_atlas");
    for (int row : {kFontGbk12, kFontGbk16, kFontGbk12Y, kFontGbk16Y}) {
        AtlasLayout layout = FixtureFolder::LayoutOf(row);
        if (row == kFontGbk12) {
            // Trail byte 0xFE belongs to column 0xFE - 0x40 = 190, the first one beyond 190
            // columns. Lead byte 0xC0 belongs to row 3 + 63 = 66, the first one beyond the 66 rows
            // kept.
            layout.width = 190 * 12;
            layout.height = (3 + 0xC0 - 0x81) * 12;
        }
        const char* file = kFontTable[row].pszAtlasFile;
        ASSERT_TRUE(folder.WriteFile(std::wstring(file, file + std::strlen(file)),
                                     BytesOf(MakeAtlasFile(layout))));
    }
    // The display must let go of its device before it is created again on the small atlas. The
    // creation runs with the temporary folder as the current one, so that the atlas files are
    // found there.
    display->Destroy();
    ExpectDeviceReleased();
    {
        CurrentFolder inFolder(folder.Path());
        ASSERT_EQ(S_OK, display->CreateWindowed(window->Handle(), kWidth, kHeight));
    }
    WrapDevice();

    // 'A', an ideograph inside the atlas, one in the missing column, one past the last row.
    const char* text = "A\xB0\xA1\xB0\xFE\xC0\xA1";
    const harness::CpuImage image = Frame([&] {
        display->DrawText(10, 20, text, kWhite, 12, 0);
        display->DrawText(10, 60, text, kWhite, 12, kTextOutlinedSmall);
    });
    for (int top : {20, 60}) {
        const int shift = top == 60 ? 1 : 0;   // the outlined glyph inside its border
        EXPECT_EQ('A', GlyphAt(image, 10 + shift, top + shift).code) << "at " << top;
        EXPECT_EQ(kFace12, GlyphAt(image, 10 + shift, top + shift).face) << "at " << top;
        EXPECT_EQ(0xB0A1, GlyphAt(image, 16 + shift, top + shift).code) << "at " << top;
        int inked = 0;
        // The missing glyphs have their pens at 28 and 40. The scan starts at 29 because the
        // outlined ideograph before them has ink up to column 28, and it ends at 53, the last
        // column of the outlined quad at 40.
        for (int y = top - 1; y < top + 15; ++y)
            for (int x = 29; x < 54; ++x)
                inked += !harness::PixelNear(image, x, y, kBlack);
        EXPECT_EQ(0, inked) << "the cells the atlas lacks are empty, at " << top;
    }
    // Codes without a cell in the atlas still take one in the cache: four distinct codes give four
    // entries in the plain and in the outlined cache.
    EXPECT_EQ(4, TheGlyphCache().SubCache(0).GetCount());
    EXPECT_EQ(4, TheGlyphCache().SubCache(1).GetCount());

    Recreate();   // back to the shared fixtures, closing this folder's atlases
}

TEST_F(TextDrawTest, NothingIsQueuedForNothingToDraw)
{
    display->DrawText(0, 0, nullptr, kWhite, 12, 0);
    display->DrawText(0, 0, "", kWhite, 12, 0);
    display->DrawTextW(0, 0, nullptr, kWhite, 12, 0);
    display->DrawTextW(0, 0, L"", kWhite, 12, 0);
    display->DrawTextOutlined(0, 0, nullptr, kWhite, kWhite, 12, 0);
    display->DrawTextBox(0, 0, 100, 100, nullptr, 12, 0, kWhite, 0);
    display->DrawRichTextBox(0, 0, 100, 100, nullptr, 12, 0, 0);
    // Text made of tags alone is empty once they are stripped, so it counts as nothing to draw.
    display->DrawRichTextBox(0, 0, 100, 100, "~C1~F1", 12, 0, 0);
    // A single check after all the calls is enough, as a command queued by any of them would still
    // be counted here.
    EXPECT_EQ(0, Queue().CommandCount());
}

} // namespace
