// Times the math library's plain and SSE routines against D3DX's own on the same inputs, in
// one run, and prints nanoseconds per call together with how far the results lie apart.
// Every routine is called through a function pointer, as callers of the dispatch table and
// of D3DX's DLL do. Run: cmake/wine-run.sh $PWD/build/bin/math_bench.exe
#include <windows.h>
#include <d3dx9math.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "math/CpuFeatures.h"
#include "math/Matrix.h"
#include "math/VectorRoutines.h"

namespace {

const int kCount = 1024;                 // inputs per pass, small enough to stay in cache
const double kSecondsPerFigure = 0.05;   // each figure is the best of three such runs

// The AsD3dx casts and the vector casts below reinterpret one library's objects as the other's, so
// the sizes must agree. These checks cover size only; the order of the elements has to match as
// well.
static_assert(sizeof(D3DXMATRIX) == sizeof(Matrix4x4), "same layout: sixteen row-major floats");
static_assert(sizeof(D3DXVECTOR3) == sizeof(Vector3), "three floats");
static_assert(sizeof(D3DXVECTOR4) == sizeof(Vector4), "four floats");

// Seconds on the performance counter, from an arbitrary origin, so only differences between two
// calls mean anything.
double Now()
{
    // Static storage starts at zero, which marks the frequency as not yet queried; later calls
    // skip the query.
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Nanoseconds per call of pass(), which makes kCount calls.
template <class Pass>
double NanosecondsPerCall(Pass pass)
{
    pass();    // warm up
    int passes = 1;
    // Doubles the number of passes until one run takes at least a tenth of a figure's time, 5 ms.
    // With a pass of 10 us, 256 passes take 2.56 ms and 512 take 5.12 ms, so the search ends at
    // 512. The cap ends it even for a pass too short to measure.
    for (;;) {
        const double start = Now();
        for (int i = 0; i < passes; ++i)
            pass();
        if (Now() - start >= kSecondsPerFigure / 10 || passes > (1 << 20))
            break;
        passes *= 2;
    }
    // Scales the tenth up to a full run: 512 becomes 5120 passes, about 51 ms. The cap leaves at
    // most 2^21 passes here, and ten times that still fits an int.
    passes = static_cast<int>(passes * 10);
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        const double start = Now();
        for (int i = 0; i < passes; ++i)
            pass();
        const double elapsed = Now() - start;
        // Interruptions by other work only lengthen a run, so the shortest of the three is the
        // closest to the routine's own cost.
        if (elapsed < best)
            best = elapsed;
    }
    // 5120 passes in 0.0512 s come to 0.0512e9 / (5120 * 1024), about 9.8 ns per call. The loop
    // and the call through the pointer are included.
    return best * 1e9 / (static_cast<double>(passes) * kCount);
}

// Small generator with a fixed seed, so that every run of the benchmark draws the same sequence of
// numbers.
struct Lcg {
    unsigned state = 20240521u;
    float Next(float range)
    {
        // Relies on unsigned arithmetic wrapping around.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly. Divided by 2^24 they give 0 up to but excluding 1,
        // then -1 to 1, then -range to range. A shifted value of 8388608 gives 0.5 and so 0.
        return (static_cast<float>(state >> 8) / 16777216.0f * 2.0f - 1.0f) * range;
    }
};

struct Inputs {
    std::vector<Matrix4x4> a, b;
    std::vector<Vector3> v;
};

Inputs MakeInputs()
{
    Inputs in;
    Lcg random;
    in.a.resize(kCount);
    in.b.resize(kCount);
    in.v.resize(kCount);
    for (int i = 0; i < kCount; ++i) {
        for (int e = 0; e < 16; ++e) {
            in.a[i].m[e] = random.Next(1);
            in.b[i].m[e] = random.Next(1);
        }
        // Puts the diagonal between 3 and 5, while the other three elements of a row add up to at
        // most 3 in magnitude.
        for (int d = 0; d < 4; ++d)
            in.a[i](d, d) += 4;    // well conditioned, so every version inverts them
        in.v[i] = Vector3(random.Next(10), random.Next(10), random.Next(10));
    }
    return in;
}

// The largest difference between two results, relative to the plain result's size (absolute
// below 1), so that large elements and divisions by small w compare fairly.
float MaxDifference(const float* plain, const float* other, size_t n)
{
    float worst = 0;
    for (size_t i = 0; i < n; ++i) {
        // A plain 20 against 20.002 counts as 0.002 / 20 = 0.0001; a plain 0.5 against 0.5001
        // counts as 0.0001 undivided.
        const float scale = std::fabs(plain[i]) > 1.0f ? std::fabs(plain[i]) : 1.0f;
        const float d = std::fabs(plain[i] - other[i]) / scale;
        if (!(d <= worst))
            worst = d;
    }
    return worst;
}

// The column widths here and in PrintRow's format must change together, or the titles no longer
// stand above their figures.
void PrintHeader(const char* title)
{
    std::printf("\n%s\n", title);
    std::printf("  %-24s %9s %9s %9s   %-14s %-14s\n", "routine", "plain ns", "sse ns", "d3dx ns",
                "sse vs plain", "d3dx vs plain");
}

// A negative time means that the version was not run. Its columns then show n/a and the difference
// passed for it is ignored.
void PrintRow(const char* name, double plain, double sse, double d3dx, float sseDiff,
              float d3dxDiff)
{
    // The text is padded to nine characters, the width that %9.2f gives a real figure.
    char sseText[16] = "      n/a", sseDiffText[16] = "n/a";
    if (sse >= 0) {
        std::snprintf(sseText, sizeof sseText, "%9.2f", sse);
        std::snprintf(sseDiffText, sizeof sseDiffText, "%.3g", sseDiff);
    }
    char d3dxText[16] = "      n/a", d3dxDiffText[16] = "n/a";
    if (d3dx >= 0) {
        std::snprintf(d3dxText, sizeof d3dxText, "%9.2f", d3dx);
        std::snprintf(d3dxDiffText, sizeof d3dxDiffText, "%.3g", d3dxDiff);
    }
    std::printf("  %-24s %9.2f %9s %9s   %-14s %-14s\n", name, plain, sseText, d3dxText,
                sseDiffText, d3dxDiffText);
}

const D3DXMATRIX* AsD3dx(const Matrix4x4* m) { return reinterpret_cast<const D3DXMATRIX*>(m); }
D3DXMATRIX* AsD3dx(Matrix4x4* m) { return reinterpret_cast<D3DXMATRIX*>(m); }

// --- the versions, each behind a pointer ---------------------------------------------------

using MultiplyFn = void (*)(const Matrix4x4*, const Matrix4x4*, Matrix4x4*);
using InverseFn = void (*)(const Matrix4x4*, float*, Matrix4x4*);
using TransposeFn = void (*)(const Matrix4x4*, Matrix4x4*);
using DeterminantFn = float (*)(const Matrix4x4*);
using TransformFn = void (*)(const Vector3*, const Matrix4x4*, Vector4*);
using NormalizeFn = void (*)(Vector3*);
using LengthFn = float (*)(const Vector3*);

// D3DX takes the destination first, the library's routines take it last. These adapters reorder
// the arguments so that all versions of a routine share one pointer type.
void D3dxMultiply(const Matrix4x4* a, const Matrix4x4* b, Matrix4x4* out)
{
    D3DXMatrixMultiply(AsD3dx(out), AsD3dx(a), AsD3dx(b));
}
// D3DXMatrixInverse returns null for a matrix it cannot invert. That result is dropped here, so
// the adapter depends on the invertible matrices of MakeInputs.
void D3dxInverse(const Matrix4x4* m, float* det, Matrix4x4* out)
{
    D3DXMatrixInverse(AsD3dx(out), det, AsD3dx(m));
}
void D3dxTranspose(const Matrix4x4* m, Matrix4x4* out) { D3DXMatrixTranspose(AsD3dx(out), AsD3dx(m)); }
float D3dxDeterminant(const Matrix4x4* m) { return D3DXMatrixDeterminant(AsD3dx(m)); }
void D3dxTransform(const Vector3* v, const Matrix4x4* m, Vector4* out)
{
    D3DXVec3Transform(reinterpret_cast<D3DXVECTOR4*>(out), reinterpret_cast<const D3DXVECTOR3*>(v),
                      AsD3dx(m));
}
void D3dxTransformCoord(const Vector3* v, const Matrix4x4* m, Vector4* out)
{
    // D3DX writes three components; w of the result is 1 by definition.
    D3DXVec3TransformCoord(reinterpret_cast<D3DXVECTOR3*>(out),
                           reinterpret_cast<const D3DXVECTOR3*>(v), AsD3dx(m));
    // Row compares all four floats. Left unwritten, w would keep the buffer's initial 0 and show
    // up as a difference of about 1 from the plain result.
    out->w = 1.0f;
}
void D3dxNormalize(Vector3* v)
{
    D3DXVec3Normalize(reinterpret_cast<D3DXVECTOR3*>(v), reinterpret_cast<const D3DXVECTOR3*>(v));
}

// These forwarders have exactly the signatures of the pointer types above; routines that already
// match, such as MatrixTranspose, go to Row directly. What a forwarder costs is part of the
// measured time.
void PlainMultiply(const Matrix4x4* a, const Matrix4x4* b, Matrix4x4* o) { MatrixMultiply(a, b, o); }
void SseMultiply(const Matrix4x4* a, const Matrix4x4* b, Matrix4x4* o) { MatrixMultiplySse(a, b, o); }
void PlainInverse(const Matrix4x4* m, float* d, Matrix4x4* o) { MatrixInverse(m, d, o); }
void SseInverse(const Matrix4x4* m, float* d, Matrix4x4* o) { MatrixInverseSse(m, d, o); }
void PlainTransform(const Vector3* v, const Matrix4x4* m, Vector4* o) { Vec3Transform(v, m, o); }
void PlainTransformCoord(const Vector3* v, const Matrix4x4* m, Vector4* o)
{
    Vec3Transform(v, m, o);
    // For a w of 4, r is 0.25 and every component is scaled by it, w included, which brings w to 1
    // up to rounding. The new vector is complete before it is assigned, so reading and writing the
    // same object is fine.
    const float r = 1.0f / o->w;
    *o = Vector4(o->x * r, o->y * r, o->z * r, o->w * r);
}
void PlainNormalize(Vector3* v) { Vec3Normalize(v); }
void SseNormalize(Vector3* v) { Vec3NormalizeSse(v); }

// --- one row per routine ----------------------------------------------------------------

template <class Fn, class Run>
void Row(const char* name, bool haveSse, Fn plain, Fn sse, Fn d3dx, size_t resultFloats, Run run)
{
    // All three buffers start zeroed and are refilled by every pass, so after the timing they hold
    // the results to compare. That requires run to produce the same output each time it is called.
    std::vector<float> plainOut(resultFloats * kCount), sseOut(plainOut.size()),
        d3dxOut(plainOut.size());
    // Volatile makes each pass read the pointer anew, so the compiler cannot assume which routine
    // it holds and inline it.
    volatile Fn chosen = plain;
    const double plainNs = NanosecondsPerCall([&] { run(chosen, plainOut.data()); });
    double sseNs = -1;
    // The processor check has to come before any call, since SSE instructions raise an exception
    // on a processor that lacks them.
    if (haveSse && sse) {
        chosen = sse;
        sseNs = NanosecondsPerCall([&] { run(chosen, sseOut.data()); });
    }
    double d3dxNs = -1;
    if (d3dx) {
        chosen = d3dx;
        d3dxNs = NanosecondsPerCall([&] { run(chosen, d3dxOut.data()); });
    }
    // For a version that was skipped, the buffer compared here is still all zeros; PrintRow
    // discards that difference because the time is -1.
    PrintRow(name, plainNs, sseNs, d3dxNs, MaxDifference(plainOut.data(), sseOut.data(), plainOut.size()),
             MaxDifference(plainOut.data(), d3dxOut.data(), plainOut.size()));
}

} // namespace

