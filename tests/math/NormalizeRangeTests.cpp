// Normalising vectors across the whole float range: a finite vector whose squared length
// overflows still comes out at unit length, in both versions, while every vector whose squared
// length fits gives exactly the bits it always gave.
#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <xmmintrin.h>

#include "MathTestSupport.h"
#include "math/VectorRoutines.h"

using namespace mathtest;

namespace {

const float kUnitTolerance = 1.0f / (1 << 22);
// The plain version's bias, 2^-23, shortens the result by about that much.
const float kPlainTolerance = 4.0f / (1 << 23);

struct LongCase {
    Vector4 v;
    Vector4 unit;
    const char* what;
};

const float kMax = FLT_MAX;
const float kThird = 0.57735026918962576f;  // 1 / sqrt(3)

// Squared lengths overflow from about 1.85e19 on.
const LongCase kLongCases[] = {
    {{3e19f, 4e19f, 0, 0}, {0.6f, 0.8f, 0, 0}, "just past the squared range"},
    {{0, 0, -2e20f, 0}, {0, 0, -1, 0}, "one long component"},
    {{kMax, 0, 0, 0}, {1, 0, 0, 0}, "the largest float"},
    {{kMax, kMax, kMax, 0}, {kThird, kThird, kThird, 0}, "three largest floats"},
    {{-kMax, kMax, 0, 0}, {-0.70710678f, 0.70710678f, 0, 0}, "opposite signs"},
    {{6e30f, 1.0f, 1e-30f, 0}, {1, 0, 0, 0}, "small components beside a huge one"},
    {{0, 0, 0, -1e25f}, {0, 0, 0, -1}, "only w"},
};

void ExpectNear(const Vector4& expected, const Vector4& actual, float tolerance, int components,
                const char* what)
{
    const float e[4] = {expected.x, expected.y, expected.z, expected.w};
    const float a[4] = {actual.x, actual.y, actual.z, actual.w};
    for (int i = 0; i < components; ++i)
        EXPECT_NEAR(e[i], a[i], tolerance) << what << ", component " << i;
}

template <int N>
Vector4 Normalized(const Vector4& v, bool sse)
{
    if constexpr (N == 2) {
        Vector2 w(v.x, v.y);
        sse ? Vec2NormalizeSse(&w) : Vec2Normalize(&w);
        return Vector4(w.x, w.y, 0, 0);
    } else if constexpr (N == 3) {
        Vector3 w(v.x, v.y, v.z);
        sse ? Vec3NormalizeSse(&w) : Vec3Normalize(&w);
        return Vector4(w.x, w.y, w.z, 0);
    } else {
        Vector4 w = v;
        sse ? Vec4NormalizeSse(&w) : Vec4Normalize(&w);
        return w;
    }
}

template <int N>
void ExpectLongCases(bool sse)
{
    for (const LongCase& c : kLongCases) {
        const float used[4] = {c.v.x, c.v.y, c.v.z, c.v.w};
        bool fits = true;
        for (int i = N; i < 4; ++i)
            fits = fits && used[i] == 0.0f;
        if (!fits)
            continue;
        ExpectNear(c.unit, Normalized<N>(c.v, sse), sse ? kUnitTolerance : kPlainTolerance, N,
                   c.what);
    }
}

// A running hash of the bits of every result.
uint32_t Mix(uint32_t hash, float f) { return (hash ^ Bits(f)) * 16777619u; }

// The SSE normalisation as it always was, for lengths whose square fits: the squares summed in
// the SSE order, the processor's reciprocal square root estimate and one Newton-Raphson step.
// The estimate differs between processors, so the SSE results are compared with this rather
// than with a golden value.
__attribute__((target("sse"), force_align_arg_pointer)) Vector4 SseReference(const Vector4& v,
                                                                            int components)
{
    const __m128 c = _mm_setr_ps(v.x, v.y, components > 2 ? v.z : 0.0f,
                                 components > 3 ? v.w : 0.0f);
    const __m128 sq = _mm_mul_ps(c, c);
    const __m128 pairs = _mm_add_ps(sq, _mm_movehl_ps(sq, sq));
    const __m128 s = _mm_add_ss(_mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 1, 1, 1)), pairs);
    __m128 r = _mm_setzero_ps();
    if (_mm_cvtss_f32(s) >= FLT_MIN) {
        const __m128 r0 = _mm_rsqrt_ss(s);
        r = _mm_mul_ss(_mm_mul_ss(_mm_set_ss(0.5f), r0),
                       _mm_sub_ss(_mm_set_ss(3.0f), _mm_mul_ss(_mm_mul_ss(s, r0), r0)));
    }
    float out[4];
    _mm_storeu_ps(out, _mm_mul_ps(c, _mm_shuffle_ps(r, r, 0)));
    return Vector4(out[0], out[1], components > 2 ? out[2] : 0.0f, components > 3 ? out[3] : 0.0f);
}

} // namespace

