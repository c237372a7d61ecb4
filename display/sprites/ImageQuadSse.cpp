// Quads written with 16-byte stores: the same 160 bytes as the plain writers, moved in ten
// stores instead of forty. Only moves and shuffles touch the values, so every bit stays as the
// caller computed it. Values the caller has just stored one by one are loaded one by one: a
// wide load of narrow stores still in flight waits for all of them.
#include "ImageQuad.h"

#include <cstring>

#include "math/CpuFeatures.h"
#include "math/SseTarget.h"

static_assert(sizeof(QuadEdges) == 4 * sizeof(float), "four edges");
static_assert(4 * sizeof(SpriteVertex) == 10 * sizeof(__m128), "a quad is ten vectors");

const bool g_bImageQuadsUseSse = GetCpuFeatures()->sse != 0;

VELUMBRA_SSE_ENTRY void WriteImageQuadSse(SpriteVertex quad[4], const QuadEdges& position,
                                          const float uv[4], D3DCOLOR color)
{
    float colorBits;
    std::memcpy(&colorBits, &color, sizeof colorBits);
    // left, top, right, bottom, just computed
    const __m128 e = _mm_movelh_ps(_mm_unpacklo_ps(_mm_load_ss(&position.left),
                                                   _mm_load_ss(&position.top)),
                                   _mm_unpacklo_ps(_mm_load_ss(&position.right),
                                                   _mm_load_ss(&position.bottom)));
    const __m128 t = _mm_loadu_ps(uv);   // u left, v top, u right, v bottom (kept long since)
    const __m128 zero = _mm_setzero_ps();
    const __m128 c = _mm_load_ss(&colorBits);
    const __m128 zc = VELUMBRA_SWIZZLE(c, 1, 0, 1, 0);   // 0, colour, 0, colour

    // Vertex k takes dwords 10k to 10k + 9: x, y, z, colour, u0, v0, u1, v1, u2, v2.
    float* out = &quad[0].x;
    _mm_storeu_ps(out + 0, _mm_movelh_ps(e, zc));                // left, top, 0, colour
    _mm_storeu_ps(out + 4, _mm_movelh_ps(t, zero));              // u left, v top, 0, 0
    _mm_storeu_ps(out + 8, VELUMBRA_PICK(zero, e, 0, 0, 2, 1));  // 0, 0 | right, top
    _mm_storeu_ps(out + 12, VELUMBRA_PICK(zc, t, 0, 1, 2, 1));   // 0, colour, u right, v top
    _mm_storeu_ps(out + 16, zero);
    _mm_storeu_ps(out + 20, VELUMBRA_PICK(e, zc, 2, 3, 0, 1));   // right, bottom, 0, colour
    _mm_storeu_ps(out + 24, _mm_movehl_ps(zero, t));             // u right, v bottom, 0, 0
    _mm_storeu_ps(out + 28, VELUMBRA_PICK(zero, e, 0, 0, 0, 3)); // 0, 0 | left, bottom
    _mm_storeu_ps(out + 32, VELUMBRA_PICK(zc, t, 0, 1, 0, 3));   // 0, colour, u left, v bottom
    _mm_storeu_ps(out + 36, zero);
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
