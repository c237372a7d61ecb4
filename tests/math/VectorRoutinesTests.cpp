/*
 * Exercises dot product, length, normalisation, point transforms and plane distance, with the
 * plain routines checked beside their SSE counterparts where a test covers both. Hand-computed
 * inputs pin exact results, and seeded random inputs then bound how far the two versions may drift
 * apart. The two families differ for very short vectors: plain normalisation shrinks them through
 * a bias, while the SSE one reaches unit length or, once the squared length is no longer a normal
 * float, returns zero.
 */
#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <limits>

#include "MathTestSupport.h"
#include "math/VectorRoutines.h"

using namespace mathtest;

namespace {

// 2^-22 is about 2.4e-7, twice the spacing of floats just above 1, so a component near 1 may be
// off by two such steps.
const float kUnitTolerance = 1.0f / (1 << 22);

Matrix4x4 Translation(float x, float y, float z)
{
    // Vectors multiply from the left as rows, so the offset belongs in the fourth row; in the
    // fourth column it would change w instead.
    Matrix4x4 m = Identity();
    m(3, 0) = x; m(3, 1) = y; m(3, 2) = z;
    return m;
}

void ExpectVector4(const Vector4& expected, const Vector4& actual)
{
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.z, actual.z);
    EXPECT_EQ(expected.w, actual.w);
}

} // namespace

TEST(VectorRoutines, Dot)
{
    const Vector2 a(2, 3), b(-4, 5);
    EXPECT_EQ(7.0f, Vec2Dot(&a, &b));
}

TEST(VectorRoutines, LengthsOfKnownVectors)
{
    // The squared lengths 25, 9 and 4 are perfect squares, so the roots are exact and can be
    // compared without a tolerance.
    const Vector2 v2(3, 4);
    const Vector3 v3(1, 2, 2);
    const Vector4 v4(1, -1, 1, -1);
    EXPECT_EQ(5.0f, Vec2Length(&v2));
    EXPECT_EQ(3.0f, Vec3Length(&v3));
    EXPECT_EQ(2.0f, Vec4Length(&v4));
    // Stands after the plain checks so that those still run on a machine without SSE.
    SKIP_WITHOUT_SSE();
    EXPECT_EQ(5.0f, Vec2LengthSse(&v2));
    EXPECT_EQ(3.0f, Vec3LengthSse(&v3));
    EXPECT_EQ(2.0f, Vec4LengthSse(&v4));
}

TEST(VectorRoutines, PlainAndSseLengthsAgree)
{
    SKIP_WITHOUT_SSE();
    Lcg random(3);
    for (int i = 0; i < 1000; ++i) {
        // Alternates large and small magnitudes, because agreement is measured in ulps and has to
        // hold at either scale.
        const float range = (i % 2) ? 100.0f : 0.01f;
        const Vector2 v2(random.Next(range), random.Next(range));
        const Vector3 v3(random.Next(range), random.Next(range), random.Next(range));
        const Vector4 v4(random.Next(range), random.Next(range), random.Next(range),
                         random.Next(range));
        // x + y and y + x are the same sum: the same bits.
        ASSERT_EQ(Bits(Vec2Length(&v2)), Bits(Vec2LengthSse(&v2))) << i;
        // Other groupings: a few ulps.
        ASSERT_LE(UlpDistance(Vec3Length(&v3), Vec3LengthSse(&v3)), 2) << i;
        ASSERT_LE(UlpDistance(Vec4Length(&v4), Vec4LengthSse(&v4)), 2) << i;
    }
}

TEST(VectorRoutines, PlainNormalizeIsBiasedForShortVectors)
{
    // The length is 1e-7 and the result 0.456 implies a divisor near 2.19e-7, so the bias adds
    // about 1.19e-7. For the length 5 used below, that shift disappears within the 1e-6 tolerance.
    Vector3 tiny(1e-7f, 0, 0);
    EXPECT_EQ(&tiny, Vec3Normalize(&tiny));
    EXPECT_NEAR(0.456f, tiny.x, 1e-3f) << "the bias outweighs the length";
    EXPECT_EQ(0.0f, tiny.y);

    // The bias keeps the divisor above zero, so a zero vector yields 0 / bias = 0 and not NaN.
    Vector2 zero(0, 0);
    Vec2Normalize(&zero);
    EXPECT_EQ(0.0f, zero.x);
    EXPECT_EQ(0.0f, zero.y);

    Vector3 v(3, 4, 0);
    Vec3Normalize(&v);
    EXPECT_NEAR(0.6f, v.x, 1e-6f);
    EXPECT_NEAR(0.8f, v.y, 1e-6f);
    Vector4 v4(0, 0, 0, 2);
    Vec4Normalize(&v4);
    EXPECT_NEAR(1.0f, v4.w, 1e-6f);
    Vector2 v2(0, -5);
    Vec2Normalize(&v2);
    EXPECT_NEAR(-1.0f, v2.y, 1e-6f);
}

