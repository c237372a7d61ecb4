// 4x4 matrix routines on Matrix4x4 (row-major, row vectors; see Vector.h), each in a plain
// version and an SSE version. The SSE versions may only be called on a processor with SSE
// (see CpuFeatures.h); MathDispatch.h chooses between the two for callers that do not care.
//
// Every routine accepts the same matrix as input and output. Both versions follow the same
// order of operations where the comments say so, and then agree to the last bit.
#pragma once

#include "math/Vector.h"

Matrix4x4* MatrixIdentity(Matrix4x4* m);

// out = a * b: out[i][j] = ((a[i][0]*b[0][j] + a[i][1]*b[1][j]) + a[i][2]*b[2][j]) + a[i][3]*b[3][j].
// With row vectors, p * (a * b) applies a first. Same order in both versions.
Matrix4x4* MatrixMultiply(const Matrix4x4* a, const Matrix4x4* b, Matrix4x4* out);
Matrix4x4* MatrixMultiplySse(const Matrix4x4* a, const Matrix4x4* b, Matrix4x4* out);

void MatrixTranspose(const Matrix4x4* src, Matrix4x4* dst);
void MatrixTransposeSse(const Matrix4x4* src, Matrix4x4* dst);

// Expansion along row 0; the two versions group the sums differently (a few ulps apart).
float MatrixDeterminant(const Matrix4x4* m);
float MatrixDeterminantSse(const Matrix4x4* m);

// dst = the inverse of src, and *det = the determinant of src when det is not null. Returns
// null, writing neither dst nor *det, when the matrix counts as singular. The two versions
// decide that differently: the plain one (Gauss-Jordan with full pivoting) refuses a matrix
// whose remaining pivot falls below 1e-6 at any step; the SSE one (2x2 blocks) refuses only an
// exactly zero determinant and otherwise returns what the division gives.
Matrix4x4* MatrixInverse(const Matrix4x4* src, float* det, Matrix4x4* dst);
Matrix4x4* MatrixInverseSse(const Matrix4x4* src, float* det, Matrix4x4* dst);
