// The process-wide table through which callers reach the matrix routines without choosing a
// version themselves, and the processor dispatch that fills it. The table starts with the
// plain versions; InitSimdMath switches the four matrix entries to the SSE versions when the
// processor has SSE and the caller asks for it. Nothing switches them back.
#pragma once

#include "math/CpuFeatures.h"
#include "math/Vector.h"

// The entries in their fixed order.
struct MathFunctionTable {
    void (*sinCos)(float angle, float* sinOut, float* cosOut);
    float (*cosine)(float angle);
    Matrix4x4* (*multiply)(const Matrix4x4* a, const Matrix4x4* b, Matrix4x4* out);
    Matrix4x4* (*inverse)(const Matrix4x4* src, float* det, Matrix4x4* dst);
    void (*transpose)(const Matrix4x4* src, Matrix4x4* dst);
    float (*determinant)(const Matrix4x4* m);
};

MathFunctionTable& GetMathFunctionTable();

// Probes the processor and records the feature flags: each is the processor's flag and the
// caller's wish, SSE2 also needs SSE. When SSE ends up enabled the SSE matrix entries are
// installed. The second argument has no effect. Always true; may be called again.
bool InitSimdMath(bool useSse, bool ignored, bool useMmx, bool use3DNow);
// The same for a given processor description.
bool InitSimdMathFor(const CpuFeatures& cpu, bool useSse, bool ignored, bool useMmx,
                     bool use3DNow);
// Clears the flags; the table keeps its entries.
void ShutdownSimdMath();

bool IsSseEnabled();
bool IsSse2Enabled();
bool IsMmxEnabled();
bool Is3DNowEnabled();

// Sine and cosine of an angle in radians, evaluated together and rounded to single precision.
void SinCos(float angle, float* sinOut, float* cosOut);

// Entry 2 of the table.
Matrix4x4* MatrixMultiplyDispatch(const Matrix4x4* a, const Matrix4x4* b, Matrix4x4* out);
