#include <gtest/gtest.h>
#include <map>
#include "module/HashKey.h"

TEST(CryptTable, FirstWordIsTheKnownConstant)
{
    EXPECT_EQ(0x55C636E2u, HashCryptTable().Word(0, 0));
}

TEST(HashStringW, KnownValues)
{
    struct { const wchar_t* text; unsigned expected; } cases[] = {
        {L"abc", 0x83CE31FEu},
        {L"", 0x7FED7FEDu},
        {nullptr, 0u},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.expected, HashStringW(c.text, 0)) << (c.text ? "text" : "null");
}

// Types 0 to 4 are accepted; 5 and the largest unsigned value give 0, the same answer as for null
// text.
TEST(HashStringW, TypeSelectsTheRowAndOutOfRangeTypesAreRefused)
{
    unsigned row0 = HashStringW(L"abc", 0);
    for (unsigned type = 1; type < 5; ++type)
        EXPECT_NE(row0, HashStringW(L"abc", type)) << type;
    EXPECT_EQ(0u, HashStringW(L"abc", 5));
    EXPECT_EQ(0u, HashStringW(L"abc", 0xFFFFFFFFu));
}

TEST(HashStringW, WideCharactersHashTheirHighByteToo)
{
    // U+0161 and U+0061 share their low byte.
    EXPECT_NE(HashStringW(L"\u0161", 0), HashStringW(L"a", 0));
}

TEST(HashStringA, MatchesTheWideHashOnlyWhereTheBytesAgree)
{
    EXPECT_EQ(0x7FED7FEDu, HashStringA("", 0));
    EXPECT_NE(HashStringA("abc", 0), HashStringW(L"abc", 0));
    // The wide text abc is six bytes in memory, each letter followed by a zero high byte, so
    // hashing those bytes gives the same value. The length is passed because the text contains
    // zeros.
    EXPECT_EQ(HashStringA(std::string("a\0b\0c\0", 6), 0), HashStringW(L"abc", 0));
    EXPECT_EQ(0u, HashStringA("abc", 7));
}

TEST(CHashKey, ComparesByHashAndKeepsTheText)
{
    const wchar_t* text = L"bloom.eff";
    CHashKey key(text);
    EXPECT_EQ(HashStringW(text, 0), key.GetHash());
    EXPECT_EQ(text, key.GetText());
    EXPECT_TRUE(key.Equals(L"bloom.eff"));
    EXPECT_FALSE(key.Equals(L"Bloom.eff"));
    EXPECT_FALSE(key.IsEmpty());
    EXPECT_TRUE(CHashKey(L"").IsEmpty());

    CHashKey other(L"glow.eff");
    EXPECT_NE(key, other);
    // Keys sort by hash, not by alphabet.
    EXPECT_EQ(key < other, key.GetHash() < other.GetHash());
    EXPECT_EQ(other.GetHash(), key.Assign(L"glow.eff", 0));
    EXPECT_EQ(key, other);

    std::wstring owned = L"x.shp";
    EXPECT_EQ(HashStringW(L"x.shp", 0), CHashKey(owned).GetHash());
}

TEST(CHashKey, OrdersAsUnsignedHashes)
{
    // 0x7FED7FED and 0x83CE31FE: as signed numbers the second would come first.
    const CHashKey empty(L"");
    const CHashKey abc(L"abc");
    ASSERT_EQ(0x7FED7FEDu, empty.GetHash());
    ASSERT_EQ(0x83CE31FEu, abc.GetHash());
    EXPECT_TRUE(empty < abc);
    EXPECT_FALSE(abc < empty);
    std::map<CHashKey, int> ordered = {{abc, 2}, {empty, 1}};
    EXPECT_EQ(1, ordered.begin()->second);

    std::map<CHashKey, int> registry;
    registry[CHashKey(L"a")] = 1;
    registry[CHashKey(L"b")] = 2;
    registry[CHashKey(L"a")] = 3;  // one entry per hash
    EXPECT_EQ(2u, registry.size());
    EXPECT_EQ(3, registry[CHashKey(L"a")]);
}
