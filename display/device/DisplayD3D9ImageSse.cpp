// The whole-image draws on processors with SSE, the draw of one call per sprite: the edges and
// the quad stay in SSE registers from the point to the staging array, and a quad that joins
// the open command is written straight into it.
//
// The file is built for the stack alignment that 32-bit Windows guarantees (CMakeLists.txt):
// a function here realigns its stack only when it needs an aligned slot. DrawImageSse needs
// none and makes no call that returns to it, so it runs without a frame of its own.
#include "display/DisplayD3D9.h"

#include <cstdint>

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
    // x, y, x, y: lanes 2 and 3 only go through the arithmetic with the same values as 0 and 1.
    const __m128 at = _mm_unpacklo_ps(_mm_set1_ps(x), _mm_set1_ps(y));
    const __m128 origin = _mm_unpacklo_ps(_mm_load_ss(originX), _mm_load_ss(originY));
    const __m128 size = _mm_loadu_ps(texture.GetImageSizeFloats());
    return ImageEdgeVector(at, origin, size, MirrorSigns(flags >> 8));
}

// A quad that does not join the open command: written in place into the command it opens;
// when the arrays must be flushed first, built before the flush, as in place. Its stack
// arguments are DrawImageSse's in size and it takes them off the stack itself, as that member
// does, so that DrawImageSse can jump to it.
__attribute__((noinline, stdcall)) VELUMBRA_SSE_FUNCTION void QueueWholeImageQuad(
    SpriteRender* batcher, IDirect3DTexture9* stage, __m128 edges, __m128 uv, uint32_t blend,
    D3DCOLOR color, IShaderPath* program)
{
    bool full = false;
    if (SpriteVertex* place = batcher->StageQuadsInPlace(&stage, 1, 1, blend, program, &full)) {
        WriteImageQuadVectors(place, edges, uv, color);
        batcher->StagedInPlace(place, 1);
        return;
    }
    if (!full)
        return;
    SpriteVertex quad[4];
    WriteImageQuadVectors(quad, edges, uv, color);
    batcher->DrawQuads(&stage, 1, 4, quad, blend, program);
}

} // namespace

// DrawImage on processors with SSE, without the transform flags (DrawImage sends those the
// plain way). Its one call is a jump that it makes last, which keeps it without a frame.
VELUMBRA_SSE_FUNCTION void CDisplayD3D9::DrawImageSse(float x, float y, TextureHandle handle,
                                                      DWORD flags, D3DCOLOR color)
{
    const CD3DTexture* texture = s_Pool.GetTexture(handle);
    if (!texture)
        return;
    const __m128 edges = WholeImageEdges(*texture, x, y, &m_fOriginX, &m_fOriginY, flags);
    const __m128 uv = _mm_loadu_ps(texture->GetWholeImageUV());
    IDirect3DTexture9* stage = texture->GetTexture();
    SpriteRender* batcher = m_pSpriteRender.get();
    const uint32_t blend = BlendWord(flags);
    if (!batcher->JoinsQuad(stage, blend)) {
        QueueWholeImageQuad(batcher, stage, edges, uv, blend, color, nullptr);
        return;
    }
    SpriteVertex* place = batcher->AppendJoinedQuad();
    // SSE has no move from a general register: the colour reaches its register through the
    // first vertex's colour, where the compiler would make a stack slot, and a frame for it.
    place->diffuse = color;
    __m128 colorLane;
    __asm__("movss %1, %0" : "=x"(colorLane) : "m"(place->diffuse));
    WriteImageQuadVectors(place, edges, uv, colorLane);
}

VELUMBRA_SSE_FUNCTION void CDisplayD3D9::QueueWholeImageSse(const CD3DTexture& texture, float x,
                                                          float y, DWORD flags, D3DCOLOR color,
                                                          IShaderPath* program)
{
    const __m128 edges = WholeImageEdges(texture, x, y, &m_fOriginX, &m_fOriginY, flags);
    const __m128 uv = _mm_loadu_ps(texture.GetWholeImageUV());
    IDirect3DTexture9* stage = texture.GetTexture();
    SpriteRender* batcher = m_pSpriteRender.get();
    if (!program) {
        if (SpriteVertex* place = batcher->JoinQuadsInPlace(stage, 1, BlendWord(flags))) {
            WriteImageQuadVectors(place, edges, uv, color);
            batcher->StagedInPlace(place, 1);
            return;
        }
    }
    QueueWholeImageQuad(batcher, stage, edges, uv, BlendWord(flags), color, program);
}
