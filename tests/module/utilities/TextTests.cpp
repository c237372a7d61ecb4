/*
 * Checks text helpers at their edges: conversions between wide, ANSI and UTF-8 text, byte classes
 * with the name and token functions, and parsers for comma-separated floats. A converted text
 * lives in its function's own buffer and lasts until that function is called again. Conversions
 * report failure with null, the name, token and float functions with false; the parser tests also
 * look at what a failed call leaves in the output.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

#include "module/CharClass.h"
#include "module/FloatParse.h"
#include "module/TextConversion.h"

TEST(Conversion, NullInputGivesNull)
{
    EXPECT_EQ(nullptr, WideToAnsi(nullptr));
    EXPECT_EQ(nullptr, WideToUtf8(nullptr));
    EXPECT_EQ(nullptr, AnsiToWide(nullptr));
    EXPECT_EQ(nullptr, Utf8ToWide(nullptr));
}

TEST(Conversion, RoundTripsShortText)
{
    EXPECT_STREQ("Shaders\\bloom.shp", WideToAnsi(L"Shaders\\bloom.shp"));
    EXPECT_STREQ(L"abc", AnsiToWide("abc"));
    EXPECT_STREQ("\xE4\xB8\xAD", WideToUtf8(L"\u4E2D"));
    EXPECT_STREQ(L"\u4E2D", Utf8ToWide("\xE4\xB8\xAD"));
}

// The limit is 2046 characters without the terminator in both directions, and a longer text gives
// null rather than a shortened copy.
TEST(Conversion, AnsiLimitsAreTheLastLengthThatFitsAndTheFirstThatDoesNot)
{
    std::wstring wide2046(2046, L'x'), wide2047(2047, L'x');
    const char* converted = WideToAnsi(wide2046.c_str());
    ASSERT_NE(nullptr, converted);
    EXPECT_EQ(2046u, std::strlen(converted));
    EXPECT_EQ(nullptr, WideToAnsi(wide2047.c_str()));

    std::string narrow2046(2046, 'y'), narrow2047(2047, 'y');
    const wchar_t* back = AnsiToWide(narrow2046.c_str());
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(2046u, std::wcslen(back));
    EXPECT_EQ(nullptr, AnsiToWide(narrow2047.c_str()));
}

TEST(Conversion, Utf8LimitsCountTheConvertedUnitsWithTheTerminator)
{
    // 4095 bytes with the terminator fit; 4096 do not.
    std::wstring fits(4094, L'a'), tooLong(4095, L'a');
    ASSERT_NE(nullptr, WideToUtf8(fits.c_str()));
    EXPECT_EQ(4094u, std::strlen(WideToUtf8(fits.c_str())));
    EXPECT_EQ(nullptr, WideToUtf8(tooLong.c_str()));
    // Three UTF-8 bytes per character: 1365 characters need 4096 bytes with the terminator.
    std::wstring cjk1364(1364, L'\u4E2D'), cjk1365(1365, L'\u4E2D');
    // 1364 characters take 4092 bytes and 4093 with the terminator, the most such characters that
    // fit.
    EXPECT_NE(nullptr, WideToUtf8(cjk1364.c_str()));
    EXPECT_EQ(nullptr, WideToUtf8(cjk1365.c_str()));

    std::string narrowFits(4094, 'b'), narrowTooLong(4095, 'b');
    ASSERT_NE(nullptr, Utf8ToWide(narrowFits.c_str()));
    EXPECT_EQ(4094u, std::wcslen(Utf8ToWide(narrowFits.c_str())));
    EXPECT_EQ(nullptr, Utf8ToWide(narrowTooLong.c_str()));
}

TEST(Conversion, EachFunctionKeepsItsOwnBuffer)
{
    const char* a = WideToAnsi(L"first");
    const wchar_t* w = AnsiToWide("second");
    EXPECT_STREQ("first", a);
    EXPECT_STREQ(L"second", w);
    WideToAnsi(L"x");
    EXPECT_STREQ("x", a);  // the next call of the same function overwrites its result
}

// A byte's role depends on those before it, so the text is walked from its start: B0 A1 is a pair,
// 41 stands alone, and the last B0 is a lead with no trail behind it. An index below 0 counts as
// single.
TEST(DbcsCharClass, WalksLeadAndTrailBytes)
{
    const char text[] = "\xB0\xA1\x41\xB0";
    EXPECT_EQ(kDbcsLead, GetDbcsCharClass(text, 0));
    EXPECT_EQ(kDbcsTrail, GetDbcsCharClass(text, 1));
    EXPECT_EQ(kDbcsSingle, GetDbcsCharClass(text, 2));
    EXPECT_EQ(kDbcsLead, GetDbcsCharClass(text, 3));
    EXPECT_EQ(kDbcsSingle, GetDbcsCharClass(text, -1));
    EXPECT_TRUE(IsDbcsByte(text, 1));
    EXPECT_TRUE(IsDbcsLeadByte(text, 0));
    EXPECT_TRUE(IsDbcsTrailByte(text, 1));
    EXPECT_FALSE(IsDbcsByte(text, 2));
}

TEST(DbcsCharClass, StopsAtTheTerminator)
{
    // Bytes past the terminator are never read: the buffer continues with lead bytes.
    const char text[] = "A\0\xB0\xA1";
    // The terminator is at index 1, so the walk ends there and even index 1000000 gives single
    // without reading that far.
    EXPECT_EQ(kDbcsSingle, GetDbcsCharClass(text, 2));
    EXPECT_EQ(kDbcsSingle, GetDbcsCharClass(text, 3));
    EXPECT_EQ(kDbcsSingle, GetDbcsCharClass(text, 1000000));
    EXPECT_EQ(kDbcsSingle, GetDbcsCharClass(nullptr, 0));
}

TEST(AsciiClasses, Table)
{
    struct { int c; bool digit, punct, upper, lower, printable, text; } cases[] = {
        {'0', true, false, false, false, true, true},
        {'9', true, false, false, false, true, true},
        {' ', false, true, false, false, true, true},
        {'/', false, true, false, false, true, true},
        {':', false, true, false, false, true, true},
        {'@', false, true, false, false, true, true},
        {'A', false, false, true, false, true, true},
        {'[', false, true, false, false, true, true},
        {'`', false, true, false, false, true, true},
        {'z', false, false, false, true, true, true},
        {'{', false, true, false, false, true, true},
        {'~', false, true, false, false, true, true},
        {0x7F, false, false, false, false, false, false},
        {0x1F, false, false, false, false, false, false},
        {0x00, false, false, false, false, false, false},
        {0x80, false, false, false, false, false, true},
        {0xFE, false, false, false, false, false, true},
    };
    for (auto& t : cases) {
        // Where char is signed, 0x80 and 0xFE become negative here, so the class functions must
        // cope with negative characters. Both count as text though not as printable.
        char c = static_cast<char>(t.c);
        EXPECT_EQ(t.digit, IsAsciiDigit(c)) << t.c;
        EXPECT_EQ(t.punct, IsAsciiPunct(c)) << t.c;
        EXPECT_EQ(t.upper, IsAsciiUpper(c)) << t.c;
        EXPECT_EQ(t.lower, IsAsciiLower(c)) << t.c;
        EXPECT_EQ(t.printable, IsAsciiPrintable(c)) << t.c;
        EXPECT_EQ(t.text, IsTextByte(c)) << t.c;
    }
}

TEST(IsValidName, Table)
{
    // A lead byte needs a trail byte in range: B0 20 and B0 7F fail, while a name that ends after
    // B0 is accepted. Bytes 80 and FF cannot lead a pair.
    struct { const char* text; bool valid; } cases[] = {
        {"a", true},
        {"_", true},
        {"1", true},
        {"", true},
        {"\xD6\xD0\xCE\xC4", true},          // two GBK characters
        {"name_\xB0\xA1x9", true},
        {"\xB0", true},                      // ends right after a lead byte
        {"a-b", false},
        {"a[0]", false},
        {"a b", false},
        {"\xB0\x20", false},                 // trail byte out of range
        {"\xB0\x7F", false},
        {"\xFF", false},
        {"\x80", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.valid, IsValidName(c.text)) << c.text;
    EXPECT_FALSE(IsValidName(nullptr));
}

TEST(CopyToken, BoundsTheCopy)
{
    char destination[kTokenSize];
    EXPECT_TRUE(CopyToken(destination, "short"));
    EXPECT_STREQ("short", destination);
    // Longer than the token buffer: the copy is cut to kTokenSize - 1 characters and terminated,
    // and false tells of the cut. Null gives false and an empty token, so old text does not
    // remain.
    std::string longText(150, 'q');
    EXPECT_FALSE(CopyToken(destination, longText.c_str()));
    EXPECT_EQ(static_cast<size_t>(kTokenSize - 1), std::strlen(destination));
    EXPECT_FALSE(CopyToken(destination, nullptr));
    EXPECT_STREQ("", destination);
}

namespace {

struct Float4Case {
    const char* text;
    bool ok;
    int stored;  // values expected to be stored
    float values[4];
};

} // namespace

TEST(ParseFloat, TwoAndFourFieldTables)
{
    // Empty fields are skipped, not read as 0: 1,,2,3 yields three values and fails, while
    // ,,0.5,0.25,8,16,99 fills four and ignores the 99. Letters read as 0 and still count as a
    // field.
    const Float4Case cases4[] = {
        {"1,2,3,4", true, 4, {1, 2, 3, 4}},
        {"1,,2,3", false, 3, {1, 2, 3, 0}},
        {",,0.5,0.25,8,16,99", true, 4, {0.5f, 0.25f, 8, 16}},
        {"1,2,3", false, 3, {1, 2, 3, 0}},
        {"", false, 0, {0, 0, 0, 0}},
        {"a,b,c,d", true, 4, {0, 0, 0, 0}},
        {"-1.5,2e2,16,7", true, 4, {-1.5f, 200, 16, 7}},
    };
    for (auto& c : cases4) {
        std::string text = c.text;
        // The -9 marks places the parser did not write: for 1,2,3 the first three values are
        // stored though the call fails, and the fourth stays -9.
        float out[4] = {-9, -9, -9, -9};
        EXPECT_EQ(c.ok, ParseFloat4(&text[0], out)) << c.text;
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(i < c.stored ? c.values[i] : -9.0f, out[i]) << c.text << " #" << i;
    }

    std::string three = "3";
    float two[2] = {-9, -9};
    EXPECT_FALSE(ParseFloat2(&three[0], two));
    EXPECT_FLOAT_EQ(3.0f, two[0]);
    EXPECT_FLOAT_EQ(-9.0f, two[1]);

    std::string pair = "640,480";
    EXPECT_TRUE(ParseFloat2(&pair[0], two));
    EXPECT_FLOAT_EQ(640.0f, two[0]);
    EXPECT_FLOAT_EQ(480.0f, two[1]);
    EXPECT_FALSE(ParseFloat2(nullptr, two));
}

TEST(ParseFloat, OverLongFieldsAreRefusedNotOverflowed)
{
    std::string field99(99, '1'), field100(100, '1');
    float out[2] = {0, 0};
    std::string fits = "2," + field99;
    EXPECT_TRUE(ParseFloat2(&fits[0], out));
    // A field holds at most 99 characters. Here the second has 100, so parsing stops with the 2
    // stored, and the 3 after it does not move into the empty place.
    std::string tooLong = "2," + field100 + ",3";
    out[1] = -9;
    EXPECT_FALSE(ParseFloat2(&tooLong[0], out));
    EXPECT_FLOAT_EQ(2.0f, out[0]);
    EXPECT_FLOAT_EQ(-9.0f, out[1]);
    std::string huge(100000, '7');
    EXPECT_FALSE(ParseFloat2(&huge[0], out));
}

TEST(ParseFloatList, Table)
{
    // Unlike the fixed-size parsers, the list reads an empty field as 0: 1,,3 gives 1, 0, 3, and
    // the comma at the end of 1,2, adds a 0. A field may have up to 19 characters.
    struct { const char* text; bool ok; std::vector<float> values; } cases[] = {
        {"1,2,3", true, {1, 2, 3}},
        {"0.5,0.25", true, {0.5f, 0.25f}},
        {"1,2,", true, {1, 2, 0}},
        {",5", true, {0}},
        {"1,,3", true, {1, 0, 3}},
        {"7", true, {7}},
        {"", false, {}},
        {"1234567890123456789,1", true, {1234567890123456789.0f, 1}},
        {"12345678901234567890,1", false, {}},   // a 20-character field
        {"1,12345678901234567890", false, {}},   // a 20-character last field
    };
    for (auto& c : cases) {
        // The 42 shows that values are appended behind what is there. A failed call adds nothing,
        // so for 1 followed by a 20-character field the 1 is dropped too.
        std::vector<float> out = {42};
        EXPECT_EQ(c.ok, ParseFloatList(c.text, out)) << c.text;
        std::vector<float> expected = {42};
        expected.insert(expected.end(), c.values.begin(), c.values.end());
        EXPECT_EQ(expected, out) << c.text;
    }
    std::vector<float> out;
    EXPECT_FALSE(ParseFloatList(nullptr, out));
    EXPECT_TRUE(out.empty());
}