TEST(VectorRoutines, SseNormalizeReachesUnitLength)
{
    SKIP_WITHOUT_SSE();
    // The inputs stay inside the range whose squares are normal floats: 2e10 squared is 4e20, and
    // 2e-19 squared is 4e-38, above the smallest normal of about 1.18e-38.
    struct { Vector3 v, unit; } cases[] = {
        {{1e-7f, 0, 0}, {1, 0, 0}},
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, -2e10f, 0}, {0, -1, 0}},
        {{2e-19f, 0, 0}, {1, 0, 0}},    // the squared length is still a normal float
    };
    for (const auto& c : cases) {
        Vector3 v = c.v;
        EXPECT_EQ(&v, Vec3NormalizeSse(&v));
        EXPECT_NEAR(c.unit.x, v.x, kUnitTolerance) << c.v.x;
        EXPECT_NEAR(c.unit.y, v.y, kUnitTolerance) << c.v.y;
        EXPECT_NEAR(c.unit.z, v.z, kUnitTolerance);
    }
    Vector2 v2(3, 4);
    Vec2NormalizeSse(&v2);
    EXPECT_NEAR(0.6f, v2.x, kUnitTolerance);
    EXPECT_NEAR(0.8f, v2.y, kUnitTolerance);
    Vector4 v4(1, 1, 1, 1);
    Vec4NormalizeSse(&v4);
    for (float c : {v4.x, v4.y, v4.z, v4.w})
        EXPECT_NEAR(0.5f, c, kUnitTolerance);
}

TEST(VectorRoutines, SseNormalizeOfZeroAndDenormalLengthsIsZero)
{
    SKIP_WITHOUT_SSE();
    const float denormal = std::numeric_limits<float>::denorm_min();
    // What counts is the squared length, not the components: 7e-20 is a normal float, but two of
    // its squares add up to 9.8e-39, below 1.18e-38. In the last row the value sits in w, so the
    // shorter vectors taken from it are plain zeros.
    struct { Vector4 v; const char* what; } cases[] = {
        {{0, 0, 0, 0}, "zero"},
        {{1e-20f, 0, 0, 0}, "squared length denormal"},
        {{7e-20f, 7e-20f, 0, 0}, "squared length just below the smallest normal"},
        {{denormal, 0, 0, 0}, "denormal component"},
        {{0, 0, 0, 1e-30f}, "squared length underflows to zero"},
    };
    for (const auto& c : cases) {
        Vector4 v4 = c.v;
        Vec4NormalizeSse(&v4);
        for (float x : {v4.x, v4.y, v4.z, v4.w})
            EXPECT_EQ(0.0f, x) << c.what;
        Vector3 v3(c.v.x, c.v.y, c.v.z);
        Vec3NormalizeSse(&v3);
        for (float x : {v3.x, v3.y, v3.z})
            EXPECT_EQ(0.0f, x) << c.what;
        Vector2 v2(c.v.x, c.v.y);
        Vec2NormalizeSse(&v2);
        EXPECT_EQ(0.0f, v2.x) << c.what;
        EXPECT_EQ(0.0f, v2.y) << c.what;
    }
}

TEST(VectorRoutines, SseNormalizeTouchesOnlyItsComponents)
{
    SKIP_WITHOUT_SSE();
    // The vector covers the first two floats and the others are guards: a full 16-byte store of
    // the result would overwrite 99 and 98.
    float memory[4] = {3, 4, 99, 98};
    Vec2NormalizeSse(reinterpret_cast<Vector2*>(memory));
    EXPECT_EQ(99.0f, memory[2]);
    EXPECT_EQ(98.0f, memory[3]);
    float memory3[4] = {0, 3, 4, 97};
    Vec3NormalizeSse(reinterpret_cast<Vector3*>(memory3));
    EXPECT_NEAR(0.8f, memory3[2], kUnitTolerance);
    EXPECT_EQ(97.0f, memory3[3]);
}

TEST(VectorRoutines, PlainAndSseNormalizeAgreeClosely)
{
    SKIP_WITHOUT_SSE();
    Lcg random(11);
    for (int i = 0; i < 500; ++i) {
        const Vector3 v(random.Next(50), random.Next(50), random.Next(50));
        Vector3 plain = v, sse = v;
        Vec3Normalize(&plain);
        Vec3NormalizeSse(&sse);
        // The tolerance is wider than for a unit check because the plain result carries the bias
        // and its own rounding as well.
        ASSERT_NEAR(plain.x, sse.x, 4 * kUnitTolerance) << i;
        ASSERT_NEAR(plain.y, sse.y, 4 * kUnitTolerance) << i;
        ASSERT_NEAR(plain.z, sse.z, 4 * kUnitTolerance) << i;
        ASSERT_NEAR(1.0f, Vec3Length(&sse), 2 * kUnitTolerance) << i;
    }
}

