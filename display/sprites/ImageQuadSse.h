#pragma once
// The image quad of ImageQuad.h in SSE registers, for code built for SSE: the edges computed
// with the same single-precision operations in the same order as ImagePositionEdges, and the
// quad written from them in ten 16-byte stores. In line, so that the edges never leave the
// registers between the two.

#include "ImageQuad.h"
#include "math/SseTarget.h"

// Sign bits that mirror the axes of an image: x in lane 0 (index bit 0), y in lane 1 (bit 1).
VELUMBRA_SSE_INLINE __m128 MirrorSigns(unsigned index)
{
    alignas(16) static const unsigned kSigns[4][4] = {
        {0, 0, 0, 0}, {0x80000000u, 0, 0, 0}, {0, 0x80000000u, 0, 0}, {0x80000000u, 0x80000000u, 0, 0}};
    return _mm_load_ps(reinterpret_cast<const float*>(kSigns[index & 3]));
}

// (left, top, right, bottom) of ImagePositionEdges, from vectors whose lanes 0 and 1 hold x and
// y of the point, of the origin and of the image size (lanes 2 and 3 are 0). A mirrored axis adds
// the origin and subtracts the size: it subtracts the negated origin and adds the negated size,
// which IEEE arithmetic defines as the same operations.
VELUMBRA_SSE_INLINE __m128 ImageEdgeVector(__m128 at, __m128 origin, __m128 size, __m128 mirror)
{
    const __m128 leftTop = _mm_sub_ps(at, _mm_xor_ps(origin, mirror));
    const __m128 rightBottom = _mm_add_ps(leftTop, _mm_xor_ps(size, mirror));
    return _mm_movelh_ps(leftTop, rightBottom);
}

// A colour's bits in lane 0, by way of memory: SSE has no move from a general register.
VELUMBRA_SSE_INLINE __m128 LoadColorBits(const D3DCOLOR* color)
{
    typedef float __attribute__((may_alias)) ColorBits;
    return _mm_set_ss(*reinterpret_cast<const ColorBits*>(color));
}

// WriteImageQuad from the edges e (left, top, right, bottom), the stage-0 rectangle t (u left,
// v top, u right, v bottom) and the colour's bits in lane 0 of c. Only moves and shuffles touch
// the values.
VELUMBRA_SSE_INLINE void WriteImageQuadVectors(SpriteVertex quad[4], __m128 e, __m128 t, __m128 c)
{
    const __m128 zero = _mm_setzero_ps();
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

VELUMBRA_SSE_INLINE void WriteImageQuadVectors(SpriteVertex quad[4], __m128 e, __m128 t,
                                               D3DCOLOR color)
{
    WriteImageQuadVectors(quad, e, t, LoadColorBits(&color));
}

// ImagePositionEdges computed the SSE way, for comparing the two.
QuadEdges ImagePositionEdgesSse(float x, float y, float originX, float originY, bool mirrorX,
                                bool mirrorY, float width, float height);
