// Over-long and malformed text through every text operation on the real device: nothing
// crashes, reads or writes past a buffer, or queues more than the text can hold, and the
// frame still draws.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "display/text/TextLayout.h"
#include "display/text/TextMarkup.h"
#include "TextFixture.h"

using namespace texttest;

namespace {

using TextRobustnessTest = TextDisplayTest;

// The texts aim at limits and at early endings: a lead byte or a tilde with nothing after it, tags
// without their argument, and lengths around the 1,199 bytes that rich text keeps. After 1,198
// letters a two-byte pair takes bytes 1,199 and 1,200, so that limit falls between its halves;
// after 1,199 letters it falls just before the pair.
std::vector<std::string> HostileTexts()
{
    std::string pairs;
    for (int i = 0; i < 20000; ++i)
        pairs += "\xD6\xD0";
    std::string allBytes;
    // Starts at 1 because the texts are handed on as c_str(), where a zero byte would end them.
    for (int b = 1; b < 256; ++b)
        allBytes += static_cast<char>(b);
    std::string tags;
    for (int i = 0; i < 5000; ++i)
        tags += "~C" + std::string(1, static_cast<char>('0' + i % 80)) + "~F" +
                std::string(1, static_cast<char>('0' + i % 10));
    std::string newlines(3000, '\n');
    return {
        std::string(100000, 'a'),
        pairs,
        "x" + pairs,
        allBytes + allBytes + allBytes,
        tags,
        tags + std::string(3000, 'z'),
        std::string(40000, '~'),
        std::string(20001, '~') + "C",
        "~",
        "~C",
        "~F",
        "abc~",
        "abc~C",
        "abc~F",
        "~F9~F\xFF~C\xFF~C\x80~Fz~C~",
        "\xB0",
        "ab\xB0",
        "\xFF\xFF\xFF",
        newlines,
        newlines + "a" + newlines,
        std::string(5000, ' '),
        std::string(1199, 'q') + "\xD6\xD0" "tail",
        std::string(1198, 'q') + "\xD6\xD0" "tail",
    };
}

TEST_F(TextRobustnessTest, HostileTextsThroughEveryOperation)
{
    const int sizes[] = {12, 16, 0, -1, 1, 15, 1000, INT_MAX, INT_MIN};
    const int spacings[] = {0, 4, -12, -100, INT_MAX, INT_MIN};
    const int extents[] = {200, 0, -50, INT_MAX, INT_MIN};
    const DWORD flagSets[] = {0, 0x2F, 0xFFFFFFFF};
    for (const std::string& text : HostileTexts()) {
        for (int size : sizes) {
            // Spacing, extent and flags are picked from the text length and the size instead of by
            // further loops. The casts keep the remainder from going negative for sizes such as
            // -1. A one-byte text at size 12 gives 13 % 6 = 1, spacing 4; 1 % 5 = 1, extent 0; and
            // 12 % 3 = 0, no flags.
            const int spacing = spacings[(text.size() + static_cast<unsigned>(size)) % 6];
            const int extent = extents[text.size() % 5];
            const DWORD flags = flagSets[static_cast<unsigned>(size) % 3];
            display->DrawText(10, 10, text.c_str(), kWhite, size, flags);
            display->DrawTextOutlined(10, 10, text.c_str(), kRed, kWhite, size, flags);
            display->DrawTextBox(0, 0, 200, extent, text.c_str(), size, spacing, kWhite, flags);
            display->DrawTextBox(0, 0, extent, 200, text.c_str(), size, spacing, kWhite, flags);
            display->DrawRichTextBox(0, 0, 200, extent, text.c_str(), size, spacing, flags);
            display->DrawRichTextBox(0, 0, extent, 200, text.c_str(), size, spacing, flags);
            display->WrapText(text.c_str(), extent, size, spacing);
            int width = 0;
            int height = 0;
            display->MeasureText(text.c_str(), size, spacing, &width, &height);
            for (const std::string& line : WrapLines())
                ASSERT_LE(line.size(), static_cast<size_t>(kMaxWrapLineBytes));
            ASSERT_LE(s_nTagCount, kMaxTextTags);
            ASSERT_LT(StagedQuads(), 100000 / 4);
            // Clears the staged quads, so the bound above holds for one text at one size and not
            // for a growing sum.
            Drop();
        }
        // Stripping writes at most the text's own bytes and its end.
        std::vector<char> out(text.size() + 1 + 16, '#');
        // The buffer has 16 '#' bytes behind the text's length and its terminator. For the two
        // bytes of "~C" it is 19 long, and bytes 3 to 18 must still be '#'.
        display->StripMarkup(text.c_str(), out.data());
        ASSERT_LE(std::char_traits<char>::length(out.data()), text.size());
        for (size_t i = text.size() + 1; i < out.size(); ++i)
            ASSERT_EQ('#', out[i]) << "written past the end";
    }
    EXPECT_EQ(0, display->SetFontStyle(0)) << "no box left another style behind";
    // The device still draws text after all of it.
    const harness::CpuImage image =
        Frame([&] { display->DrawText(10, 10, "Ok", kWhite, 12, 0); });
    EXPECT_EQ('O', GlyphAt(image, 10, 10).code);
}

TEST_F(TextRobustnessTest, RichTextKeepsTo1199StrippedBytes)
{
    Drop();
    const std::string text = "~C1" + std::string(5000, 'a');
    display->DrawRichTextBox(0, 0, INT_MAX, 20, text.c_str(), 12, 0, 0);
    EXPECT_EQ(254, StagedQuads()) << "one line of 1,199 bytes, drawn as its first 254 codes";
    Drop();
    // At 10 bytes to a line the kept text makes 119 full lines and one of 9. The box is tall
    // enough for all 120, so the count shows the byte limit and not the box's height.
    display->DrawRichTextBox(0, 0, 60, 100000, text.c_str(), 12, 0, 0);
    EXPECT_EQ(1199, StagedQuads()) << "lines of 10 bytes from 1,199 stripped bytes";
    Drop();
}

TEST_F(TextRobustnessTest, StylesWithoutAFontDrawNothing)
{
    for (int style : {3, -1, 100, INT_MIN}) {
        display->SetFontStyle(style);
        display->DrawText(0, 0, "abc", kWhite, 12, 0);
        display->DrawText(0, 0, "abc", kWhite, 20, 0);
        display->DrawTextBox(0, 0, 100, 100, "abc", 12, 0, kWhite, 0);
        EXPECT_EQ(0, StagedQuads()) << "style " << style;
        // With flag 0x20 the small size has its outlined font whatever the style.
        display->DrawText(0, 0, "abc", kWhite, 12, 0x20);
        EXPECT_EQ(3, StagedQuads()) << "style " << style;
        Drop();
    }
    // Puts back style 0, the one the first test expects to find when it ends.
    display->SetFontStyle(0);
}

} // namespace