TEST(VectorRoutines, TransformsThroughIdentityAndTranslation)
{
    const Matrix4x4 identity = Identity(), moved = Translation(10, 20, 30);
    const Vector3 v(1, 2, 3);
    const Vector2 v2(1, 2);
    Vector4 out;
    EXPECT_EQ(&out, Vec3Transform(&v, &identity, &out));
    ExpectVector4(Vector4(1, 2, 3, 1), out);
    Vec3Transform(&v, &moved, &out);
    ExpectVector4(Vector4(11, 22, 33, 1), out);
    // A 2D point enters with z = 0 and w = 1, so z comes out as the bare translation 30.
    EXPECT_EQ(&out, Vec2Transform(&v2, &moved, &out));
    ExpectVector4(Vector4(11, 22, 30, 1), out);

    SKIP_WITHOUT_SSE();
    Vec3TransformSse(&v, &identity, &out);
    ExpectVector4(Vector4(1, 2, 3, 1), out);
    Vec3TransformSse(&v, &moved, &out);
    ExpectVector4(Vector4(11, 22, 33, 1), out);
    // Here w comes out as 1, so the dividing variant must give the same result as the plain
    // transform.
    Vec3TransformCoordSse(&v, &moved, &out);
    ExpectVector4(Vector4(11, 22, 33, 1), out);
}

TEST(VectorRoutines, TransformReadsTheInputFirst)
{
    // The matrix swaps x and y and then adds (5, 6, 7). Input and output share memory, so storing
    // x = 2 + 5 = 7 before reading the old x would make y 7 + 6 = 13 where 1 + 6 = 7 is expected.
    const Matrix4x4 m = {{0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}};
    float memory[4] = {1, 2, 3, 9};
    Vec3Transform(reinterpret_cast<Vector3*>(memory), &m, reinterpret_cast<Vector4*>(memory));
    EXPECT_EQ(7.0f, memory[0]);
    EXPECT_EQ(7.0f, memory[1]);
    EXPECT_EQ(10.0f, memory[2]);
    EXPECT_EQ(1.0f, memory[3]);
}

TEST(VectorRoutines, TransformCoordDividesByW)
{
    SKIP_WITHOUT_SSE();
    // The sums are (4, 8, 12) with w = 2. The coordinate variant divides all four by w and ends
    // with w = 1, while the other variant leaves them undivided.
    Matrix4x4 m = Translation(2, 4, 6);
    m(3, 3) = 2;    // fourth column (0, 0, 0, 2)
    const Vector3 v(2, 4, 6);
    Vector4 out;
    Vec3TransformCoordSse(&v, &m, &out);
    ExpectVector4(Vector4(2, 4, 6, 1), out);
    Vec3TransformSse(&v, &m, &out);
    ExpectVector4(Vector4(4, 8, 12, 2), out);
}

TEST(VectorRoutines, PlainAndSseTransformsAgree)
{
    SKIP_WITHOUT_SSE();
    Lcg random(5);
    for (int i = 0; i < 500; ++i) {
        const Matrix4x4 m = random.NextMatrix(10);
        const Vector3 v(random.Next(10), random.Next(10), random.Next(10));
        Vector4 plain, sse;
        Vec3Transform(&v, &m, &plain);
        Vec3TransformSse(&v, &m, &sse);
        // Different order of the sums: within the rounding of terms up to 100 in size.
        const float tolerance = 4 * 100 * FLT_EPSILON;
        ASSERT_NEAR(plain.x, sse.x, tolerance) << i;
        ASSERT_NEAR(plain.y, sse.y, tolerance) << i;
        ASSERT_NEAR(plain.z, sse.z, tolerance) << i;
        ASSERT_NEAR(plain.w, sse.w, tolerance) << i;
    }
}

TEST(VectorRoutines, PlaneDistanceEndsInTheOffset)
{
    // The distance is the dot product with the normal plus the fourth component: 7 - 5 = 2 on the
    // side the normal points to, 1 - 5 = -4 on the other.
    const Vector4 plane(0, 0, 1, -5);    // z = 5
    const Vector3 above(1, 2, 7), below(-3, 4, 1);
    EXPECT_EQ(2.0f, PlaneDistanceToPoint(&plane, &above));
    EXPECT_EQ(-4.0f, PlaneDistanceToPoint(&plane, &below));
}
