// The bit layout of define sets and the variant key that packs their values.
#include <gtest/gtest.h>
#include <climits>
#include <map>
#include <set>
#include <vector>

#include "effects/shaderdata/ShaderDefines.h"

namespace {

struct Range {
    int min;
    int max;
};

void Build(CShaderDefines& defines, const std::vector<Range>& ranges)
{
    defines.Clear();
    wchar_t name[] = L"D0";
    for (const Range& range : ranges) {
        defines.Add(name, range.min, range.max);
        ++name[1];
    }
    defines.Layout();
}

// Every combination of in-range values, in counting order.
template <typename Visit>
void ForEachCombination(CShaderDefines& defines, const std::vector<Range>& ranges, Visit visit)
{
    std::vector<int> values;
    for (const Range& range : ranges)
        values.push_back(range.min);
    for (;;) {
        for (size_t i = 0; i < values.size(); ++i)
            defines.SetValue(static_cast<int>(i), values[i]);
        visit(values);
        size_t i = 0;
        while (i < values.size() && values[i] == ranges[i].max) {
            values[i] = ranges[i].min;
            ++i;
        }
        if (i == values.size())
            return;
        ++values[i];
    }
}

struct LayoutCase {
    Range range;
    int bits;
    int mask;
    int allOnes;   // the value that the define's bits of an all-ones key give it
};

} // namespace

TEST(ShaderDefinesLayoutTest, EachDefineTakesTheFewestBitsThatHoldItsRange)
{
    const LayoutCase cases[] = {
        {{0, 1}, 1, 1, 1},
        {{0, 3}, 2, 3, 3},           // a power of two takes exactly its bits
        {{0, 4}, 3, 7, 7},           // one more takes another bit
        {{0, 15}, 4, 15, 15},        // BLENDMODE
        {{1, 4}, 2, 3, 4},
        {{-2, 2}, 3, 7, 5},
        {{5, 5}, 0, 0, 5},           // one value
        {{3, 1}, 0, 0, 3},           // max below min: no bits, the min alone
        {{INT_MAX, INT_MIN}, 0, 0, INT_MAX},
        {{0, INT_MAX}, 31, INT_MAX, INT_MAX},
        {{INT_MIN, -1}, 31, INT_MAX, -1},
        // The whole key (the range is not computed in int): after the first define's bit it
        // does not fit, so it keeps its starting value.
        {{INT_MIN, INT_MAX}, 32, -1, 0},
    };
    for (const LayoutCase& c : cases) {
        CShaderDefines defines;
        // The next define starts where this one ends.
        Build(defines, {{0, 1}, c.range, {0, 1}});
        int first = 0;
        int last = 0;
        defines.GetRange(1, &first, &last);
        EXPECT_EQ(c.range.min, first);
        EXPECT_EQ(c.range.max, last);
        SCOPED_TRACE(testing::Message() << "range " << c.range.min << ".." << c.range.max);
        // The second define reads its bits of an all-ones key.
        unsigned all = 0xFFFFFFFFu;
        defines.SetFromKey(&all);
        EXPECT_EQ(c.allOnes, defines.GetValue(1));
        EXPECT_EQ(1 + c.bits + 1, defines.GetLayoutBits());
        if (c.bits < 31) {
            // Only the third define's bit set: the second reads its minimum.
            unsigned key = 1u << (1 + c.bits);
            defines.SetFromKey(&key);
            EXPECT_EQ(0, defines.GetValue(0));
            EXPECT_EQ(c.range.min, defines.GetValue(1));
            EXPECT_EQ(1, defines.GetValue(2));
            EXPECT_EQ(key, defines.GetKey());
        }
    }
}

TEST(ShaderDefinesLayoutTest, PacksAndUnpacksTheDocumentedExample)
{
    CShaderDefines defines;
    Build(defines, {{0, 3}, {0, 1}, {0, 4}});
    defines.SetValue(0, 2);
    defines.SetValue(1, 1);
    defines.SetValue(2, 5);
    EXPECT_EQ(46u, defines.GetKey());  // 2 + (1 << 2) + (5 << 3)

    defines.ResetValues();
    EXPECT_EQ(0u, defines.GetKey());
    const unsigned key = 46;
    defines.SetFromKey(&key);
    EXPECT_EQ(2, defines.GetValue(0));
    EXPECT_EQ(1, defines.GetValue(1));
    EXPECT_EQ(5, defines.GetValue(2));
}

TEST(ShaderDefinesLayoutTest, ValuesPackRelativeToTheirMinimum)
{
    // A takes one bit for 1..2. Packed without its minimum, A = 2 set the bit of B, so
    // (A 2, B 0) and (A 2, B 1) shared key 2 and one compiled variant served both.
    CShaderDefines defines;
    Build(defines, {{1, 2}, {0, 1}});
    struct { int a; int b; unsigned key; } expected[] = {
        {1, 0, 0}, {2, 0, 1}, {1, 1, 2}, {2, 1, 3},
    };
    for (const auto& e : expected) {
        defines.SetValue(0, e.a);
        defines.SetValue(1, e.b);
        EXPECT_EQ(e.key, defines.GetKey()) << e.a << "," << e.b;
    }
}

