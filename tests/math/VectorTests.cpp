/*
 * Covers the vector types' defaults, Vector3 arithmetic and equality, and the affine point
 * transform for one point and for arrays. The transform tests share one scale-and-translate matrix
 * whose fourth column holds 7s, so using that column would show up in the results.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

#include "math/Vector.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

Matrix4x4 TranslationScale()
{
    // Scale (2, 3, 4) with a translation (10, 20, 30); the fourth column must be ignored.
    return {{2, 0, 0, 7,
             0, 3, 0, 7,
             0, 0, 4, 7,
             10, 20, 30, 7}};
}

} // namespace

TEST(Vector, DefaultsAreZero)
{
    Vector2 v2;
    Vector3 v3;
    Vector4 v4;
    EXPECT_EQ(0.0f, v2.x + v2.y);
    EXPECT_EQ(0.0f, v3.x + v3.y + v3.z);
    EXPECT_EQ(0.0f, v4.x + v4.y + v4.z + v4.w);
}

TEST(Vector3, Arithmetic)
{
    Vector3 a(1, 2, 3);
    Vector3& r = (a += Vector3(10, 20, 30));
    EXPECT_EQ(&a, &r);
    EXPECT_EQ(Vector3(11, 22, 33), a);
    EXPECT_EQ(Vector3(10, 20, 30), a - Vector3(1, 2, 3));
}

TEST(Vector3, EqualityIsExact)
{
    // Equality follows float comparison, not bit patterns: 0 and -0 are equal, one float step
    // above 3 is different, and NaN does not equal itself.
    EXPECT_TRUE(Vector3(0.0f, 1, 2) == Vector3(-0.0f, 1, 2));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, std::nextafter(3.0f, 4.0f)));
    EXPECT_FALSE(Vector3(kNaN, 0, 0) == Vector3(kNaN, 0, 0));
}

TEST(Vec3TransformPoint, AppliesAffinePartOnly)
{
    const Matrix4x4 m = TranslationScale();
    const Vector3 v(1, 1, 1);
    Vector3 out;
    Vec3TransformPoint(&v, &m, &out);
    // Along x this is 1 * 2 + 10 = 12. A division by w, here 4 * 7 = 28, would spoil it.
    EXPECT_EQ(Vector3(12, 23, 34), out);
}

TEST(Vec3TransformPoint, OperationOrderDecidesRounding)
{
    // ((x*m00 + y*m10) + z*m20) + m30 with every sum rounded to single precision: 1e8 + 1
    // rounds back to 1e8, so the result is 1; kept at a higher precision it would be 2.
    Matrix4x4 m = {{1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0, 1, 0, 0, 0}};
    const Vector3 v(1e8f, 1, 1e8f);
    Vector3 out;
    Vec3TransformPoint(&v, &m, &out);
    EXPECT_EQ(1.0f, out.x);
}

TEST(Vec3TransformPoint, OutputMayBeInput)
{
    const Matrix4x4 m = TranslationScale();
    Vector3 v(1, 2, 3);
    Vec3TransformPoint(&v, &m, &v);
    EXPECT_EQ(Vector3(12, 26, 42), v);
}

TEST(Vec3TransformPointArray, TransformsEachInPlace)
{
    const Matrix4x4 m = TranslationScale();
    Vector3 points[3] = {Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(-1, 0, 2)};
    // Source and destination are one array, and the destination is returned. The last point gives
    // -1 * 2 + 10 = 8, 0 * 3 + 20 = 20 and 2 * 4 + 30 = 38.
    EXPECT_EQ(points, Vec3TransformPointArray(points, 3, &m, points));
    EXPECT_EQ(Vector3(10, 20, 30), points[0]);
    EXPECT_EQ(Vector3(12, 23, 34), points[1]);
    EXPECT_EQ(Vector3(8, 20, 38), points[2]);
}

TEST(Vec3TransformPointArray, NonPositiveCountWritesNothing)
{
    const Matrix4x4 m = TranslationScale();
    const Vector3 src(1, 1, 1);
    // The count is signed, so negative values must end the loop before its first pass, just as 0
    // does; the destination still comes back.
    for (int count : {0, -1, -100}) {
        Vector3 dst(5, 6, 7);
        EXPECT_EQ(&dst, Vec3TransformPointArray(&src, count, &m, &dst));
        EXPECT_EQ(Vector3(5, 6, 7), dst) << count;
    }
}
