// The SSE matrix routines: whole rows in four-lane registers, every product and sum rounded to
// single precision, no alignment needed of the matrices.
#include "math/Matrix.h"
#include "math/SseTarget.h"

namespace {

struct Rows {
    __m128 r[4];
};

VELUMBRA_SSE_INLINE Rows LoadRows(const Matrix4x4* m)
{
    return {{_mm_loadu_ps(&m->m[0]), _mm_loadu_ps(&m->m[4]), _mm_loadu_ps(&m->m[8]),
             _mm_loadu_ps(&m->m[12])}};
}

VELUMBRA_SSE_INLINE void StoreRows(const Rows& rows, Matrix4x4* m)
{
    for (int i = 0; i < 4; ++i)
        _mm_storeu_ps(&m->m[4 * i], rows.r[i]);
}

VELUMBRA_SSE_INLINE __m128 Broadcast(__m128 v, int lane)
{
    switch (lane) {
    case 0: return VELUMBRA_SWIZZLE(v, 0, 0, 0, 0);
    case 1: return VELUMBRA_SWIZZLE(v, 1, 1, 1, 1);
    case 2: return VELUMBRA_SWIZZLE(v, 2, 2, 2, 2);
    default: return VELUMBRA_SWIZZLE(v, 3, 3, 3, 3);
    }
}

VELUMBRA_SSE_INLINE float Lane0(__m128 v) { return _mm_cvtss_f32(v); }

// --- 2x2 blocks, each held as (top left, top right, bottom left, bottom right) ---------------

// x * y
VELUMBRA_SSE_INLINE __m128 Mat2Mul(__m128 x, __m128 y)
{
    return _mm_add_ps(_mm_mul_ps(x, VELUMBRA_SWIZZLE(y, 0, 3, 0, 3)),
                      _mm_mul_ps(VELUMBRA_SWIZZLE(x, 1, 0, 3, 2), VELUMBRA_SWIZZLE(y, 2, 1, 2, 1)));
}

// adj(x) * y
VELUMBRA_SSE_INLINE __m128 Mat2AdjMul(__m128 x, __m128 y)
{
    return _mm_sub_ps(_mm_mul_ps(VELUMBRA_SWIZZLE(x, 3, 3, 0, 0), y),
                      _mm_mul_ps(VELUMBRA_SWIZZLE(x, 1, 1, 2, 2), VELUMBRA_SWIZZLE(y, 2, 3, 0, 1)));
}

// x * adj(y)
VELUMBRA_SSE_INLINE __m128 Mat2MulAdj(__m128 x, __m128 y)
{
    return _mm_sub_ps(_mm_mul_ps(x, VELUMBRA_SWIZZLE(y, 3, 0, 3, 0)),
                      _mm_mul_ps(VELUMBRA_SWIZZLE(x, 1, 0, 3, 2), VELUMBRA_SWIZZLE(y, 2, 1, 2, 1)));
}

} // namespace

VELUMBRA_SSE_ENTRY Matrix4x4* MatrixMultiplySse(const Matrix4x4* a, const Matrix4x4* b,
                                                Matrix4x4* out)
{
    // All of b is read before anything is written, and each row of a before its row of out,
    // so out may be a or b.
    const Rows rb = LoadRows(b);
    for (int i = 0; i < 4; ++i) {
        const __m128 row = _mm_loadu_ps(&a->m[4 * i]);
        __m128 acc = _mm_mul_ps(Broadcast(row, 0), rb.r[0]);
        acc = _mm_add_ps(acc, _mm_mul_ps(Broadcast(row, 1), rb.r[1]));
        acc = _mm_add_ps(acc, _mm_mul_ps(Broadcast(row, 2), rb.r[2]));
        acc = _mm_add_ps(acc, _mm_mul_ps(Broadcast(row, 3), rb.r[3]));
        _mm_storeu_ps(&out->m[4 * i], acc);
    }
    return out;
}

VELUMBRA_SSE_ENTRY void MatrixTransposeSse(const Matrix4x4* src, Matrix4x4* dst)
{
    Rows rows = LoadRows(src);
    _MM_TRANSPOSE4_PS(rows.r[0], rows.r[1], rows.r[2], rows.r[3]);
    StoreRows(rows, dst);
}