TEST(NormalizeRange, PlainVectorsTooLongToSquareComeOutAtUnitLength)
{
    ExpectLongCases<2>(false);
    ExpectLongCases<3>(false);
    ExpectLongCases<4>(false);
}

TEST(NormalizeRange, SseVectorsTooLongToSquareComeOutAtUnitLength)
{
    SKIP_WITHOUT_SSE();
    ExpectLongCases<2>(true);
    ExpectLongCases<3>(true);
    ExpectLongCases<4>(true);
}

// Infinite and NaN components are no finite vector: they go on as they always went.
TEST(NormalizeRange, VectorsWithInfiniteOrNanComponentsAreLeftToTheFormula)
{
    const float inf = std::numeric_limits<float>::infinity();
    Vector3 plain(inf, 1, 0);
    Vec3Normalize(&plain);
    EXPECT_EQ(0.0f, plain.y);   // 1 / (inf + bias) is 0
    EXPECT_TRUE(std::isnan(plain.x));
    SKIP_WITHOUT_SSE();
    Vector3 sse(inf, 1, 0);
    Vec3NormalizeSse(&sse);
    EXPECT_TRUE(std::isnan(sse.y));
    Vector3 nan(std::numeric_limits<float>::quiet_NaN(), 1, 0);
    Vec3NormalizeSse(&nan);
    EXPECT_TRUE(std::isnan(nan.y));
}

// Every vector whose squared length fits gives the bits it gave before long vectors were
// taken care of. Plain: the hash of 3 x 6000 results over ranges from 1e-18 to 1e18 is a golden
// value (the plain routines round every step as IEEE arithmetic does, on any processor).
TEST(NormalizeRange, VectorsWithinRangeKeepTheirBits)
{
    Lcg random(29);
    uint32_t plain = 2166136261u;
    const bool haveSse = ProcessorHasSse();
    const float ranges[] = {1e-18f, 1e-6f, 1.0f, 1e3f, 1e9f, 1e18f};
    for (float range : ranges) {
        for (int i = 0; i < 1000; ++i) {
            const Vector4 v(random.Next(range), random.Next(range), random.Next(range),
                            random.Next(range));
            for (const Vector4& r : {Normalized<2>(v, false), Normalized<3>(v, false),
                                     Normalized<4>(v, false)})
                plain = Mix(Mix(Mix(Mix(plain, r.x), r.y), r.z), r.w);
            if (!haveSse)
                continue;
            const Vector4 sse[3] = {Normalized<2>(v, true), Normalized<3>(v, true),
                                    Normalized<4>(v, true)};
            for (int n = 2; n <= 4; ++n) {
                const Vector4 expected = SseReference(v, n);
                ASSERT_EQ(Bits(expected.x), Bits(sse[n - 2].x)) << range << " " << i << " " << n;
                ASSERT_EQ(Bits(expected.y), Bits(sse[n - 2].y)) << range << " " << i << " " << n;
                ASSERT_EQ(Bits(expected.z), Bits(sse[n - 2].z)) << range << " " << i << " " << n;
                ASSERT_EQ(Bits(expected.w), Bits(sse[n - 2].w)) << range << " " << i << " " << n;
            }
        }
    }
    EXPECT_EQ(3657908461u, plain);
}
