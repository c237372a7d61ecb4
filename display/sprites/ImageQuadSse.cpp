// Quads written with 16-byte stores: the same 160 bytes as the plain writers, moved in ten
// stores instead of forty. Only moves and shuffles touch the values, so every bit stays as the
// caller computed it. Values the caller has just stored one by one are loaded one by one: a
// wide load of narrow stores still in flight waits for all of them.
#include "ImageQuadSse.h"

#include <cstring>

#include "math/CpuFeatures.h"
#include "math/SseTarget.h"

static_assert(sizeof(QuadEdges) == 4 * sizeof(float), "four edges");
static_assert(4 * sizeof(SpriteVertex) == 10 * sizeof(__m128), "a quad is ten vectors");

bool g_bImageQuadsUseSse = GetCpuFeatures()->sse != 0;

void SetImageQuadsSseForTests(bool sse) { g_bImageQuadsUseSse = sse && GetCpuFeatures()->sse; }

VELUMBRA_SSE_ENTRY void WriteImageQuadSse(SpriteVertex quad[4], const QuadEdges& position,
                                          const float uv[4], D3DCOLOR color)
{
    // left, top, right, bottom, just computed
    const __m128 e = _mm_movelh_ps(_mm_unpacklo_ps(_mm_load_ss(&position.left),
                                                   _mm_load_ss(&position.top)),
                                   _mm_unpacklo_ps(_mm_load_ss(&position.right),
                                                   _mm_load_ss(&position.bottom)));
    // u left, v top, u right, v bottom (kept long since)
    WriteImageQuadVectors(quad, e, _mm_loadu_ps(uv), color);
}

VELUMBRA_SSE_ENTRY QuadEdges ImagePositionEdgesSse(float x, float y, float originX, float originY,
                                                   bool mirrorX, bool mirrorY, float width,
                                                   float height)
{
    const __m128 at = _mm_unpacklo_ps(_mm_load_ss(&x), _mm_load_ss(&y));
    const __m128 origin = _mm_unpacklo_ps(_mm_load_ss(&originX), _mm_load_ss(&originY));
    const __m128 size = _mm_unpacklo_ps(_mm_load_ss(&width), _mm_load_ss(&height));
    QuadEdges edges;
    _mm_storeu_ps(&edges.left, ImageEdgeVector(at, origin, size,
                                               MirrorSigns((mirrorX ? 1u : 0u) |
                                                           (mirrorY ? 2u : 0u))));
    return edges;
}

VELUMBRA_SSE_ENTRY void WriteQuadSse(SpriteVertex quad[4], const float corners[8],
                                     const float rect[4], const D3DCOLOR colors[4])
{
    const __m128 p01 = _mm_loadu_ps(corners);       // x0, y0, x1, y1 (the caller's array)
    const __m128 p23 = _mm_loadu_ps(corners + 4);   // x2, y2, x3, y3
    const __m128 r = _mm_movelh_ps(_mm_unpacklo_ps(_mm_load_ss(&rect[0]), _mm_load_ss(&rect[1])),
                                   _mm_unpacklo_ps(_mm_load_ss(&rect[2]), _mm_load_ss(&rect[3])));
    float colorBits[4];
    std::memcpy(colorBits, colors, sizeof colorBits);
    const __m128 c = _mm_movelh_ps(_mm_unpacklo_ps(_mm_load_ss(&colorBits[0]),
                                                   _mm_load_ss(&colorBits[1])),
                                   _mm_unpacklo_ps(_mm_load_ss(&colorBits[2]),
                                                   _mm_load_ss(&colorBits[3])));
    const __m128 zero = _mm_setzero_ps();
    const __m128 zc01 = _mm_unpacklo_ps(zero, c);   // 0, colour 0, 0, colour 1
    const __m128 zc23 = _mm_unpackhi_ps(zero, c);   // 0, colour 2, 0, colour 3

    float* out = &quad[0].x;
    _mm_storeu_ps(out + 0, _mm_movelh_ps(p01, zc01));               // x0, y0, 0, colour 0
    _mm_storeu_ps(out + 4, _mm_movelh_ps(r, zero));                 // left, top, 0, 0
    _mm_storeu_ps(out + 8, VELUMBRA_PICK(zero, p01, 0, 0, 2, 3));   // 0, 0 | x1, y1
    _mm_storeu_ps(out + 12, VELUMBRA_PICK(zc01, r, 2, 3, 2, 1));    // 0, colour 1, right, top
    _mm_storeu_ps(out + 16, zero);
    _mm_storeu_ps(out + 20, _mm_movelh_ps(p23, zc23));              // x2, y2, 0, colour 2
    _mm_storeu_ps(out + 24, _mm_movehl_ps(zero, r));                // right, bottom, 0, 0
    _mm_storeu_ps(out + 28, VELUMBRA_PICK(zero, p23, 0, 0, 2, 3));  // 0, 0 | x3, y3
    _mm_storeu_ps(out + 32, VELUMBRA_PICK(zc23, r, 2, 3, 0, 3));    // 0, colour 3, left, bottom
    _mm_storeu_ps(out + 36, zero);
}