VELUMBRA_SSE_ENTRY float MatrixDeterminantSse(const Matrix4x4* m)
{
    const Rows rows = LoadRows(m);
    // Lane j works on the three columns other than j, in ascending order.
    const __m128 r1 = rows.r[1], r2 = rows.r[2], r3 = rows.r[3];
    const __m128 a0 = VELUMBRA_SWIZZLE(r1, 1, 0, 0, 0);
    const __m128 a1 = VELUMBRA_SWIZZLE(r1, 2, 2, 1, 1);
    const __m128 a2 = VELUMBRA_SWIZZLE(r1, 3, 3, 3, 2);
    const __m128 b0 = VELUMBRA_SWIZZLE(r2, 1, 0, 0, 0);
    const __m128 b1 = VELUMBRA_SWIZZLE(r2, 2, 2, 1, 1);
    const __m128 b2 = VELUMBRA_SWIZZLE(r2, 3, 3, 3, 2);
    const __m128 c0 = VELUMBRA_SWIZZLE(r3, 1, 0, 0, 0);
    const __m128 c1 = VELUMBRA_SWIZZLE(r3, 2, 2, 1, 1);
    const __m128 c2 = VELUMBRA_SWIZZLE(r3, 3, 3, 3, 2);

    // 2x2 determinants of rows 2 and 3, then the minors of row 0 by row 1's entries.
    const __m128 d12 = _mm_sub_ps(_mm_mul_ps(b1, c2), _mm_mul_ps(b2, c1));
    const __m128 d20 = _mm_sub_ps(_mm_mul_ps(b2, c0), _mm_mul_ps(b0, c2));
    const __m128 d01 = _mm_sub_ps(_mm_mul_ps(b0, c1), _mm_mul_ps(b1, c0));
    const __m128 minors = _mm_add_ps(_mm_add_ps(_mm_mul_ps(a0, d12), _mm_mul_ps(a1, d20)),
                                     _mm_mul_ps(a2, d01));

    // (m00*M0 + m02*M2) - (m01*M1 + m03*M3)
    const __m128 terms = _mm_mul_ps(rows.r[0], minors);
    const __m128 pairs = _mm_add_ps(terms, _mm_movehl_ps(terms, terms));
    return Lane0(_mm_sub_ss(pairs, VELUMBRA_SWIZZLE(pairs, 1, 1, 1, 1)));
}

VELUMBRA_SSE_ENTRY Matrix4x4* MatrixInverseSse(const Matrix4x4* src, float* det, Matrix4x4* dst)
{
    const Rows m = LoadRows(src);
    const __m128 A = _mm_movelh_ps(m.r[0], m.r[1]);
    const __m128 B = _mm_movehl_ps(m.r[1], m.r[0]);
    const __m128 C = _mm_movelh_ps(m.r[2], m.r[3]);
    const __m128 D = _mm_movehl_ps(m.r[3], m.r[2]);

    // (|A|, |B|, |C|, |D|) from the blocks' (x0, x3) and (x1, x2) lanes.
    const __m128 blockDets = _mm_sub_ps(
        _mm_mul_ps(VELUMBRA_PICK(m.r[0], m.r[2], 0, 2, 0, 2), VELUMBRA_PICK(m.r[1], m.r[3], 1, 3, 1, 3)),
        _mm_mul_ps(VELUMBRA_PICK(m.r[0], m.r[2], 1, 3, 1, 3), VELUMBRA_PICK(m.r[1], m.r[3], 0, 2, 0, 2)));
    const __m128 detA = Broadcast(blockDets, 0);
    const __m128 detB = Broadcast(blockDets, 1);
    const __m128 detC = Broadcast(blockDets, 2);
    const __m128 detD = Broadcast(blockDets, 3);

    const __m128 AB = Mat2AdjMul(A, B);
    const __m128 DC = Mat2AdjMul(D, C);

    // The trace of AB * DC as (AB0*DC0 + AB2*DC1) + (AB1*DC2 + AB3*DC3).
    const __m128 traceTerms = _mm_mul_ps(AB, VELUMBRA_SWIZZLE(DC, 0, 2, 1, 3));
    const __m128 tracePairs = _mm_add_ps(traceTerms, _mm_movehl_ps(traceTerms, traceTerms));
    const __m128 trace = _mm_add_ss(tracePairs, Broadcast(tracePairs, 1));
    const __m128 determinant =
        _mm_sub_ss(_mm_add_ss(_mm_mul_ss(detA, detD), _mm_mul_ss(detB, detC)), trace);

    const float detValue = Lane0(determinant);
    if (detValue == 0.0f)
        return nullptr;

    const __m128 r = Broadcast(_mm_div_ss(_mm_set_ss(1.0f), determinant), 0);
    // The sign pattern that, with the shuffles below, turns each block into its adjugate.
    const __m128 scale = _mm_mul_ps(r, _mm_setr_ps(1.0f, -1.0f, -1.0f, 1.0f));

    const __m128 X = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(detD, A), Mat2Mul(B, DC)), scale);
    const __m128 Y = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(detB, C), Mat2MulAdj(D, AB)), scale);
    const __m128 Z = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(detC, B), Mat2MulAdj(A, DC)), scale);
    const __m128 W = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(detA, D), Mat2Mul(C, AB)), scale);

    const Rows inverse = {{VELUMBRA_PICK(X, Y, 3, 1, 3, 1), VELUMBRA_PICK(X, Y, 2, 0, 2, 0),
                           VELUMBRA_PICK(Z, W, 3, 1, 3, 1), VELUMBRA_PICK(Z, W, 2, 0, 2, 0)}};
    StoreRows(inverse, dst);
    if (det)
        *det = detValue;
    return dst;
}
