// The macros handed to the compiler for a set of defines.
#include <gtest/gtest.h>

#include <cstring>

#include "effects/shaders/ShaderMacroTable.h"
#include "tests/effects/ShaderTestSupport.h"

using namespace shadertest;

namespace {

// Walks the array up to the entry with a null name, as the compiler does, and not by Count, so
// tests can check the two against each other. A null definition becomes "(null)", since a
// std::string must not be built from a null pointer.
std::vector<std::pair<std::string, std::string>> MacrosOf(const ShaderMacroTable& table)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const D3DXMACRO* m = table.Macros(); m->Name; ++m)
        out.push_back({m->Name, m->Definition ? m->Definition : "(null)"});
    return out;
}

} // namespace

TEST(ShaderMacroTable, NamesAndDecimalValuesInIndexOrderThenTheEndingPair)
{
    auto defines = MakeDefines({{L"BLENDMODE", {0, 15}}, {L"SHIFT", {-8, 7}}, {L"Z", {0, 200000}}});
    defines->SetValue(0, 9);
    defines->SetValue(1, -8);
    defines->SetValue(2, 123456);
    ShaderMacroTable table;
    ASSERT_TRUE(table.Fill(*defines));
    EXPECT_EQ(3, table.Count());
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{
                  {"BLENDMODE", "9"}, {"SHIFT", "-8"}, {"Z", "123456"}}),
              MacrosOf(table));
    // Index 3 is the entry after the three defines; both of its pointers must be null.
    EXPECT_EQ(nullptr, table.Macros()[3].Name);
    EXPECT_EQ(nullptr, table.Macros()[3].Definition);
}

TEST(ShaderMacroTable, RefusedSetsLeaveTheTableEmpty)
{
    struct Case {
        const char* what;
        int count;
        size_t nameLength;
        bool fills;
    };
    // The limits are tried from both sides: 32 and 33 defines, and names of 2046 and 2047
    // characters.
    const Case cases[] = {
        {"no defines", 0, 1, true},
        {"32 defines", 32, 4, true},
        {"33 defines", 33, 4, false},
        {"a name that just converts", 1, 2046, true},
        {"a name too long to convert", 1, 2047, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::wstring, std::pair<int, int>>> list;
        // The modulo keeps the number to one digit, so each name has exactly nameLength
        // characters. With 32 defines the names repeat after ten, as NNN0 to NNN9, and the set is
        // still accepted.
        for (int i = 0; i < c.count; ++i)
            list.push_back({std::wstring(c.nameLength - 1, L'N') + std::to_wstring(i % 10),
                            {0, 1}});
        auto defines = MakeDefines(list);
        ShaderMacroTable table;
        // A table filled before keeps nothing of it when the next fill is refused.
        auto earlier = MakeDefines({{L"EARLIER", {0, 1}}});
        ASSERT_TRUE(table.Fill(*earlier));
        EXPECT_EQ(c.fills, table.Fill(*defines));
        EXPECT_EQ(c.fills ? c.count : 0, table.Count());
        // For a refused set this means that the ending pair comes first, so no macro of the
        // earlier fill can be reached.
        EXPECT_EQ(static_cast<size_t>(c.fills ? c.count : 0), MacrosOf(table).size());
        if (c.fills && c.count > 0) {
            // The full length shows that the name was not cut short.
            EXPECT_EQ(c.nameLength, std::strlen(table.Macros()[0].Name));
        }
    }
}
