/*
 * Keeps two process-wide globals, the function table callers go through and the feature flags, and
 * sets them from a processor description and the caller's wishes. They are written without a lock,
 * so initialisation belongs before other threads use the table.
 */
#include "math/MathDispatch.h"

#include <cmath>

#include "math/Matrix.h"

// From mingw's C library: both values from one evaluation.
extern "C" void sincos(double x, double* sinOut, double* cosOut);

namespace {

float Cosine(float angle) { return static_cast<float>(std::cos(static_cast<double>(angle))); }

// Constant-initialised: the table holds the plain versions before any code of the library runs.
MathFunctionTable g_mathFunctions = {
    SinCos, Cosine, MatrixMultiply, MatrixInverse, MatrixTranspose, MatrixDeterminant,
};

struct SimdFlags {
    bool sse;
    bool sse2;
    bool mmx;
    bool threeDNow;
    bool initialised;
};
SimdFlags g_simd = {false, false, false, false, false};

} // namespace

MathFunctionTable& GetMathFunctionTable() { return g_mathFunctions; }

bool InitSimdMathFor(const CpuFeatures& cpu, bool useSse, bool, bool useMmx, bool use3DNow)
{
    g_simd.threeDNow = cpu.threeDNow && use3DNow;
    g_simd.sse = cpu.sse && useSse;
    // Reads the sse flag just stored, so it must come after that line: with useSse false, SSE2 is
    // off even on a processor that has it.
    g_simd.sse2 = cpu.sse2 && g_simd.sse;
    g_simd.mmx = cpu.mmx && useMmx;
    g_simd.initialised = true;

    if (g_simd.sse) {
        g_mathFunctions.multiply = MatrixMultiplySse;
        g_mathFunctions.inverse = MatrixInverseSse;
        g_mathFunctions.transpose = MatrixTransposeSse;
        g_mathFunctions.determinant = MatrixDeterminantSse;
    }
    return true;
}

bool InitSimdMath(bool useSse, bool ignored, bool useMmx, bool use3DNow)
{
    // The processor record is cached, so a repeated call weighs new wishes against the same
    // features without running CPUID again.
    return InitSimdMathFor(*GetCpuFeatures(), useSse, ignored, useMmx, use3DNow);
}

// Afterwards IsSseEnabled answers false even if the table still holds the SSE routines.
void ShutdownSimdMath() { g_simd = SimdFlags{false, false, false, false, false}; }

bool IsSseEnabled() { return g_simd.sse; }
bool IsSse2Enabled() { return g_simd.sse2; }
bool IsMmxEnabled() { return g_simd.mmx; }
bool Is3DNowEnabled() { return g_simd.threeDNow; }

void SinCos(float angle, float* sinOut, float* cosOut)
{
    double s = 0.0, c = 0.0;
    sincos(static_cast<double>(angle), &s, &c);
    *sinOut = static_cast<float>(s);
    *cosOut = static_cast<float>(c);
}

// The entry is read on each call, so callers pick up a switch made by a later initialisation.
Matrix4x4* MatrixMultiplyDispatch(const Matrix4x4* a, const Matrix4x4* b, Matrix4x4* out)
{
    return g_mathFunctions.multiply(a, b, out);
}
