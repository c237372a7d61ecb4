// The SSE vector routines: every operation rounded to single precision; each routine reads and
// writes only the components of its own vectors, so none reaches past the end of a Vector2 or
// Vector3.
#include "math/VectorRoutines.h"

#include <cfloat>
#include <cmath>

#include "math/SseTarget.h"

namespace {

VELUMBRA_SSE_INLINE __m128 Load2(const Vector2* v)
{
    return _mm_setr_ps(v->x, v->y, 0.0f, 0.0f);
}

VELUMBRA_SSE_INLINE __m128 Load3(const Vector3* v)
{
    return _mm_setr_ps(v->x, v->y, v->z, 0.0f);
}

VELUMBRA_SSE_INLINE __m128 Square(__m128 v) { return _mm_mul_ps(v, v); }

// Lane 0: squares[1] + squares[0].
VELUMBRA_SSE_INLINE __m128 SumYX(__m128 squares)
{
    return _mm_add_ss(VELUMBRA_SWIZZLE(squares, 1, 1, 1, 1), squares);
}

// Lane 0: (squares[1] + squares[3]) + (squares[0] + squares[2]); with a zero w lane this is
// y + (x + z), since y + 0 is y.
VELUMBRA_SSE_INLINE __m128 SumPairs(__m128 squares)
{
    const __m128 pairs = _mm_add_ps(squares, _mm_movehl_ps(squares, squares));
    return _mm_add_ss(VELUMBRA_SWIZZLE(pairs, 1, 1, 1, 1), pairs);
}

// The factor that takes a vector of squared length s to unit length: the processor's estimate
// of 1/sqrt(s) refined by one Newton-Raphson step. The estimate of a denormal is infinite and
// the step would turn it into NaN, so such lengths count as zero, like zero itself.
VELUMBRA_SSE_INLINE __m128 UnitScale(__m128 s)
{
    if (_mm_cvtss_f32(s) < FLT_MIN)
        return _mm_setzero_ps();
    const __m128 r0 = _mm_rsqrt_ss(s);
    const __m128 correction = _mm_sub_ss(_mm_set_ss(3.0f), _mm_mul_ss(_mm_mul_ss(s, r0), r0));
    const __m128 r = _mm_mul_ss(_mm_mul_ss(_mm_set_ss(0.5f), r0), correction);
    return VELUMBRA_SWIZZLE(r, 0, 0, 0, 0);
}

// A finite vector whose squared length s overflows (a length from about 1.85e19 on) is scaled
// first by the power of two that takes its largest component to [2, 4), which changes only
// exponents; s becomes its squared length, summed as SumYX (two components) or SumPairs. Any
// other vector is left as it is.
VELUMBRA_SSE_INLINE void FitForSquaring(__m128& c, __m128& s, bool twoComponents)
{
    if (_mm_cvtss_f32(s) <= FLT_MAX)
        return;
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), c);
    __m128 largest = _mm_max_ps(magnitude, _mm_movehl_ps(magnitude, magnitude));
    largest = _mm_max_ss(largest, VELUMBRA_SWIZZLE(largest, 1, 1, 1, 1));
    const float top = _mm_cvtss_f32(largest);
    if (!(top <= FLT_MAX))
        return;  // an infinite or NaN component
    int exponent = 0;
    std::frexp(top, &exponent);
    c = _mm_mul_ps(c, _mm_set1_ps(std::ldexp(1.0f, 2 - exponent)));
    s = twoComponents ? SumYX(Square(c)) : SumPairs(Square(c));
}

VELUMBRA_SSE_INLINE float Lane(__m128 v, int lane)
{
    switch (lane) {
    case 0: return _mm_cvtss_f32(v);
    case 1: return _mm_cvtss_f32(VELUMBRA_SWIZZLE(v, 1, 1, 1, 1));
    case 2: return _mm_cvtss_f32(VELUMBRA_SWIZZLE(v, 2, 2, 2, 2));
    default: return _mm_cvtss_f32(VELUMBRA_SWIZZLE(v, 3, 3, 3, 3));
    }
}

// ((x*row0 + row3) + y*row1) + z*row2
VELUMBRA_SSE_INLINE __m128 TransformRows(const Vector3* v, const Matrix4x4* m)
{
    const __m128 x = _mm_load1_ps(&v->x);
    const __m128 y = _mm_load1_ps(&v->y);
    const __m128 z = _mm_load1_ps(&v->z);
    __m128 acc = _mm_add_ps(_mm_mul_ps(x, _mm_loadu_ps(&m->m[0])), _mm_loadu_ps(&m->m[12]));
    acc = _mm_add_ps(acc, _mm_mul_ps(y, _mm_loadu_ps(&m->m[4])));
    return _mm_add_ps(acc, _mm_mul_ps(z, _mm_loadu_ps(&m->m[8])));
}

} // namespace

VELUMBRA_SSE_ENTRY float Vec2LengthSse(const Vector2* v)
{
    return _mm_cvtss_f32(_mm_sqrt_ss(SumYX(Square(Load2(v)))));
}

VELUMBRA_SSE_ENTRY float Vec3LengthSse(const Vector3* v)
{
    return _mm_cvtss_f32(_mm_sqrt_ss(SumPairs(Square(Load3(v)))));
}

VELUMBRA_SSE_ENTRY float Vec4LengthSse(const Vector4* v)
{
    return _mm_cvtss_f32(_mm_sqrt_ss(SumPairs(Square(_mm_loadu_ps(&v->x)))));
}

VELUMBRA_SSE_ENTRY Vector2* Vec2NormalizeSse(Vector2* v)
{
    __m128 c = Load2(v);
    __m128 s = SumYX(Square(c));
    FitForSquaring(c, s, true);
    const __m128 unit = _mm_mul_ps(c, UnitScale(s));
    v->x = Lane(unit, 0);
    v->y = Lane(unit, 1);
    return v;
}

VELUMBRA_SSE_ENTRY Vector3* Vec3NormalizeSse(Vector3* v)
{
    __m128 c = Load3(v);
    __m128 s = SumPairs(Square(c));
    FitForSquaring(c, s, false);
    const __m128 unit = _mm_mul_ps(c, UnitScale(s));
    v->x = Lane(unit, 0);
    v->y = Lane(unit, 1);
    v->z = Lane(unit, 2);
    return v;
}

VELUMBRA_SSE_ENTRY Vector4* Vec4NormalizeSse(Vector4* v)
{
    __m128 c = _mm_loadu_ps(&v->x);
    __m128 s = SumPairs(Square(c));
    FitForSquaring(c, s, false);
    _mm_storeu_ps(&v->x, _mm_mul_ps(c, UnitScale(s)));
    return v;
}

VELUMBRA_SSE_ENTRY void Vec3TransformSse(const Vector3* v, const Matrix4x4* m, Vector4* out)
{
    _mm_storeu_ps(&out->x, TransformRows(v, m));
}

VELUMBRA_SSE_ENTRY void Vec3TransformCoordSse(const Vector3* v, const Matrix4x4* m, Vector4* out)
{
    const __m128 acc = TransformRows(v, m);
    const __m128 w = VELUMBRA_SWIZZLE(acc, 3, 3, 3, 3);
    const __m128 r = _mm_div_ps(_mm_set1_ps(1.0f), w);
    _mm_storeu_ps(&out->x, _mm_mul_ps(acc, r));
}