TEST(ShaderDefinesLayoutTest, EveryInRangeCombinationHasItsOwnKeyAndComesBack)
{
    const std::vector<Range> ranges = {{1, 2}, {0, 1}, {-3, 1}, {7, 7}, {10, 14}, {0, 9}};
    CShaderDefines defines;
    Build(defines, ranges);
    std::set<unsigned> keys;
    int combinations = 0;
    ForEachCombination(defines, ranges, [&](const std::vector<int>& values) {
        unsigned key = defines.GetKey();
        keys.insert(key);
        ++combinations;
        defines.ResetValues();
        defines.SetFromKey(&key);
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_EQ(values[i], defines.GetValue(static_cast<int>(i))) << "key " << key;
    });
    EXPECT_EQ(2 * 2 * 5 * 1 * 5 * 10, combinations);
    EXPECT_EQ(static_cast<size_t>(combinations), keys.size());
}

struct StartCase {
    Range range;
    int start;
};

TEST(ShaderDefinesLayoutTest, EveryDefineStartsInsideItsRange)
{
    const StartCase cases[] = {
        {{0, 3}, 0}, {{-3, 1}, 0}, {{1, 2}, 1}, {{-5, -2}, -2}, {{7, 7}, 7}, {{3, 1}, 3},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.range.min << ".." << c.range.max);
        CShaderDefines defines;
        Build(defines, {c.range, {0, 1}});
        EXPECT_EQ(c.start, defines.GetValue(0)) << "after the layout";
        defines.SetValue(0, c.range.max);
        defines.SetValue(1, 1);
        defines.ResetValues();
        EXPECT_EQ(c.start, defines.GetValue(0)) << "after a reset";
        EXPECT_EQ(0, defines.GetValue(1));
    }
}

struct AdmitCase {
    int value;
    int stored;
};

TEST(ShaderDefinesLayoutTest, AValueTheBitsCannotHoldIsBroughtToTheirNearerEnd)
{
    // 1..5 takes 3 bits, which hold 1 to 8.
    const AdmitCase cases[] = {
        {1, 1}, {5, 5}, {8, 8}, {0, 1}, {-7, 1}, {9, 8}, {INT_MAX, 8}, {INT_MIN, 1},
    };
    CShaderDefines defines;
    Build(defines, {{1, 5}, {0, 1}});
    for (const AdmitCase& c : cases) {
        defines.SetValue(0, c.value);
        EXPECT_EQ(c.stored, defines.GetValue(0)) << "set to " << c.value;
        EXPECT_EQ(static_cast<unsigned>(c.stored - 1), defines.GetKey()) << "set to " << c.value;
    }
}

// The values that the defines would be compiled with, by key: one key must never stand for two
// states, and a key must give its state back.
void ExpectOneStatePerKey(CShaderDefines& defines, const std::vector<std::vector<int>>& tries)
{
    std::map<unsigned, std::vector<int>> states;
    for (const std::vector<int>& values : tries) {
        for (size_t i = 0; i < values.size(); ++i)
            defines.SetValue(static_cast<int>(i), values[i]);
        std::vector<int> state;
        for (int i = 0; i < defines.GetCount(); ++i)
            state.push_back(defines.GetValue(i));
        const unsigned key = defines.GetKey();
        auto inserted = states.emplace(key, state);
        EXPECT_EQ(inserted.first->second, state) << "two states share key " << key;
        defines.ResetValues();
        defines.SetFromKey(&key);
        for (int i = 0; i < defines.GetCount(); ++i)
            EXPECT_EQ(state[static_cast<size_t>(i)], defines.GetValue(i)) << "key " << key;
    }
}

TEST(ShaderDefinesLayoutTest, NoTwoStatesShareAKey)
{
    // A in 1..2 starts at 1; with the start at 0, key(A 0) was key(A 2) and one compiled
    // variant served two different macro values.
    CShaderDefines defines;
    Build(defines, {{1, 2}, {0, 1}});
    const unsigned fresh = defines.GetKey();
    defines.SetValue(0, 2);
    EXPECT_NE(fresh, defines.GetKey());

    std::vector<std::vector<int>> tries;
    for (int a : {-1, 0, 1, 2, 3})
        for (int b : {-1, 0, 1, 2})
            tries.push_back({a, b});
    ExpectOneStatePerKey(defines, tries);

    // Defines cut at bit 31 or lying past it, beside ones that fit.
    Build(defines, {{0, (1 << 29) - 1}, {-1, 1}, {0, 7}, {0, 1}});
    ExpectOneStatePerKey(defines, {{0, 0, 0, 0}, {5, -1, 5, 1}, {5, 1, 1, 0}, {5, 1, 4, 1},
                                   {(1 << 29) - 1, 1, 7, 1}, {-1, 2, -1, -1}});
}