int main()
{
    const CpuFeatures& cpu = *GetCpuFeatures();
    const bool haveSse = cpu.sse != 0;
    std::printf("math_bench: %d inputs per pass, best of 3 runs of about %.0f ms per figure\n",
                kCount, kSecondsPerFigure * 1000);
    // The precisions stop the reading after 12 and 48 characters, even where the text has no
    // terminator.
    std::printf("processor: %.12s %.48s (SSE %s)\n", cpu.vendor, cpu.brand, haveSse ? "yes" : "no");
    std::printf("D3DX: the d3dx9 of this system (under Wine: Wine's implementation)\n");

    // The lambdas below reach the inputs through raw pointers into these vectors, so the object
    // must live, unresized, until the last row is done.
    const Inputs in = MakeInputs();
    const Matrix4x4* a = in.a.data();
    const Matrix4x4* b = in.b.data();
    const Vector3* v = in.v.data();

    PrintHeader("Matrix routines (ns per call; largest relative difference of any result element)");
    Row<MultiplyFn>("multiply a*b", haveSse, PlainMultiply, SseMultiply, D3dxMultiply, 16,
                    [&](MultiplyFn f, float* out) {
                        Matrix4x4* o = reinterpret_cast<Matrix4x4*>(out);
                        for (int i = 0; i < kCount; ++i)
                            f(&a[i], &b[i], &o[i]);
                    });
    Row<InverseFn>("inverse (with det)", haveSse, PlainInverse, SseInverse, D3dxInverse, 17,
                   [&](InverseFn f, float* out) {
                       // Each result takes 17 floats: the matrix, then its determinant. For i = 2
                       // the matrix starts at float 34 and the determinant is float 50. The
                       // matrices thus lie 68 bytes apart and cannot all be on 16-byte boundaries,
                       // which every inverse routine run here has to accept.
                       for (int i = 0; i < kCount; ++i)
                           f(&a[i], out + 17 * i + 16, reinterpret_cast<Matrix4x4*>(out + 17 * i));
                   });
    Row<TransposeFn>("transpose", haveSse, MatrixTranspose, MatrixTransposeSse, D3dxTranspose, 16,
                     [&](TransposeFn f, float* out) {
                         Matrix4x4* o = reinterpret_cast<Matrix4x4*>(out);
                         for (int i = 0; i < kCount; ++i)
                             f(&a[i], &o[i]);
                     });
    Row<DeterminantFn>("determinant", haveSse, MatrixDeterminant, MatrixDeterminantSse,
                       D3dxDeterminant, 1, [&](DeterminantFn f, float* out) {
                           // Storing the returned value lets the determinants be compared
                           // afterwards and gives each call a result that is used.
                           for (int i = 0; i < kCount; ++i)
                               out[i] = f(&a[i]);
                       });

    PrintHeader("Vector routines");
    Row<TransformFn>("Vec3Transform", haveSse, PlainTransform, Vec3TransformSse, D3dxTransform, 4,
                     [&](TransformFn f, float* out) {
                         Vector4* o = reinterpret_cast<Vector4*>(out);
                         for (int i = 0; i < kCount; ++i)
                             f(&v[i], &a[i], &o[i]);
                     });
    Row<TransformFn>("Vec3TransformCoord", haveSse, PlainTransformCoord, Vec3TransformCoordSse,
                     D3dxTransformCoord, 4, [&](TransformFn f, float* out) {
                         Vector4* o = reinterpret_cast<Vector4*>(out);
                         for (int i = 0; i < kCount; ++i)
                             f(&v[i], &a[i], &o[i]);
                     });
    // D3DX's Vec3Length is inline code of its header, not a function of the DLL: no D3DX figure.
    Row<LengthFn>("Vec3Length", haveSse, Vec3Length, Vec3LengthSse, nullptr, 1,
                  [&](LengthFn f, float* out) {
                      for (int i = 0; i < kCount; ++i)
                          out[i] = f(&v[i]);
                  });
    Row<NormalizeFn>("Vec3Normalize", haveSse, PlainNormalize, SseNormalize, D3dxNormalize, 3,
                     [&](NormalizeFn f, float* out) {
                         Vector3* o = reinterpret_cast<Vector3*>(out);
                         // The routine works in place, so each pass needs fresh input; without the
                         // copy, every pass after the first would normalise vectors that already
                         // have unit length. The copy is timed too, equally for all versions.
                         std::memcpy(o, v, sizeof(Vector3) * kCount);
                         for (int i = 0; i < kCount; ++i)
                             f(&o[i]);
                     });
    std::printf("\nThe plain Vec3TransformCoord row divides Vec3Transform's result by its w. The "
                "plain normalisation adds 2^-23 to the length, so it differs from the others by "
                "about that much. The plain versions round every operation through memory (x87 "
                "code), which is most of their cost. D3DX's Vec3Length is inline code of its "
                "header, not a function of its DLL, so it has no D3DX figure.\n");
    // The differences are only printed; no size of difference makes the program report failure.
    return 0;
}
