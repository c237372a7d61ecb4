/*
 * Checks a box built from six floats, minimum corner first: its extents, its centre, copying
 * through Set, and an equality that cuts the coordinates to integers before comparing them.
 */
#include <gtest/gtest.h>
#include <limits>

#include "math/MinMaxBox.h"

TEST(MinMaxBox, SizeAndCentre)
{
    // The corners are (-1, 0, 2) and (3, 6, 3), so L is 3 - (-1) = 4 along x, D is 6 along y and H
    // is 1 along z.
    const MinMaxBox box(-1, 0, 2, 3, 6, 3);
    EXPECT_EQ(4.0f, box.GetL());
    EXPECT_EQ(6.0f, box.GetD());
    EXPECT_EQ(1.0f, box.GetH());
    Vector3 v;
    EXPECT_EQ(&v, box.GetSize(&v));
    EXPECT_EQ(Vector3(4, 6, 1), v);
    EXPECT_EQ(&v, box.GetCenter(&v));
    EXPECT_EQ(Vector3(1, 3, 2.5f), v);

    MinMaxBox copy;
    EXPECT_EQ(Vector3(0, 0, 0), copy.min);
    EXPECT_EQ(Vector3(0, 0, 0), copy.max);
    copy.Set(box);
    EXPECT_EQ(box.min, copy.min);
    EXPECT_EQ(box.max, copy.max);
}

TEST(MinMaxBox, EqualityComparesIntegerParts)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct { MinMaxBox a, b; bool equal; const char* what; } cases[] = {
        {{0.2f, 0, 0, 1, 1, 1}, {0.9f, 0, 0, 1.5f, 1, 1}, true, "same integer parts"},
        {{-0.5f, 0, 0, 1, 1, 1}, {0.5f, 0, 0, 1, 1, 1}, true, "truncation toward zero"},
        {{1.2f, 0, 0, 1, 1, 1}, {1.9f, 0, 0, 1, 1, 1}, true, "1.2 and 1.9"},
        {{0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 2}, false, "last value differs"},
        {{-1, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, false, "-1 and 0"},
        {{3e9f, 0, 0, 1, 1, 1}, {-3e9f, 0, 0, 1, 1, 1}, true, "beyond 32 bits: one value"},
        {{nan, 0, 0, 1, 1, 1}, {5e9f, 0, 0, 1, 1, 1}, true, "NaN like out of range"},
        {{2147483520.0f, 0, 0, 1, 1, 1}, {-2147483648.0f, 0, 0, 1, 1, 1}, false, "largest in range"},
    };
    for (const auto& c : cases) {
        // Both operators run on every row, so != has to stay the exact negation of ==, for the NaN
        // row too.
        EXPECT_EQ(c.equal, c.a == c.b) << c.what;
        EXPECT_EQ(!c.equal, c.a != c.b) << c.what;
    }
}
