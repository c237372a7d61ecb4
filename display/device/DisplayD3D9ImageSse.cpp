// The whole-image draws on processors with SSE, the draw of one call per sprite: the edges and
// the quad stay in SSE registers from the point to the staging array, and a quad that joins
// the open command is written straight into it.
#include "display/DisplayD3D9.h"

#include "display/sprites/ImageQuadSse.h"
#include "display/sprites/SpriteRender.h"
#include "display/textures/D3DTextureManager.h"

namespace {

constexpr DWORD kFlagTransform = 0x400 | 0x800;

uint32_t BlendWord(DWORD flags) { return flags & 0xFF; }

CD3DTextureManager& s_Pool = TextureManager();

// The image's edges (left, top, right, bottom) at (x, y) with the display's origin.
VELUMBRA_SSE_INLINE __m128 WholeImageEdges(const CD3DTexture& texture, float x, float y,
                                           const float* originX, const float* originY,
                                           DWORD flags)
{
    const __m128 zero = _mm_setzero_ps();
    const __m128 at = _mm_unpacklo_ps(_mm_load_ss(&x), _mm_load_ss(&y));
    const __m128 origin = _mm_unpacklo_ps(_mm_load_ss(originX), _mm_load_ss(originY));
    const __m128 size = _mm_unpacklo_ps(_mm_cvtsi32_ss(zero, texture.GetImageWidth()),
                                        _mm_cvtsi32_ss(zero, texture.GetImageHeight()));
    return ImageEdgeVector(at, origin, size, MirrorSigns(flags >> 8));
}

// A quad that does not join the open command: written in place into the command it opens;
// when the arrays must be flushed first, built before the flush, as in place.
__attribute__((noinline)) VELUMBRA_SSE_ENTRY void QueueWholeImageQuad(
    SpriteRender& batcher, IDirect3DTexture9* stage, __m128 edges, __m128 uv, DWORD flags,
    D3DCOLOR color, IShaderPath* program)
{
    bool full = false;
    if (SpriteVertex* place =
            batcher.StageQuadsInPlace(&stage, 1, 1, BlendWord(flags), program, &full)) {
        WriteImageQuadVectors(place, edges, uv, color);
        batcher.StagedInPlace(place, 1);
        return;
    }
    if (!full)
        return;
    SpriteVertex quad[4];
    WriteImageQuadVectors(quad, edges, uv, color);
    batcher.DrawQuads(&stage, 1, 4, quad, BlendWord(flags), program);
}

VELUMBRA_SSE_INLINE void StageWholeImage(SpriteRender& batcher, const CD3DTexture& texture,
                                         float x, float y, const float* originX,
                                         const float* originY, DWORD flags, D3DCOLOR color,
                                         IShaderPath* program)
{
    const __m128 edges = WholeImageEdges(texture, x, y, originX, originY, flags);
    const __m128 uv = _mm_loadu_ps(texture.GetWholeImageUV());
    IDirect3DTexture9* stage = texture.GetTexture();
    if (!program) {
        if (SpriteVertex* place = batcher.JoinQuadsInPlace(stage, 1, BlendWord(flags))) {
            WriteImageQuadVectors(place, edges, uv, color);
            batcher.StagedInPlace(place, 1);
            return;
        }
    }
    QueueWholeImageQuad(batcher, stage, edges, uv, flags, color, program);
}

} // namespace

VELUMBRA_SSE_ENTRY void CDisplayD3D9::DrawImageSse(float x, float y, TextureHandle handle,
                                                 DWORD flags, D3DCOLOR color)
{
    const CD3DTexture* texture = s_Pool.GetTexture(handle);
    if (!texture)
        return;
    if (flags & kFlagTransform) {
        DrawImagePlain(x, y, handle, flags, color);
        return;
    }
    StageWholeImage(*m_pSpriteRender, *texture, x, y, &m_fOriginX, &m_fOriginY, flags, color,
                    nullptr);
}

VELUMBRA_SSE_ENTRY void CDisplayD3D9::QueueWholeImageSse(const CD3DTexture& texture, float x,
                                                       float y, DWORD flags, D3DCOLOR color,
                                                       IShaderPath* program)
{
    StageWholeImage(*m_pSpriteRender, texture, x, y, &m_fOriginX, &m_fOriginY, flags, color,
                    program);
}
