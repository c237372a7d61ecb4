// Text boxes and rich text boxes on the real device: where each line goes under every flag,
// which lines are left out, and the rich-text walk's colours and font styles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/text/TextLayout.h"
#include "TextFixture.h"

using namespace texttest;

namespace {

using TextBoxTest = TextDisplayTest;

// The top-left corners of the first quad of each line, from the staged glyph quads of lines
// whose byte counts are given.
std::vector<std::pair<float, float>> LineCorners(const SpriteVertex* quads,
                                                 const std::vector<int>& bytes)
{
    std::vector<std::pair<float, float>> corners;
    int quad = 0;
    for (int count : bytes) {
        corners.push_back({quads[4 * quad].x, quads[4 * quad].y});
        quad += count;
    }
    return corners;
}

TEST_F(TextBoxTest, LinePlacementForEveryFlag)
{
    // Width 60 at size 12: lines of 10 and 2 bytes; height 30 with spacing 4 shows two lines.
    const char* text = "abcdefghijkl";
    const struct {
        DWORD flags;
        float left1;   // of the second line (the first fills the width)
        float top;
        const char* what;
    } cases[] = {
        {0x00, 0, 0, "top left"},
        {0x01, 24, 0, "centred"},
        {0x02, 48, 0, "right"},
        {0x03, 24, 0, "centre wins over right"},
        {0x04, 0, 1, "middle"},
        {0x08, 0, 2, "bottom"},
        {0x0C, 0, 1, "middle wins over bottom"},
        {0x05, 24, 1, "centred in the middle"},
        {0x0A, 48, 2, "bottom right"},
    };
    for (const auto& c : cases) {
        Drop();
        display->DrawTextBox(100, 50, 60, 30, text, 12, 4, kWhite, c.flags);
        ASSERT_EQ(12, StagedQuads()) << c.what;
        const auto corners = LineCorners(Staged(0), {10, 2});
        EXPECT_EQ(100.0f, corners[0].first) << c.what;
        EXPECT_EQ(50.0f + c.top, corners[0].second) << c.what;
        EXPECT_EQ(100.0f + c.left1, corners[1].first) << c.what;
        EXPECT_EQ(50.0f + c.top + 16, corners[1].second) << c.what;
    }

    // Flag 0x20 reaches every line: outlined quads of 14 pixels.
    Drop();
    display->DrawTextBox(0, 0, 60, 30, text, 12, 4, kWhite, 0x20);
    ASSERT_EQ(12, StagedQuads());
    EXPECT_EQ(14.0f, Staged(0)[4 * 11 + 1].x - Staged(0)[4 * 11].x);
    Drop();
}

TEST_F(TextBoxTest, LinesOutsideTheBoxAreLeftOut)
{
    const struct {
        int height;
        int spacing;
        DWORD flags;
        std::vector<int> lines;   // byte counts of the lines drawn
        float firstTop;
        const char* what;
    } cases[] = {
        {100, 0, 0, {10, 10, 5}, 0, "all three"},
        {24, 0, 0, {10, 10}, 0, "two fit"},
        {23, 0, 0, {10}, 0, "a line that does not fit is not drawn"},
        {11, 0, 0, {}, 0, "not even one"},
        {30, 4, 0x08, {10, 10}, 2, "two at the bottom, starting at 2"},
        {20, 4, 0x08, {10}, 8, "one visible at the bottom"},
        {30, -12, 0, {}, 0, "no step between lines: nothing"},
        {30, -20, 0x04, {}, 0, "a step backwards: nothing"},
    };
    for (const auto& c : cases) {
        Drop();
        display->DrawTextBox(0, 0, 60, c.height, "abcdefghijklmnopqrstuvwxy", 12, c.spacing,
                             kWhite, c.flags);
        int quads = 0;
        for (int n : c.lines)
            quads += n;
        ASSERT_EQ(quads, StagedQuads()) << c.what;
        if (!c.lines.empty()) {
            EXPECT_EQ(c.firstTop, Staged(0)[0].y) << c.what;
        }
    }
    Drop();
}

TEST_F(TextBoxTest, AMiddleBlockLeavesTheSmallerHalfOfAnOddLeftoverAbove)
{
    // Lines of 10 and 2 bytes at size 12, in both kinds of box.
    const struct {
        int height;
        int spacing;
        int lines;   // drawn
        float top;   // of the first
    } cases[] = {
        {31, 4, 2, 1},    // (31 + 4 - 2 x 16) / 2
        {19, 4, 1, 3},    // (19 + 4 - 16) / 2
        {27, 0, 2, 1},    // (27 - 24) / 2
        {13, 0, 1, 0},    // (13 - 12) / 2
    };
    for (const auto& c : cases) {
        for (bool rich : {false, true}) {
            Drop();
            if (rich)
                display->DrawRichTextBox(0, 0, 60, c.height, "abcde~C1fghijkl", 12, c.spacing,
                                         kTextMiddle);
            else
                display->DrawTextBox(0, 0, 60, c.height, "abcdefghijkl", 12, c.spacing, kWhite,
                                     kTextMiddle);
            const char* kind = rich ? " (rich)" : "";
            ASSERT_EQ(c.lines == 2 ? 12 : 10, StagedQuads()) << c.height << kind;
            EXPECT_EQ(c.top, Staged(0)[0].y) << c.height << kind;
        }
    }
    Drop();
}

TEST_F(TextBoxTest, RichTextColoursAndStylesFollowTheTags)
{
    display->SetTextColor(1, kRed);
    display->SetTextColor(2, kGreen);
    display->SetTextColor(3, kBlue);
    display->SetFontStyle(0);
    // "a" in colour 0, "b" red, a green tag right before the newline, "cd" green, then style 1.
    const char* text = "a~C1b~C2\ncd~F1e\n~C3f~F0g";
    const harness::CpuImage image =
        Frame([&] { display->DrawRichTextBox(20, 30, 200, 100, text, 12, 4, 0); });
    const struct {
        int x;
        int y;
        int code;
        int face;
        D3DCOLOR color;
    } glyphs[] = {
        {20, 30, 'a', kFace12, kWhite}, {26, 30, 'b', kFace12, kRed},
        {20, 46, 'c', kFace12, kGreen}, {26, 46, 'd', kFace12, kGreen},
        {32, 46, 'e', kFace12Y, kGreen}, {20, 62, 'f', kFace12Y, kBlue},
        {26, 62, 'g', kFace12, kBlue},
    };
    for (const auto& g : glyphs) {
        const FoundGlyph found = GlyphAt(image, g.x, g.y);
        EXPECT_EQ(g.code, found.code) << "at " << g.x << ", " << g.y << ": " << found;
        EXPECT_EQ(g.face, found.face) << "'" << static_cast<char>(g.code) << "'";
        EXPECT_TRUE(harness::ColorNear(found.color, g.color)) << "'" << static_cast<char>(g.code) << "'";
    }
    EXPECT_EQ(0, display->SetFontStyle(0)) << "the box leaves the style as it found it";
    display->DrawRichTextBox(20, 30, 200, 100, "a~F1b", 12, 4, 0);
    EXPECT_EQ(0, display->SetFontStyle(0)) << "also when its text ends in another style";
    Drop();

    // The caller's style is where the text starts; tags outside 0-2 change nothing.
    display->SetFontStyle(1);
    const harness::CpuImage styled =
        Frame([&] { display->DrawRichTextBox(20, 30, 200, 100, "a~F7b~F\xFF" "c", 12, 0, 0); });
    EXPECT_EQ(kFace12Y, GlyphAt(styled, 20, 30).face);
    EXPECT_EQ(kFace12Y, GlyphAt(styled, 26, 30).face);
    EXPECT_EQ(kFace12Y, GlyphAt(styled, 32, 30).face);
    EXPECT_EQ(1, display->SetFontStyle(0));
}

TEST_F(TextBoxTest, RichTextAlignsAndWrapsTheStrippedText)
{
    display->SetTextColor(4, kRed);
    Drop();
    // Stripped "abcdefghijkl": lines of 10 and 2 bytes; the tag in the second line colours
    // its second glyph, the right-aligned line starting at 48.
    display->DrawRichTextBox(0, 0, 60, 40, "abcdefghijk~C4l", 12, 0, 0x02);
    ASSERT_EQ(12, StagedQuads());
    const SpriteVertex* v = Staged(0);
    EXPECT_EQ(0.0f, v[0].x);
    EXPECT_EQ(48.0f, v[40].x);
    EXPECT_EQ(12.0f, v[40].y);
    EXPECT_EQ(kWhite, v[40].diffuse);
    EXPECT_EQ(54.0f, v[44].x);
    EXPECT_EQ(kRed, v[44].diffuse);
    Drop();

    // A segment after a tag starts at whole half sizes: (13 / 2) x 2 bytes, not 13 x 2 / 2.
    display->DrawRichTextBox(0, 0, 200, 40, "ab~C4cd", 13, 0, 0);
    ASSERT_EQ(4, StagedQuads());
    v = Staged(0);
    EXPECT_EQ(6.0f, v[4].x);
    EXPECT_EQ(12.0f, v[8].x);
    EXPECT_EQ(kRed, v[8].diffuse);
    EXPECT_EQ(18.0f, v[12].x);
    Drop();

    // Lines past the visible count are not walked.
    display->SetFontStyle(0);
    display->DrawRichTextBox(0, 0, 60, 20, "a\n~F1b\n~F1c", 12, 4, 0);
    EXPECT_EQ(1, StagedQuads()) << "only the first line fits";
    EXPECT_EQ(0, display->SetFontStyle(0));
    Drop();
}

} // namespace
