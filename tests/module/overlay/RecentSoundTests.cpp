// The list of recently played sounds, the case-blind prefix comparison and the unbounded wide
// formatter behind it.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "module/RecentSounds.h"
#include "module/VelumbraModule.h"
#include "module/WideFormat.h"

namespace {

using Sounds = std::deque<std::wstring>;

// The tests feed names to RecordRecentSound, directly or through the module's interface, and
// compare the resulting deque, whose newest entry is at the back. A name that matches the newest
// entry replaces it and carries a count in brackets; a different name is appended, up to 25
// entries. The last two tests check the prefix comparison and the formatter on their own. Play
// starts from an empty deque on each call and passes null names on, so the table can include them.
Sounds Play(const std::vector<const wchar_t*>& names)
{
    Sounds sounds;
    for (const wchar_t* name : names)
        RecordRecentSound(sounds, name);
    return sounds;
}

} // namespace

TEST(RecentSounds, RepeatsOfTheNewestSoundAreCounted)
{
    struct Case {
        const char* what;
        std::vector<const wchar_t*> played;
        Sounds expected;
    };
    // The first row runs "a", "a[1]", "A[2]", then "b" as a new entry: the latest spelling wins
    // and the count goes up by one. In the "x[y]" rows the bracket text is no number, so each
    // repeat starts from 0 again and the third play still ends at [1]. The last row starts at the
    // largest int, where adding one would overflow.
    const Case cases[] = {
        {"a, a, A, b", {L"a", L"a", L"A", L"b"}, {L"A[2]", L"b"}},
        {"a prefix repeats", {L"ab", L"abc"}, {L"abc[1]"}},
        {"the shorter name repeats as well", {L"abc", L"AB"}, {L"AB[1]"}},
        {"only the newest entry counts", {L"a", L"b", L"a"}, {L"a", L"b", L"a"}},
        {"brackets that hold no number count as 0", {L"x[y]", L"x[y]"}, {L"x[y][1]"}},
        {"and keep counting as 0", {L"x[y]", L"x[y]", L"x[y]"}, {L"x[y][1]"}},
        {"a bracket never closed", {L"x[", L"x["}, {L"x[[1]"}},
        {"null is ignored", {L"a", nullptr, L"a"}, {L"a[1]"}},
        {"a name is never a format", {L"%s%n%d", L"%s%n%d", L"%s%n%d"}, {L"%s%n%d[2]"}},
        {"case beyond ASCII", {L"\u00C4ra", L"\u00E4RA"}, {L"\u00E4RA[1]"}},
        {"the largest count stays the largest", {L"x[2147483647]", L"x"}, {L"x[2147483647]"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Play(c.played)) << c.what;
}

TEST(RecentSounds, TheListKeepsTheNewestTwentyFive)
{
    Sounds sounds;
    std::vector<std::wstring> names;
    // Neighbouring names must not be prefixes of each other, or a play would count as a repeat and
    // the list would not grow. "sound9_" and "sound10_" already differ at the sixth character.
    for (int i = 0; i < 26; ++i)
        names.push_back(L"sound" + std::to_wstring(i) + L"_");
    for (int i = 0; i < 25; ++i)
        RecordRecentSound(sounds, names[i].c_str());
    // A full list of 25 has lost nothing yet; the next new name pushes out the front entry.
    ASSERT_EQ(25u, sounds.size());
    EXPECT_EQ(names[0], sounds.front());
    RecordRecentSound(sounds, names[25].c_str());
    ASSERT_EQ(25u, sounds.size());
    EXPECT_EQ(names[1], sounds.front()) << "the oldest went";
    EXPECT_EQ(names[25], sounds.back());
    // A repeat replaces the newest entry and removes nothing.
    RecordRecentSound(sounds, names[25].c_str());
    EXPECT_EQ(25u, sounds.size());
    EXPECT_EQ(names[1], sounds.front());
    EXPECT_EQ(names[25] + L"[1]", sounds.back());
}

TEST(RecentSounds, TheModuleObjectRecordsThroughItsInterface)
{
    CVelumbraModuleImpl module;
    // Sounds go in through the interface pointer and are read back from the object, which shows
    // that both reach the same list.
    IVelumbraModule* host = &module;
    host->AddRecentSound(L"step");
    host->AddRecentSound(L"STEP");
    host->AddRecentSound(nullptr);
    host->AddRecentSound(L"door");
    EXPECT_EQ((Sounds{L"STEP[1]", L"door"}), module.GetRecentSounds());
}

TEST(WideText, PrefixEqualsNoCaseComparesOverTheShorterLength)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool equal;
    };
    // An empty or null string has no characters to compare, so it equals anything. "b" and "abc"
    // differ within the one character compared.
    const Case cases[] = {
        {L"abc", L"ABC", true},  {L"ab", L"ABC", true},   {L"ABC", L"ab", true},
        {L"abc", L"abd", false}, {L"b", L"abc", false},   {L"", L"abc", true},
        {L"abc", L"", true},     {nullptr, L"abc", true}, {L"abc", nullptr, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.equal, PrefixEqualsNoCase(c.a, c.b))
            << (c.a ? c.a : L"(null)") << " / " << (c.b ? c.b : L"(null)");
}

TEST(WideText, FormatWTakesWideStringsAndHasNoLengthLimit)
{
    // The old content shows that the result replaces the string instead of being appended to it.
    std::wstring out = L"old";
    FormatW(out, L"%s[%d]", L"name", 3);
    EXPECT_EQ(L"name[3]", out);

    // The result has 10003 characters, which a formatter with a small fixed buffer would cut.
    const std::wstring longName(10000, L'x');
    FormatW(out, L"%s|%s", longName.c_str(), L"\u58F0\u97F3");
    EXPECT_EQ(longName + L"|\u58F0\u97F3", out);

    // A null format empties the string, even though it still holds the long text from before.
    FormatW(out, nullptr);
    EXPECT_TRUE(out.empty());
}
