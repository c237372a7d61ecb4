// The bit layout of define sets and the variant key that packs their values.
#include <gtest/gtest.h>
#include <climits>
#include <set>
#include <vector>

#include "effects/ShaderDefines.h"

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
};

} // namespace

TEST(ShaderDefinesLayoutTest, EachDefineTakesTheFewestBitsThatHoldItsRange)
{
    const LayoutCase cases[] = {
        {{0, 1}, 1, 1},
        {{0, 3}, 2, 3},           // a power of two takes exactly its bits
        {{0, 4}, 3, 7},           // one more takes another bit
        {{0, 15}, 4, 15},         // BLENDMODE
        {{1, 4}, 2, 3},
        {{-2, 2}, 3, 7},
        {{5, 5}, 0, 0},           // one value
        {{3, 1}, 0, 0},           // max below min
        {{INT_MAX, INT_MIN}, 0, 0},
        {{0, INT_MAX}, 31, INT_MAX},
        {{INT_MIN, -1}, 31, INT_MAX},
        {{INT_MIN, INT_MAX}, 32, -1},  // the whole key; the range is not computed in int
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
        // The second define reads its bits of an all-ones key (those below bit 32).
        unsigned all = 0xFFFFFFFFu;
        defines.SetFromKey(&all);
        unsigned field = (all >> 1) & static_cast<unsigned>(c.mask);
        EXPECT_EQ(static_cast<int>(static_cast<unsigned>(c.range.min) + field), defines.GetValue(1));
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

TEST(ShaderDefinesLayoutTest, AValueBelowItsMinimumStaysInItsOwnBits)
{
    // Every define starts at 0, also one whose range starts at 1.
    CShaderDefines defines;
    Build(defines, {{1, 2}, {0, 1}, {0, 3}});
    defines.SetValue(1, 1);
    unsigned key = defines.GetKey();
    EXPECT_EQ(0u, key & ~7u);  // nothing above the three defines
    defines.SetFromKey(&key);
    EXPECT_EQ(1, defines.GetValue(1));
    EXPECT_EQ(0, defines.GetValue(2));
}

TEST(ShaderDefinesLayoutTest, DefinesBeyondBit31TakeNoPartInTheKey)
{
    CShaderDefines defines;
    Build(defines, {{0, 255}, {0, 255}, {0, 255}, {0, 255}, {0, 255}});
    EXPECT_EQ(40, defines.GetLayoutBits());
    for (int i = 0; i < 5; ++i)
        defines.SetValue(i, 0xA0 + i);
    unsigned key = defines.GetKey();
    EXPECT_EQ(0xA3A2A1A0u, key);
    defines.ResetValues();
    defines.SetFromKey(&key);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0xA0 + i, defines.GetValue(i));
    EXPECT_EQ(0, defines.GetValue(4));  // its minimum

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
        EXPECT_EQ(INT_MIN, defines.GetValue(1));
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
