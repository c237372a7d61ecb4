// The text's pure logic: decoding GBK into glyph codes, the atlas cell of a code, the pen
// advance, wrapping and measuring, the placement of text-box lines, markup stripping, the
// colour table and the style, and the wide-to-ANSI conversion. The display here has no device:
// none of these operations needs one.
#include <gtest/gtest.h>

#include <windows.h>

#include <float.h>

#include <climits>
#include <string>
#include <vector>

#include "display/DisplayD3D9.h"
#include "display/text/FontTable.h"
#include "display/text/TextLayout.h"
#include "display/text/TextMarkup.h"
#include "display/text/WideToAnsiAlloc.h"
#include "display/text/XFontD3D.h"

namespace {

// Takes the text through c_str(), so an embedded 0 byte would end it. The check for the closing 0
// is an EXPECT because gtest's ASSERT macros return without a value and cannot be used in a
// function that returns one.
std::vector<uint32_t> Decode(const std::string& text)
{
    // One slot beyond the most codes a string can give, for the closing 0.
    uint32_t codes[kMaxGlyphCodes + 1];
    const int count = DecodeGlyphCodes(text.c_str(), codes);
    EXPECT_EQ(0u, codes[count]) << "a 0 follows the last code";
    return std::vector<uint32_t>(codes, codes + count);
}

// --- decoding -----------------------------------------------------------------------------------

TEST(GlyphCodes, DecodeTable)
{
    // The expected codes fix the rule: a lead byte 0x81 to 0xFE joins a trail byte 0x40 to 0xFE
    // other than 0x7F into one code, lead * 256 + trail. A lead byte without such a trail gives 1
    // and consumes only itself, so the byte after it is decoded afresh: 81 3F gives 1 and then
    // '?'.
    const struct {
        std::string text;
        std::vector<uint32_t> codes;
        const char* what;
    } cases[] = {
        {"", {}, "empty"},
        {"A\nB", {'A', 1, 'B'}, "a newline draws code 1"},
        {"\xB0\xA1", {0xB0A1}, "a double-byte character"},
        {"\xB0 ", {1, ' '}, "a lead byte before a space"},
        {"\x81\x40\xFE\xFE", {0x8140, 0xFEFE}, "the corners of the range"},
        {"\x81\x7F", {1, 0x7F}, "0x7F is no trail byte"},
        {"\x81\x80", {0x8180}, "0x80 is a trail byte"},
        {"\x81\x3F", {1, '?'}, "below the trail range"},
        {"\xFF\xA1", {1, 1}, "0xFF is no lead byte; a lone 0xA1 neither a glyph"},
        {"\x80", {0x80}, "0x80 draws itself"},
        {"\x1F\x20\x7E\x7F", {1, 0x20, 0x7E, 0x7F}, "control bytes give 1"},
        {"\t\r", {1, 1}, "tab and return"},
        {"ab\xB0", {'a', 'b', 1}, "a lead byte at the end"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.codes, Decode(c.text)) << c.what;

    // The null case calls the decoder directly, since a std::string cannot be built from a null
    // pointer. The 0 must still be written, so that a reader of the codes stops at once.
    uint32_t codes[kMaxGlyphCodes + 1];
    EXPECT_EQ(0, DecodeGlyphCodes(nullptr, codes));
    EXPECT_EQ(0u, codes[0]);
}

TEST(GlyphCodes, AStringGivesAtMost254Codes)
{
    EXPECT_EQ(254u, Decode(std::string(300, 'x')).size());
    // The limit counts codes, not bytes: of these 600 bytes the first 508 are used, as 254 whole
    // pairs.
    std::string wide;
    for (int i = 0; i < 300; ++i)
        wide += "\xD6\xD0";
    const std::vector<uint32_t> codes = Decode(wide);
    ASSERT_EQ(254u, codes.size());
    EXPECT_EQ(0xD6D0u, codes.back());
    // A pair that would be the 255th code is not taken apart.
    EXPECT_EQ(254u, Decode(std::string(253, 'x') + "\xD6\xD0" "yz").size());
    // After 253 single bytes one place is left, and the pair takes it as a single code.
    EXPECT_EQ(0xD6D0u, Decode(std::string(253, 'x') + "\xD6\xD0").back());
}

// 0x80, the code page's euro sign, is a character of one byte: a byte after it is a character
// of its own, for the fonts and for the wrapper alike.
TEST(GlyphCodes, TheEuroSignIsNoLeadByte)
{
    CDisplayD3D9 display;
    // 'A' is 0x41, inside the trail range, so a decoder that took 0x80 for a lead byte would
    // swallow it. The literals are split because a hex escape runs on over every hex digit after
    // it: "\x80A" would be one escape.
    const struct {
        std::string text;
        std::vector<uint32_t> codes;
        std::vector<std::string> lines;   // wrapped at two bytes a line
    } cases[] = {
        {"\x80" "A", {0x80, 'A'}, {"\x80" "A"}},
        {"a\x80" "A", {'a', 0x80, 'A'}, {"a\x80", "A"}},
        {"A\x80\x80", {'A', 0x80, 0x80}, {"A\x80", "\x80"}},
        {"\x80\x80" "\xB0\xA1", {0x80, 0x80, 0xB0A1}, {"\x80\x80", "\xB0\xA1"}},
        {"a\x80\xB0\xA1", {'a', 0x80, 0xB0A1}, {"a\x80", "\xB0\xA1"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.codes, Decode(c.text)) << c.text;
        // Width 12 at size 12 gives 12 / (12 / 2) = 2 bytes a line. The wrapped lines are then
        // read through WrapLines(), which takes no display and gives the lines of the latest wrap.
        display.WrapText(c.text.c_str(), 12, 12, 0);
        EXPECT_EQ(c.lines, WrapLines()) << c.text;
        EXPECT_EQ(1, WrapCharBytes(c.text.c_str() + c.text.find('\x80'))) << c.text;
    }
}

// --- cells --------------------------------------------------------------------------------------

TEST(GlyphCells, CodeToCellInBothRanges)
{
    // Codes below 256 fill the first rows in order: in GBK, with 191 cells a row, 255 = 1 * 191 +
    // 64. Pairs start a row of their own for each lead byte, from row 3 in GBK and row 4 in
    // GB2312. So 0xB0A1 in GBK lies in row 0xB0 - 0x81 + 3 = 50, column 0xA1 - 0x40 = 97, and in
    // GB2312 in row 0xB0 - 0xA1 + 4 = 19, column 0.
    const struct {
        const CodeRange* range;
        int code;
        int row;
        int column;
    } cases[] = {
        {&kGbkCodeRange, 0, 0, 0},        {&kGbkCodeRange, 'A', 0, 65},
        {&kGbkCodeRange, 190, 0, 190},    {&kGbkCodeRange, 191, 1, 0},
        {&kGbkCodeRange, 255, 1, 64},     {&kGbkCodeRange, 0x8140, 3, 0},
        {&kGbkCodeRange, 0x81FE, 3, 190}, {&kGbkCodeRange, 0xB0A1, 50, 97},
        {&kGbkCodeRange, 0xFEFE, 128, 190},
        {&kGb2312CodeRange, 'A', 0, 65},  {&kGb2312CodeRange, 200, 2, 12},
        {&kGb2312CodeRange, 0xA1A1, 4, 0}, {&kGb2312CodeRange, 0xB0A1, 19, 0},
        {&kGb2312CodeRange, 0xFEFE, 97, 93},
    };
    for (const auto& c : cases) {
        // Starts at -1, which is no cell, so an output left unwritten fails the comparison.
        int row = -1;
        int column = -1;
        ASSERT_TRUE(GlyphCellOf(*c.range, c.code, &row, &column)) << std::hex << c.code;
        EXPECT_EQ(c.row, row) << std::hex << c.code;
        EXPECT_EQ(c.column, column) << std::hex << c.code;
    }
    EXPECT_EQ(191, CellsPerRow(kGbkCodeRange));
    EXPECT_EQ(94, CellsPerRow(kGb2312CodeRange));
    // One more than the row of 0xFEFE, the last code: 128 + 1 here and 97 + 1 for GB2312.
    EXPECT_EQ(129, CellRowCount(kGbkCodeRange));
    EXPECT_EQ(98, CellRowCount(kGb2312CodeRange));

    int row = 0;
    int column = 0;
    // In turn: a lead byte below 0x81, a trail below 0x40, a trail above 0xFE, a lead above 0xFE,
    // a code wider than two bytes and a negative one.
    for (int outside : {0x8040, 0xB03F, 0xB0FF, 0xFF40, 0x10000, -1})
        EXPECT_FALSE(GlyphCellOf(kGbkCodeRange, outside, &row, &column)) << std::hex << outside;
    // 0x8140 is the first pair of GBK but lies before GB2312, whose lead and trail bytes both
    // start at 0xA1.
    for (int outside : {0x8140, 0xA1A0})
        EXPECT_FALSE(GlyphCellOf(kGb2312CodeRange, outside, &row, &column)) << std::hex << outside;
}

TEST(FontTable, TenRowsAndTheZeroRow)
{
    // The array is sized by kFontTableRows, so if that constant grows without new rows here, the
    // extra rows are zeroed and fail against real entries.
    const struct {
        const char* file;
        int cell;
        const CodeRange* range;
    } rows[kFontTableRows] = {
        {"resbin\\GBK12.bmp", 12, &kGbkCodeRange},   {"resbin\\GBK16.bmp", 16, &kGbkCodeRange},
        {"resbin\\GBK24.bmp", 24, &kGbkCodeRange},   {"resbin\\GBK12Y.bmp", 12, &kGbkCodeRange},
        {"resbin\\GBK16Y.bmp", 16, &kGbkCodeRange},  {"resbin\\GBK24Y.bmp", 24, &kGbkCodeRange},
        {"resbin\\HZK12.bmp", 12, &kGb2312CodeRange}, {"resbin\\HZK16.bmp", 16, &kGb2312CodeRange},
        {"resbin\\HZK24.bmp", 24, &kGb2312CodeRange}, {"HZK24S.bmp", 24, &kGb2312CodeRange},
    };
    for (int i = 0; i < kFontTableRows; ++i) {
        EXPECT_STREQ(rows[i].file, kFontTable[i].pszAtlasFile) << "row " << i;
        EXPECT_EQ(rows[i].cell, kFontTable[i].nCellSize) << "row " << i;
        // Compares addresses: a row must point at the shared range object itself, not at an equal
        // copy.
        EXPECT_EQ(rows[i].range, kFontTable[i].pCodeRange) << "row " << i;
    }
    // The table holds one entry more than kFontTableRows, so a walk over it can also stop at the
    // null file name.
    EXPECT_EQ(nullptr, kFontTable[kFontTableRows].pszAtlasFile);
    EXPECT_EQ(0, kFontTable[kFontTableRows].nCellSize);
    EXPECT_EQ(nullptr, kFontTable[kFontTableRows].pCodeRange);
    EXPECT_EQ(0x86, kGbkCodeRange.nFirst);
    EXPECT_EQ(0x86, kGb2312CodeRange.nFirst);
}

// --- advance ------------------------------------------------------------------------------------

TEST(GlyphAdvance, TheScaledCellTruncated)
{
    // At cell 12 some scales round down when stored as a float. 5 / 12 becomes slightly less than
    // 5 / 12, the product with 12 falls just below 5, and truncation gives 4. 13 / 12 rounds up
    // and keeps 13. At cell 16 the factor 0.0625 is a power of two, so each scale is exact and the
    // advance equals the size.
    const struct {
        int cell;
        int size;
        int advance;
    } cases[] = {
        {12, 5, 4},   {12, 7, 6},   {12, 10, 9},  {12, 14, 13}, {12, 12, 12},
        {12, 6, 6},   {12, 1, 1},   {12, 11, 11}, {12, 13, 13}, {12, 15, 15},
        {16, 16, 16}, {16, 20, 20}, {16, 17, 17}, {16, 33, 33}, {16, 255, 255},
    };
    for (const auto& c : cases) {
        const float scale = c.cell == 12 ? static_cast<float>(c.size / 12.0)
                                         : static_cast<float>(c.size * 0.0625);
        EXPECT_EQ(c.advance, GlyphAdvance(c.cell, scale)) << "size " << c.size;
    }
    EXPECT_EQ(0, GlyphAdvance(12, 0.0f));
    // The sign of the scale is kept: 12 * -0.5 = -6.
    EXPECT_EQ(-6, GlyphAdvance(12, -0.5f));
    // The product does not fit an int, and converting such a float directly is undefined in C++,
    // so the advance must be limited to the largest int.
    EXPECT_EQ(0x7FFFFFFF, GlyphAdvance(12, 1e30f));
    EXPECT_EQ(0, GlyphAdvance(12, 1e-30f));
}

TEST(GlyphAdvance, ExactUnderSinglePrecisionControl)
{
    // Direct3D lowers the x87 precision of a thread whose device it makes; the advance must
    // not change with it.
    const unsigned int saved = _controlfp(0, 0);
    // With a 24-bit mantissa the product for size 5, which lies 2^-23 below 5, would round up to 5
    // and the advance would become 5 instead of 4.
    _controlfp(_PC_24, _MCW_PC);
    const float scale = static_cast<float>(5 / 12.0);
    const int advance = GlyphAdvance(12, scale);
    // Restored before the check, so that neither the comparison nor any later test on this thread
    // runs at the lowered precision.
    _controlfp(saved, _MCW_PC);
    EXPECT_EQ(4, advance);
}

// --- wrapping and measuring ---------------------------------------------------------------------

class TextWrapTest : public ::testing::Test {
protected:
    // gtest builds a new fixture, and so a new display, for each test. The wrapped lines are not
    // tied to it: WrapLines() reads them without a display.
    CDisplayD3D9 display;

    std::vector<std::string> Wrap(const std::string& text, int maxWidth, int size, int spacing,
                                  int* height)
    {
        *height = display.WrapText(text.c_str(), maxWidth, size, spacing);
        return WrapLines();
    }
};

TEST_F(TextWrapTest, WrapTable)
{
    const std::string zhong = "\xD6\xD0";
    // A line takes maxWidth / (size / 2) bytes, both divisions in whole numbers: 60 / 6 = 10. "ab"
    // and four pairs fill the 10; "a" and four pairs make 9, and a fifth pair would make 11, so it
    // moves down. The height is lines * size + (lines - 1) * spacing: 3 * 12 + 2 * 4 = 44, and no
    // line at spacing 4 gives -4. At size 1 the half width is 0 and cannot divide, so only
    // newlines break the text.
    const struct {
        std::string text;
        int maxWidth;
        int size;
        int spacing;
        std::vector<std::string> lines;
        int height;
        const char* what;
    } cases[] = {
        {"", 60, 12, 4, {}, -4, "empty: -spacing, no line"},
        {"abcdefghijkl", 60, 12, 0, {"abcdefghij", "kl"}, 24, "a budget of 10 bytes"},
        {"ab" + zhong + zhong + zhong + zhong + zhong, 60, 12, 0,
         {"ab" + zhong + zhong + zhong + zhong, zhong}, 24, "double-byte never split"},
        {"a" + zhong + zhong + zhong + zhong + zhong, 60, 12, 0,
         {"a" + zhong + zhong + zhong + zhong, zhong}, 24, "nine bytes and a pair"},
        {"one\ntwo\nsix", 600, 12, 4, {"one", "two", "six"}, 44, "three lines, spacing 4"},
        {"a\n\nb", 600, 12, 0, {"a", "", "b"}, 36, "a double newline keeps an empty line"},
        {"a\n", 600, 12, 0, {"a"}, 12, "a trailing newline adds no line"},
        {"\n", 600, 12, 0, {""}, 12, "a lone newline is one empty line"},
        {"\xB0\x7F" "abc", 12, 12, 0, {"\xB0\x7F", "ab", "c"}, 36,
         "an invalid trail byte is a character of its own"},
        {"a\xB0\x7F", 12, 12, 0, {"a\xB0", "\x7F"}, 24,
         "a lead byte before an invalid trail byte stands alone"},
        {"x\xB0", 12, 12, 0, {"x\xB0"}, 12, "a lead byte at the end counts one byte"},
        {"abcdef", 5, 12, 0, {"abcdef"}, 0, "a budget below 2 wraps nothing"},
        {"abc", 60, 0, 0, {"abcdef"}, 0, "size 0 wraps nothing"},
        {"abc", 60, -12, 0, {"abcdef"}, 0, "a negative size wraps nothing"},
        {"abcdef", -60, 12, 0, {"abcdef"}, 0, "a negative width wraps nothing"},
        {"abcdef", 3, 1, 2, {"abcdef"}, 1, "size 1: no half width, one line"},
        {"ab\ncd", 0, 1, 0, {"ab", "cd"}, 2, "size 1 still breaks at newlines"},
    };
    for (const auto& c : cases) {
        // A wrap that does nothing leaves the lines of the wrap before it.
        display.WrapText("abcdef", 6000, 12, 0);
        int height = 0;
        EXPECT_EQ(c.lines, Wrap(c.text, c.maxWidth, c.size, c.spacing, &height)) << c.what;
        EXPECT_EQ(c.height, height) << c.what;
    }
    // A null text wraps as the empty one.
    EXPECT_EQ(-7, display.WrapText(nullptr, 60, 12, 7));
    // Unlike a wrap that is refused, an empty text does replace the lines of the wrap before it,
    // with none.
    EXPECT_TRUE(WrapLines().empty());
}

TEST_F(TextWrapTest, ABudgetBelowTwoBytesWrapsNothing)
{
    // A line must hold a double-byte character: below two bytes the wrap gives 0 and keeps the
    // lines of the wrap before it.
    const struct {
        int maxWidth;
        int size;
        int budget;
    } cases[] = {
        {5, 12, 0}, {6, 12, 1}, {11, 12, 1}, {1, 2, 1}, {1, 3, 1}, {7, 14, 1}, {12, 12, 2},
        {2, 2, 2},  {2, 3, 2},
    };
    for (const auto& c : cases) {
        display.WrapText("abcdef", 6000, 12, 0);
        // Starts at a value no case expects, so the 0 of a refused wrap is seen to be written.
        int height = -1;
        const std::vector<std::string> lines = Wrap("abc", c.maxWidth, c.size, 0, &height);
        const std::vector<std::string> expected =
            c.budget < 2 ? std::vector<std::string>{"abcdef"} : std::vector<std::string>{"ab", "c"};
        EXPECT_EQ(expected, lines) << c.maxWidth << " at size " << c.size;
        EXPECT_EQ(c.budget < 2 ? 0 : 2 * c.size, height) << c.maxWidth << " at size " << c.size;
    }
}

TEST_F(TextWrapTest, LinesStayInsideTheLineBuffer)
{
    int height = 0;
    const std::string huge(25000, 'a');
    // At size 2 the half width is 1, so the budget is INT_MAX bytes and only kMaxWrapLineBytes can
    // break the line.
    std::vector<std::string> lines = Wrap(huge, INT_MAX, 2, 0, &height);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(static_cast<size_t>(kMaxWrapLineBytes), lines[0].size());
    EXPECT_EQ(static_cast<size_t>(kMaxWrapLineBytes), lines[1].size());
    EXPECT_EQ(25000u - 2 * kMaxWrapLineBytes, lines[2].size());
    EXPECT_EQ(6, height);

    // Pairs at the limit move whole to the next line.
    std::string pairs;
    for (int i = 0; i < 6000; ++i)
        pairs += "\xD6\xD0";
    // Size 1 has no width budget at all, yet the buffer limit still holds. The x and 4,999 pairs
    // make 9,999 bytes; one more pair would make 10,001.
    lines = Wrap("x" + pairs, INT_MAX, 1, 0, &height);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(9999u, lines[0].size());
    EXPECT_EQ(12001u - 9999u, lines[1].size());
    // The second line starts on a lead byte, so the pairs have not slipped out of step at the
    // break.
    EXPECT_EQ(std::string("\xD6\xD0"), lines[1].substr(0, 2));

    // Heights that would overflow an int saturate.
    EXPECT_EQ(INT_MAX, display.WrapText("a\nb\nc", INT_MAX, INT_MAX, 0));
}

TEST_F(TextWrapTest, Measure)
{
    const struct {
        const char* text;
        int size;
        int spacing;
        int width;
        int height;
    } cases[] = {
        {"abc", 12, 0, 18, 12},
        {"ab\nlonger\nc", 12, 2, 36, 40},
        {"\xD6\xD0\xCE\xC4", 16, 0, 32, 16},
        {"abc", 13, 0, 19, 13},
        {"", 12, 3, 0, -3},
        {"abc", 0, 0, 0, 0},
        {"abc", -4, 0, 0, 0},
        {"abc", 1, 0, 1, 1},
    };
    for (const auto& c : cases) {
        int width = -1;
        int height = -1;
        // The width comes back twice, as the result and through the pointer, and both must agree.
        EXPECT_EQ(c.width, display.MeasureText(c.text, c.size, c.spacing, &width, &height))
            << c.text << " at " << c.size;
        EXPECT_EQ(c.width, width) << c.text << " at " << c.size;
        EXPECT_EQ(c.height, height) << c.text << " at " << c.size;
    }
    int width = -1;
    int height = -1;
    display.MeasureText(nullptr, 12, 5, &width, &height);
    EXPECT_EQ(0, width);
    EXPECT_EQ(-5, height);
    // Either output pointer may be null; the width is still returned.
    EXPECT_EQ(18, display.MeasureText("abc", 12, 0, nullptr, nullptr));
    // 9,999 bytes is the measuring wrap's budget at size 2: a longer line breaks there.
    display.MeasureText(std::string(10005, 'a').c_str(), 2, 0, &width, &height);
    EXPECT_EQ(9999, width);
    EXPECT_EQ(4, height);
    // Measuring wraps at the width 9,999: at size 4 that is 4,999 bytes a line.
    display.MeasureText(std::string(5000, 'a').c_str(), 4, 0, &width, &height);
    // 4,999 * 4 / 2 = 9,998, and the one byte left over makes the second line of the height 2 * 4.
    EXPECT_EQ(9998, width);
    EXPECT_EQ(8, height);
}

// --- text boxes ---------------------------------------------------------------------------------

TEST(TextBoxPlacement, VisibleLinesAndVerticalStart)
{
    // Each line is counted with its spacing, and the box gains one spacing to match the last one.
    // (30 + 4) / (12 + 4) gives 2 visible lines, never more than there are. The leftover 34 - 2 *
    // 16 = 2 goes above the block for the bottom flag and half of it for the middle flag, which
    // wins when both are set. A line step of 0 or less, as with spacing -12 or -20, shows nothing
    // and starts at 0.
    const struct {
        int lines;
        int height;
        int size;
        int spacing;
        unsigned flags;
        int visible;
        int start;
    } cases[] = {
        {5, 30, 12, 4, 0, 2, 0},
        {5, 30, 12, 4, kTextMiddle, 2, 1},
        {5, 30, 12, 4, kTextBottom, 2, 2},
        {5, 30, 12, 4, kTextMiddle | kTextBottom, 2, 1},
        {1, 30, 12, 4, kTextMiddle, 1, 9},
        {1, 30, 12, 4, kTextBottom, 1, 18},
        {0, 30, 12, 4, kTextBottom, 0, 34},
        {3, 100, 10, 0, 0, 3, 0},
        {3, 5, 10, 0, 0, 0, 0},
        {3, -20, 10, 0, kTextBottom, 0, -20},
        {3, 30, 12, -12, 0, 0, 0},
        {3, 30, 12, -20, kTextBottom, 0, 0},
    };
    for (const auto& c : cases) {
        const TextBoxPlacement p = PlaceTextBox(c.lines, c.height, c.size, c.spacing, c.flags);
        EXPECT_EQ(c.visible, p.visible) << c.lines << " lines in " << c.height;
        EXPECT_EQ(c.start, p.start) << c.lines << " lines in " << c.height << " flags " << c.flags;
    }
    const TextBoxPlacement p = PlaceTextBox(5, 30, 12, 4, kTextMiddle);
    EXPECT_EQ(1, TextBoxLineTop(p, 0));
    // The first top plus one line step: 1 + (12 + 4).
    EXPECT_EQ(17, TextBoxLineTop(p, 1));
    // A line is shown only when it fits whole: 17 + 12 = 29 is within 30, 19 + 12 = 31 is not, and
    // a negative top is cut off above.
    EXPECT_TRUE(TextBoxLineShown(17, 12, 30));
    EXPECT_FALSE(TextBoxLineShown(19, 12, 30));
    EXPECT_FALSE(TextBoxLineShown(-1, 12, 30));
}

TEST(TextBoxPlacement, AMiddleBlockLeavesTheSmallerHalfOfAnOddLeftoverAbove)
{
    const struct {
        int lines;
        int height;
        int size;
        int spacing;
        int visible;
        int start;
    } cases[] = {
        {5, 31, 12, 4, 2, 1},   // (35 - 32) / 2
        {1, 31, 12, 4, 1, 9},   // (35 - 16) / 2
        {2, 27, 12, 0, 2, 1},   // (27 - 24) / 2
        {1, 13, 12, 0, 1, 0},   // (13 - 12) / 2
        {3, 99, 16, 5, 3, 20},   // (104 - 63) / 2
    };
    for (const auto& c : cases) {
        const TextBoxPlacement p = PlaceTextBox(c.lines, c.height, c.size, c.spacing, kTextMiddle);
        EXPECT_EQ(c.visible, p.visible) << c.lines << " lines in " << c.height;
        EXPECT_EQ(c.start, p.start) << c.lines << " lines in " << c.height;
    }
}

TEST(TextBoxPlacement, LeftOffsets)
{
    const struct {
        int width;
        int size;
        int bytes;
        unsigned flags;
        int left;
    } cases[] = {
        {100, 12, 4, 0, 0},
        {100, 12, 4, kTextCentre, 38},
        {100, 12, 4, kTextRight, 76},
        {100, 12, 4, kTextCentre | kTextRight, 38},
        {100, 13, 4, kTextRight, 76},
        {10, 12, 4, kTextCentre, -7},
        {10, 12, 4, kTextRight, -14},
        {100, 12, 0, kTextCentre, 50},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.left, TextBoxLineLeft(c.width, c.size, c.bytes, c.flags))
            << c.width << " " << c.size << " " << c.bytes << " " << c.flags;
}

// --- markup -------------------------------------------------------------------------------------

struct Tag {
    // Index in the stripped text before which the tag takes effect, counted in bytes for narrow
    // text and in wchar_t units for wide text.
    int position;
    // The character after ~C or ~F less '0'; a font tag also has the bit 0x100 set.
    int value;
    // Needed by EXPECT_EQ to compare whole vectors of tags.
    bool operator==(const Tag& o) const { return position == o.position && value == o.value; }
};
std::ostream& operator<<(std::ostream& os, const Tag& t)
{
    // Returns the stream to decimal, since std::hex would otherwise stay in force for whatever is
    // printed next.
    return os << "{" << t.position << ", 0x" << std::hex << t.value << std::dec << "}";
}

// Copies the tag tables left by the latest parse. They are shared by all displays and refilled by
// the next strip, so this must be called before another one.
std::vector<Tag> Tags()
{
    std::vector<Tag> out;
    for (int i = 0; i < s_nTagCount; ++i)
        out.push_back({s_TagPositions[i], s_TagValues[i]});
    EXPECT_EQ(-1, s_TagPositions[s_nTagCount]) << "the end mark follows the last tag";
    return out;
}

TEST(TextMarkup, StripTable)
{
    CDisplayD3D9 display;
    // In the first row ~C2 gives {0, 2}, the doubled tilde becomes the one at index 3, and ~F1
    // lands at index 4 with 1 | 0x100. For ~F followed by B0 the signed byte is -80, so the value
    // is -128; bit 0x100 is already set in it, and the value stays negative.
    const struct {
        std::string in;
        std::string out;
        std::vector<Tag> tags;
        const char* what;
    } cases[] = {
        {"~C2red~~~F1x", "red~x", {{0, 2}, {4, 0x101}}, "the documented case"},
        {"plain", "plain", {}, "no markup"},
        {"~C1~C2ab", "ab", {{0, 1}, {0, 2}}, "two tags at one place"},
        {"a~C9", "a", {{1, 9}}, "a tag at the end"},
        {"a~", "a~", {}, "a trailing tilde"},
        {"a~C", "a~C", {}, "a colour sequence cut off"},
        {"a~F", "a~F", {}, "a font sequence cut off"},
        {"~x~", "~x~", {}, "a tilde before another byte"},
        {"~~C1", "~C1", {}, "an escaped tilde is no tag"},
        {"~Ca", "", {{0, 'a' - '0'}}, "a letter is a value past the digits"},
        {"~C\xFF" "b", "b", {{0, -49}}, "the character is a signed byte"},
        {"~F\xB0", "", {{0, -48 - 80}}, "a negative font value keeps its sign"},
        {"~FA", "", {{0, 0x111}}, "a letter font value"},
        {"\xB0\xA1~C3\xD6\xD0", "\xB0\xA1\xD6\xD0", {{2, 3}}, "positions count bytes"},
    };
    for (const auto& c : cases) {
        char out[256] = {};
        display.StripMarkup(c.in.c_str(), out);
        EXPECT_EQ(c.out, std::string(out)) << c.what;
        EXPECT_EQ(c.tags, Tags()) << c.what;
        EXPECT_EQ(0, s_nTagColor);
    }
}

TEST(TextMarkup, WideStrip)
{
    CDisplayD3D9 display;
    wchar_t out[64] = {};
    display.StripMarkupW(L"~C2\x7EA2~~~F1\x4E2D~", out);
    EXPECT_EQ(std::wstring(L"\x7EA2~\x4E2D~"), std::wstring(out));
    // The second tag is at 2 because the Chinese character counts as one unit here, not as two
    // bytes.
    EXPECT_EQ((std::vector<Tag>{{0, 2}, {2, 0x101}}), Tags());
    display.StripMarkupW(L"~C\x4E2D", out);
    EXPECT_EQ(std::wstring(L""), std::wstring(out));
    // The wide character is used at its full value and is not cut to a byte before '0' is taken
    // off.
    EXPECT_EQ((std::vector<Tag>{{0, 0x4E2D - '0'}}), Tags());
    display.StripMarkupW(nullptr, out);
    // A null text must overwrite the previous result with an empty string.
    EXPECT_EQ(L'\0', out[0]);
    // Nothing is left to compare: the call only has to return without writing through the null
    // output.
    display.StripMarkupW(L"abc", nullptr);
}

TEST(TextMarkup, TablesAndBuffersAreBounded)
{
    // 150 tags: the first 99 are kept, all are stripped.
    std::string many;
    // One x follows each tag, so tag number i stands at position i of the stripped text, which is
    // why entry 98 below holds 98.
    for (int i = 0; i < 150; ++i)
        many += "~C" + std::to_string(i % 10) + "x";
    char out[1024] = {};
    ParseTextTags(many.c_str(), out, sizeof(out));
    EXPECT_EQ(std::string(150, 'x'), std::string(out));
    ASSERT_EQ(kMaxTextTags, s_nTagCount);
    EXPECT_EQ(98, s_TagPositions[98]);
    // The end mark needs a slot of its own after the last tag kept, so a full table has
    // kMaxTextTags + 1 positions.
    EXPECT_EQ(-1, s_TagPositions[kMaxTextTags]);

    // Output past its room is cut, never inside a double-byte character.
    char small[6] = {};
    ParseTextTags("abcdefgh", small, sizeof(small));
    EXPECT_EQ(std::string("abcde"), std::string(small));
    ParseTextTags("abcd\xD6\xD0", small, sizeof(small));
    EXPECT_EQ(std::string("abcd"), std::string(small));
    ParseTextTags("abc\xD6\xD0", small, sizeof(small));
    EXPECT_EQ(std::string("abc\xD6\xD0"), std::string(small));
    ParseTextTags("abcd~~x", small, sizeof(small));
    EXPECT_EQ(std::string("abcd~"), std::string(small));
    ParseTextTags("abc", nullptr, 0);
    EXPECT_EQ(0, s_nTagCount);
}

// --- colours and style ----------------------------------------------------------------------------

TEST(TextColors, TableAndStyle)
{
    CDisplayD3D9 display;
    // A new display starts with white in the whole table; these are both ends of its 100 entries
    // and two between.
    for (int i : {0, 1, 50, 99})
        EXPECT_EQ(0xFFFFFFFFu, display.GetTextColor(i)) << i;
    // Setting a colour returns the one it replaces, so each line here depends on the one before.
    EXPECT_EQ(0xFFFFFFFFu, display.SetTextColor(7, 0xFF112233));
    EXPECT_EQ(0xFF112233u, display.SetTextColor(7, 0xFF445566));
    EXPECT_EQ(0xFF445566u, display.GetTextColor(7));
    EXPECT_EQ(0xFFFFFFFFu, display.GetTextColor(8));
    // Indices past the table store nothing and read as 0.
    for (int i : {-1, 100, 1000, INT_MIN}) {
        // The 0 cannot be mistaken for an untouched entry, which reads as white.
        EXPECT_EQ(0u, display.SetTextColor(i, 0xFF000000)) << i;
        EXPECT_EQ(0u, display.GetTextColor(i)) << i;
    }
    // Each call returns the style set by the call before it, starting from 0 on a new display. The
    // order of the four lines matters.
    EXPECT_EQ(0, display.SetFontStyle(1));
    EXPECT_EQ(1, display.SetFontStyle(2));
    EXPECT_EQ(2, display.SetFontStyle(7));
    EXPECT_EQ(7, display.SetFontStyle(0));
}

// --- wide text ------------------------------------------------------------------------------------

TEST(WideToAnsi, ConvertsThroughTheAnsiCodePage)
{
    // Stops the test at once, because under another code page the same characters would convert to
    // other bytes and the later checks would say nothing about the conversion.
    ASSERT_EQ(936u, GetACP()) << "the text tests run with a Chinese locale (LC_ALL=zh_CN.UTF-8)";
    // A non-null start value shows that a null text really sets the output to null.
    char* out = reinterpret_cast<char*>(1);
    EXPECT_EQ(S_OK, WideToAnsiAlloc(nullptr, &out));
    EXPECT_EQ(nullptr, out);

    ASSERT_EQ(S_OK, WideToAnsiAlloc(L"\x4E2D\x6587" L"A", &out));
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(std::string("\xD6\xD0\xCE\xC4" "A"), std::string(out));
    // Three characters give 2 * 3 + 2 = 8 bytes. Code page 936 needs at most two bytes a
    // character, so the size suits any mix; this text uses five and a closing 0.
    EXPECT_EQ(8u, LocalSize(out)) << "2 x length + 2 bytes";
    // The buffer belongs to the caller and comes from the local heap, so LocalFree must release
    // it.
    LocalFree(out);

    // An empty text is not treated like a null one: it yields an allocated empty string, which
    // must be freed too.
    ASSERT_EQ(S_OK, WideToAnsiAlloc(L"", &out));
    EXPECT_EQ(std::string(), std::string(out));
    LocalFree(out);
    EXPECT_EQ(E_POINTER, WideToAnsiAlloc(L"x", nullptr));
}

TEST(WideToAnsi, WideOperationsMatchTheirNarrowTwins)
{
    CDisplayD3D9 display;
    const int narrow = display.WrapText("\xD6\xD0\xCE\xC4" "abc", 24, 12, 2);
    // Copied before the wide wrap runs, because that one replaces the shared lines. At 24 / 6 = 4
    // bytes a line, the two Chinese characters fill the first line and "abc" the second.
    const std::vector<std::string> narrowLines = WrapLines();
    EXPECT_EQ(narrow, display.WrapTextW(L"\x4E2D\x6587" L"abc", 24, 12, 2));
    EXPECT_EQ(narrowLines, WrapLines());
    int width = 0;
    int height = 0;
    display.MeasureTextW(L"\x4E2D\x6587" L"abc", 12, 0, &width, &height);
    // Counts the converted bytes, not the wide characters: 7 * 12 / 2 = 42, where five characters
    // would give 30.
    EXPECT_EQ(42, width);
    EXPECT_EQ(12, height);
    // A null wide text wraps like an empty one: no line, so minus the spacing.
    EXPECT_EQ(-3, display.WrapTextW(nullptr, 24, 12, 3));
}

} // namespace