TEST(ShaderDefinesLayoutTest, ADefineCutAtBit31IsLeftOutOfTheKey)
{
    // 30 bits, then 3 bits from bit 30: the third would lie at bit 32.
    CShaderDefines defines;
    Build(defines, {{0, (1 << 30) - 1}, {0, 7}});
    EXPECT_EQ(33, defines.GetLayoutBits());
    for (int value : {1, 4, 5, 7}) {
        defines.SetValue(1, value);
        EXPECT_EQ(0, defines.GetValue(1)) << "it keeps its starting value";
        EXPECT_EQ(0u, defines.GetKey());
    }
    const unsigned all = 0xFFFFFFFFu;
    defines.SetFromKey(&all);
    EXPECT_EQ((1 << 30) - 1, defines.GetValue(0));
    EXPECT_EQ(0, defines.GetValue(1));

    // Two bits from bit 30 fit exactly.
    Build(defines, {{0, (1 << 30) - 1}, {0, 3}});
    defines.SetValue(1, 3);
    EXPECT_EQ(3u << 30, defines.GetKey());
    const unsigned key = 2u << 30;
    defines.SetFromKey(&key);
    EXPECT_EQ(2, defines.GetValue(1));
}

TEST(ShaderDefinesLayoutTest, SetFromKeyWithoutAKeyChangesNothing)
{
    CShaderDefines defines;
    Build(defines, {{0, 3}, {1, 2}});
    defines.SetValue(0, 3);
    defines.SetValue(1, 2);
    defines.SetFromKey(nullptr);
    EXPECT_EQ(3, defines.GetValue(0));
    EXPECT_EQ(2, defines.GetValue(1));
}

TEST(ShaderDefinesLayoutTest, DefinesBeyondBit31TakeNoPartInTheKey)
{
    CShaderDefines defines;
    Build(defines, {{0, 255}, {0, 255}, {0, 255}, {0, 255}, {0, 255}});
    EXPECT_EQ(40, defines.GetLayoutBits());
    for (int i = 0; i < 5; ++i)
        defines.SetValue(i, 0xA0 + i);
    EXPECT_EQ(0, defines.GetValue(4)) << "outside the key a define keeps its starting value";
    unsigned key = defines.GetKey();
    EXPECT_EQ(0xA3A2A1A0u, key);
    defines.ResetValues();
    defines.SetFromKey(&key);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0xA0 + i, defines.GetValue(i));
    EXPECT_EQ(0, defines.GetValue(4));

    // Two whole-int ranges: the first fills the key, the second lies beyond it.
    Build(defines, {{INT_MIN, INT_MAX}, {INT_MIN, INT_MAX}});
    EXPECT_EQ(64, defines.GetLayoutBits());
    for (int value : {INT_MIN, -1, 0, 1, INT_MAX}) {
        defines.SetValue(0, value);
        defines.SetValue(1, 12345);
        unsigned k = defines.GetKey();
        EXPECT_EQ(static_cast<unsigned>(value) - static_cast<unsigned>(INT_MIN), k);
        defines.SetFromKey(&k);
        EXPECT_EQ(value, defines.GetValue(0));
        EXPECT_EQ(0, defines.GetValue(1));
    }
}

TEST(ShaderDefinesLayoutTest, IndexMinusOneAndOtherStrayIndicesAreHarmless)
{
    CShaderDefines defines;
    Build(defines, {{0, 3}});
    defines.SetValue(0, 2);
    for (int index : {-1, 1, -7}) {
        EXPECT_STREQ(L"", defines.GetName(index));
        EXPECT_EQ(0, defines.GetValue(index));
        int min = 77;
        int max = 88;
        defines.GetRange(index, &min, &max);
        EXPECT_EQ(77, min);
        EXPECT_EQ(88, max);
        defines.SetValue(index, 3);
    }
    EXPECT_EQ(2, defines.GetValue(0));
    EXPECT_EQ(2u, defines.GetKey());
}

TEST(ShaderDefinesWellKnownTest, BlendModeIsSetOnlyWhereTheSetHasIt)
{
    // Without BLENDMODE no define takes the value, not even the first one.
    CShaderDefines other;
    other.Add(L"LIGHTS", 0, 15);
    other.Add(L"blendmode", 0, 15);   // names are compared exactly
    other.Layout();
    other.SetWellKnownValue(eWellKnownBlendMode, 9);
    EXPECT_EQ(0, other.GetValue(0));
    EXPECT_EQ(0, other.GetValue(1));
    EXPECT_EQ(0u, other.GetKey());
    other.SetWellKnownValue(-1, 9);
    other.SetWellKnownValue(eWellKnownDefineCount, 9);
    EXPECT_EQ(0u, other.GetKey());

    // With it, the value lands in BLENDMODE's own bits wherever it lies.
    CShaderDefines defines;
    defines.Add(L"LIGHTS", 0, 3);
    defines.Add(L"BLENDMODE", 0, 15);
    defines.Layout();
    defines.SetWellKnownValue(eWellKnownBlendMode, 9);
    EXPECT_EQ(0, defines.GetValue(0));
    EXPECT_EQ(9, defines.GetValue(1));
    EXPECT_EQ(9u << 2, defines.GetKey());
}
