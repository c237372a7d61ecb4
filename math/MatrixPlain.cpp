// The plain matrix routines: x87 code, with every float result rounded to single precision
// by the library's build settings (see CMakeLists.txt).
#include "math/Matrix.h"

#include <cmath>
#include <utility>

namespace {

// The 3x3 determinant of rows a, b and c (three entries each): the cross product of a and b
// dotted with c.
float Determinant3(const float a[3], const float b[3], const float c[3])
{
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    return (x * c[0] + y * c[1]) + z * c[2];
}

// Row r of m without column skipped.
void RowWithout(const Matrix4x4& m, int r, int skipped, float out[3])
{
    for (int c = 0, n = 0; c < 4; ++c)
        if (c != skipped)
            out[n++] = m(r, c);
}

void SwapRows(Matrix4x4& m, int a, int b)
{
    for (int c = 0; c < 4; ++c)
        std::swap(m(a, c), m(b, c));
}

void SwapColumns(Matrix4x4& m, int a, int b)
{
    for (int r = 0; r < 4; ++r)
        std::swap(m(r, a), m(r, b));
}

// Below this a pivot counts as zero; a pivot exactly at it passes.
const float kSmallestPivot = 1e-6f;

} // namespace

Matrix4x4* MatrixIdentity(Matrix4x4* m)
{
    for (int i = 0; i < 16; ++i)
        m->m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    return m;
}

Matrix4x4* MatrixMultiply(const Matrix4x4* a, const Matrix4x4* b, Matrix4x4* out)
{
    Matrix4x4 product;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            product(i, j) = (((*a)(i, 0) * (*b)(0, j) + (*a)(i, 1) * (*b)(1, j)) +
                             (*a)(i, 2) * (*b)(2, j)) +
                            (*a)(i, 3) * (*b)(3, j);
    *out = product;
    return out;
}

void MatrixTranspose(const Matrix4x4* src, Matrix4x4* dst)
{
    Matrix4x4 t;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            t(i, j) = (*src)(j, i);
    *dst = t;
}

float MatrixDeterminant(const Matrix4x4* m)
{
    float minor[4];
    for (int j = 0; j < 4; ++j) {
        float a[3], b[3], c[3];
        RowWithout(*m, 1, j, a);
        RowWithout(*m, 2, j, b);
        RowWithout(*m, 3, j, c);
        minor[j] = Determinant3(a, b, c);
    }
    const Matrix4x4& s = *m;
    return ((s(0, 0) * minor[0] - s(0, 1) * minor[1]) + s(0, 2) * minor[2]) - s(0, 3) * minor[3];
}

Matrix4x4* MatrixInverse(const Matrix4x4* src, float* det, Matrix4x4* dst)
{
    Matrix4x4 w = *src;
    int pivotRow[4];
    int pivotColumn[4];
    float sign = 1.0f;
    // The product of the pivots is kept in double until it is stored.
    double pivotProduct = 1.0;

    for (int k = 0; k < 4; ++k) {
        // Full pivoting: the first entry of largest magnitude wins; NaN never does.
        float best = 0.0f;
        int rk = k, ck = k;
        for (int i = k; i < 4; ++i)
            for (int j = k; j < 4; ++j) {
                const float magnitude = std::fabs(w(i, j));
                if (magnitude > best) {
                    best = magnitude;
                    rk = i;
                    ck = j;
                }
            }
        if (best < kSmallestPivot)
            return nullptr;
        pivotRow[k] = rk;
        pivotColumn[k] = ck;

        if (rk != k) {
            SwapRows(w, k, rk);
            sign = -sign;
        }
        if (ck != k) {
            SwapColumns(w, k, ck);
            sign = -sign;
        }

        const float pivot = w(k, k);
        pivotProduct = pivotProduct * pivot;
        w(k, k) = 1.0f / pivot;
        const float r = w(k, k);
        for (int j = 0; j < 4; ++j)
            if (j != k)
                w(k, j) = w(k, j) * r;
        for (int i = 0; i < 4; ++i) {
            if (i == k)
                continue;
            for (int j = 0; j < 4; ++j)
                if (j != k)
                    w(i, j) = w(i, j) - w(k, j) * w(i, k);
        }
        for (int i = 0; i < 4; ++i)
            if (i != k)
                w(i, k) = -r * w(i, k);
    }

    for (int k = 3; k >= 0; --k) {
        if (pivotColumn[k] != k)
            SwapRows(w, k, pivotColumn[k]);
        if (pivotRow[k] != k)
            SwapColumns(w, k, pivotRow[k]);
    }

    if (det)
        *det = static_cast<float>(pivotProduct * sign);
    *dst = w;
    return dst;
}
