// The immediate two-dimensional draws of the display: each builds SpriteVertex records in
// pixels, resolves its texture handles through the pool and hands the vertices to the batcher.
// Nothing here touches the device; the batcher joins, stores and later replays the draws.
#include "display/DisplayD3D9.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/sprites/ImageQuad.h"
#include "display/sprites/SpriteQueue.h"
#include "display/sprites/SpriteRender.h"
#include "display/textures/D3DTextureManager.h"

namespace {

constexpr DWORD kFlagMirrorX = 0x100;
constexpr DWORD kFlagMirrorY = 0x200;
constexpr DWORD kFlagTransform = 0x400 | 0x800;
constexpr uint32_t kBlendFill = 4;             // the colour with the texture's alpha
constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kGreyWeights = 0xA5CB8C;    // grey on the fixed-function stages
constexpr int kMaxBatchQuads = 1024;

uint32_t BlendWord(DWORD flags) { return flags & 0xFF; }

// The one texture pool, looked up at every draw without a call.
CD3DTextureManager& s_Pool = TextureManager();

// The texture coordinates of the whole image: (0, 0) to image size / texture size.
void WholeImageRect(const CD3DTexture& texture, float rect[4])
{
    rect[0] = 0.0f;
    rect[1] = 0.0f;
    rect[2] = texture.GetTexWidth() > 0
                  ? static_cast<float>(texture.GetImageWidth()) / texture.GetTexWidth()
                  : 0.0f;
    rect[3] = texture.GetTexHeight() > 0
                  ? static_cast<float>(texture.GetImageHeight()) / texture.GetTexHeight()
                  : 0.0f;
}

// A textured quad's texture rectangle (the whole image when none is given) and its corner
// colours prepared for the blend word.
void PrepareTexturedQuad(float rect[4], D3DCOLOR prepared[4], const CD3DTexture& texture,
                         const float* textureRect, DWORD blend, const D3DCOLOR* colors)
{
    CDisplayD3D9::PrepareVertexColors(4, prepared, colors, blend);
    if (textureRect)
        std::copy(textureRect, textureRect + 4, rect);
    else
        WholeImageRect(texture, rect);
}

// What the image draws read of the display's transform state.
struct ImageTransform {
    float originX;
    float originY;
    float scaleX;
    float scaleY;
    float radians;
};

// The common image draw: the whole image, no texel offset, neither rotated nor scaled. Its four
// vertices are written in one pass, in line in both image draws (the hottest path of the
// display: one call per sprite).
__attribute__((always_inline)) inline void QueueWholeImage(SpriteRender& batcher, const CD3DTexture& texture, float x, float y,
                     float originX, float originY, DWORD flags, D3DCOLOR color,
                     IShaderPath* program)
{
    IDirect3DTexture9* stage = texture.GetTexture();
    const QuadEdges edges = ImagePositionEdges(
        x, y, originX, originY, (flags & kFlagMirrorX) != 0, (flags & kFlagMirrorY) != 0,
        static_cast<float>(texture.GetImageWidth()), static_cast<float>(texture.GetImageHeight()));
    const float* uv = texture.GetWholeImageUV();
    batcher.DrawQuadsInPlace(&stage, 1, 1, BlendWord(flags), program,
                             [&](SpriteVertex* quad) { WriteImageQuad(quad, edges, uv, color); });
}

// The other image draws, through the texture record's quad operations.
void QueueImagePart(SpriteRender& batcher, const CD3DTexture& texture, const ImageTransform& transform,
                    float x, float y, const RECT* source, DWORD flags, D3DCOLOR color,
                    const float* texelOffset, IShaderPath* program)
{
    IDirect3DTexture9* stage = texture.GetTexture();
    const bool mirrorX = (flags & kFlagMirrorX) != 0;
    const bool mirrorY = (flags & kFlagMirrorY) != 0;
    batcher.DrawQuadsInPlace(&stage, 1, 1, BlendWord(flags), program, [&](SpriteVertex* quad) {
        // Zeroed: a texture without size leaves the coordinates as they are.
        for (int i = 0; i < 4; ++i)
            quad[i] = SpriteVertex();
        if (source)
            texture.SetQuadUVRect(quad, static_cast<float>(source->left),
                                  static_cast<float>(source->top),
                                  static_cast<float>(source->right),
                                  static_cast<float>(source->bottom), texelOffset);
        else
            texture.SetQuadUV(quad, texelOffset);
        if (flags & kFlagTransform)
            texture.SetQuadPositionTransformed(quad, x, y, transform.originX, transform.originY,
                                               mirrorX, mirrorY, transform.radians,
                                               transform.scaleX, transform.scaleY, color);
        else
            texture.SetQuadPosition(quad, x, y, transform.originX, transform.originY, mirrorX,
                                    mirrorY, color);
    });
}

SpriteVertex PointVertex(const float* point, D3DCOLOR color)
{
    SpriteVertex vertex = SpriteVertex();
    vertex.x = point[0];
    vertex.y = point[1];
    vertex.diffuse = color;
    return vertex;
}

} // namespace

// --- vertex colours ---------------------------------------------------------------------------

void CDisplayD3D9::PrepareVertexColors(int count, D3DCOLOR* out, const D3DCOLOR* in,
                                       DWORD blend)
{
    if (count <= 0 || !out)
        return;
    const bool premultiply = (blend & 0xF0) == 0x40;
    const bool grey = (blend & 0xF) == 3;
    for (int i = 0; i < count; ++i) {
        // Without colours every corner is opaque white, grey draws included.
        D3DCOLOR color = in ? in[i] : kOpaqueWhite;
        const D3DCOLOR alpha = color >> 24;
        if (in && premultiply) {
            const D3DCOLOR r = ((color >> 16) & 0xFF) * alpha / 255;
            const D3DCOLOR g = ((color >> 8) & 0xFF) * alpha / 255;
            const D3DCOLOR b = (color & 0xFF) * alpha / 255;
            color = alpha << 24 | r << 16 | g << 8 | b;
        }
        if (grey)
            color = alpha << 24 | kGreyWeights;
        out[i] = color;
    }
}

// --- images -----------------------------------------------------------------------------------

// Only the choice of the way, each a function of this signature, in tests and jumps that
// leave the arguments where the caller put them: compiled, the forwarding loads the arguments
// and stores them back. The SSE way takes draws without the transform flags (0x400, 0x800 in
// the flags, the fourth argument); the plain way takes the others and every draw without SSE.
// The names are the two ways' symbols, so that a change of signature fails the link.
__attribute__((naked)) void CDisplayD3D9::DrawImage(float, float, TextureHandle, DWORD, D3DCOLOR)
{
    __asm__("cmpb $0, _g_bImageQuadsUseSse\n\t"
            "je __ZN12CDisplayD3D914DrawImagePlainEffimm\n\t"
            "testl $0xC00, 16(%esp)\n\t"
            "jne __ZN12CDisplayD3D914DrawImagePlainEffimm\n\t"
            "jmp __ZN12CDisplayD3D912DrawImageSseEffimm");
}

__attribute__((noinline)) void CDisplayD3D9::DrawImagePlain(float x, float y, TextureHandle handle,
                                                            DWORD flags, D3DCOLOR color)
{
    const CD3DTexture* texture = s_Pool.GetTexture(handle);
    if (!texture)
        return;
    if (flags & kFlagTransform) {
        const ImageTransform transform = {m_fOriginX, m_fOriginY, m_fScaleX, m_fScaleY,
                                          m_fRotation};
        QueueImagePart(*m_pSpriteRender, *texture, transform, x, y, nullptr, flags, color,
                       nullptr, nullptr);
        return;
    }
    QueueWholeImage(*m_pSpriteRender, *texture, x, y, m_fOriginX, m_fOriginY, flags, color,
                    nullptr);
}

void CDisplayD3D9::DrawImageRect(float x, float y, TextureHandle handle, const RECT* source,
                                 DWORD flags, D3DCOLOR color, const float* texelOffset,
                                 IShaderPath* program)
{
    const CD3DTexture* texture = s_Pool.GetTexture(handle);
    if (!texture)
        return;
    if (!source && !texelOffset && !(flags & kFlagTransform)) {
        if (g_bImageQuadsUseSse) {
            QueueWholeImageSse(*texture, x, y, flags, color, program);
            return;
        }
        QueueWholeImage(*m_pSpriteRender, *texture, x, y, m_fOriginX, m_fOriginY, flags, color,
                        program);
        return;
    }
    const ImageTransform transform = {m_fOriginX, m_fOriginY, m_fScaleX, m_fScaleY, m_fRotation};
    QueueImagePart(*m_pSpriteRender, *texture, transform, x, y, source, flags, color, texelOffset,
                   program);
}

// --- textured quads ---------------------------------------------------------------------------

void CDisplayD3D9::DrawTexturedQuad(const float* corners, TextureHandle handle,
                                    const float* textureRect, DWORD blend,
                                    const D3DCOLOR* colors, IShaderPath* program)
{
    if (!corners)
        return;
    CD3DTexture* texture = TextureManager().GetTexture(handle);
    if (!texture) {
        DrawPolygon(4, corners, 1, colors);
        return;
    }
    float rect[4];
    D3DCOLOR prepared[4];
    PrepareTexturedQuad(rect, prepared, *texture, textureRect, blend, colors);
    IDirect3DTexture9* stage = texture->GetTexture();
    m_pSpriteRender->DrawQuadsInPlace(&stage, 1, 1, BlendWord(blend), program,
                                      [&](SpriteVertex* quad) {
                                          WriteQuad(quad, corners, rect, prepared);
                                      });
}

void CDisplayD3D9::DrawQuadFan(const float* corners, TextureHandle handle,
                               const float* textureRect, DWORD blend, const D3DCOLOR* colors,
                               IShaderPath* program)
{
    if (!corners)
        return;
    CD3DTexture* texture = TextureManager().GetTexture(handle);
    if (!texture) {
        DrawPolygon(4, corners, 1, colors);
        return;
    }
    float rect[4];
    D3DCOLOR prepared[4];
    PrepareTexturedQuad(rect, prepared, *texture, textureRect, blend, colors);
    SpriteVertex quad[4];
    WriteQuad(quad, corners, rect, prepared);

    // The centre: midway between the top-right and bottom-left corners, opaque white, with the
    // middle of the texture rectangle.
    SpriteVertex centre = SpriteVertex();
    centre.x = (corners[2] + corners[6]) / 2.0f;
    centre.y = (corners[3] + corners[7]) / 2.0f;
    centre.diffuse = kOpaqueWhite;
    centre.u0 = (rect[0] + rect[2]) / 2.0f;
    centre.v0 = (rect[1] + rect[3]) / 2.0f;

    const SpriteVertex& topLeft = quad[0];
    const SpriteVertex& topRight = quad[1];
    const SpriteVertex& bottomRight = quad[2];
    const SpriteVertex& bottomLeft = quad[3];
    const SpriteVertex triangles[4][3] = {
        {topLeft, topRight, centre},
        {topRight, bottomRight, centre},
        {bottomLeft, centre, bottomRight},
        {bottomLeft, topLeft, centre},
    };
    IDirect3DTexture9* stage = texture->GetTexture();
    for (const auto& triangle : triangles)
        m_pSpriteRender->DrawTriangles(stage, 3, triangle, BlendWord(blend), program);
}

void CDisplayD3D9::DrawTexturedQuads(int count, const float* corners, TextureHandle handle,
                                     DWORD blend, const D3DCOLOR* colors, IShaderPath* program)
{
    if (count <= 0 || !corners)
        return;
    count = std::min(count, kMaxBatchQuads);
    CD3DTexture* texture = TextureManager().GetTexture(handle);
    if (!texture) {
        // Each quad on its own, so that the corners of different quads never form one polygon.
        for (int q = 0; q < count; ++q) {
            const D3DCOLOR first = colors ? colors[4 * q] : kOpaqueWhite;
            DrawPolygon(4, corners + 8 * q, 1, &first);
        }
        return;
    }
    float rect[4];
    WholeImageRect(*texture, rect);
    // Without colours every quad takes the same four.
    D3DCOLOR uniform[4];
    PrepareVertexColors(4, uniform, nullptr, blend);
    IDirect3DTexture9* stage = texture->GetTexture();
    m_pSpriteRender->DrawQuadsInPlace(&stage, 1, count, BlendWord(blend), program,
                                      [&](SpriteVertex* quads) {
                                          for (int q = 0; q < count; ++q) {
                                              D3DCOLOR prepared[4];
                                              if (colors)
                                                  PrepareVertexColors(4, prepared, colors + 4 * q,
                                                                      blend);
                                              WriteQuad(quads + 4 * q, corners + 8 * q, rect,
                                                        colors ? prepared : uniform);
                                          }
                                      });
}

void CDisplayD3D9::DrawMultiTexturedQuad(const float* corners,
                                         const std::vector<TextureHandle>* textures,
                                         const std::vector<TextureRect>* textureRects,
                                         DWORD blend, IShaderPath* program)
{
    if (!corners)
        return;
    SpriteVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = SpriteVertex();
        quad[i].x = corners[2 * i];
        quad[i].y = corners[2 * i + 1];
        quad[i].diffuse = kOpaqueWhite;
    }
    if (textureRects) {
        const size_t stages = std::min<size_t>(textureRects->size(), 3);
        for (size_t stage = 0; stage < stages; ++stage) {
            const TextureRect& r = (*textureRects)[stage];
            const float us[4] = {r.left, r.right, r.right, r.left};
            const float vs[4] = {r.top, r.top, r.bottom, r.bottom};
            for (int i = 0; i < 4; ++i) {
                float* uv = &quad[i].u0 + 2 * stage;
                uv[0] = us[i];
                uv[1] = vs[i];
            }
        }
    }
    // A handle that names no texture is left out; the textures after it move down a stage.
    std::vector<IDirect3DTexture9*> stages;
    if (textures) {
        for (TextureHandle handle : *textures) {
            if (CD3DTexture* texture = TextureManager().GetTexture(handle))
                stages.push_back(texture->GetTexture());
        }
    }
    m_pSpriteRender->DrawQuads(stages.data(), static_cast<int>(stages.size()), 4, quad,
                               BlendWord(blend), program);
}

void CDisplayD3D9::QueueTexturedVertices(IDirect3DTexture9* texture, int quadCount,
                                         const SpriteVertex* vertices)
{
    if (quadCount <= 0 || quadCount > SpriteQueue::kMaxVertices / 4)
        return;
    m_pSpriteRender->DrawQuads(&texture, 1, quadCount * 4, vertices, 0, nullptr);
}

// --- lines, rectangles, polygons --------------------------------------------------------------

void CDisplayD3D9::DrawLine(float x0, float y0, float x1, float y1, D3DCOLOR color)
{
    m_pSpriteRender->DrawLine(x0, y0, x1, y1, color);
}

void CDisplayD3D9::DrawRect(float x, float y, float width, float height, D3DCOLOR color)
{
    m_pSpriteRender->DrawLine(x, y, x + width, y, color);
    m_pSpriteRender->DrawLine(x + width, y, x + width, y + height, color);
    m_pSpriteRender->DrawLine(x + width, y + height, x, y + height, color);
    m_pSpriteRender->DrawLine(x, y + height, x, y, color);
}

void CDisplayD3D9::FillRect(float x, float y, float width, float height, D3DCOLOR color)
{
    const float corners[8] = {x, y, x + width, y, x + width, y + height, x, y + height};
    const D3DCOLOR colors[4] = {color, color, color, color};
    const float none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    IDirect3DTexture9* noTexture = nullptr;
    m_pSpriteRender->DrawQuadsInPlace(&noTexture, 1, 1, kBlendFill, nullptr,
                                      [&](SpriteVertex* quad) {
                                          WriteQuad(quad, corners, none, colors);
                                      });
}

void CDisplayD3D9::DrawPolygon(int pointCount, const float* points, int colorCount,
                               const D3DCOLOR* colors)
{
    if (pointCount < 3 || !points)
        return;
    // Without colours (none given, or a count below one) the polygon is opaque white, like
    // the quads without colours.
    if (colorCount < 1 || !colors) {
        colors = &kOpaqueWhite;
        colorCount = 1;
    }
    for (int k = 2; k < pointCount; ++k) {
        const SpriteVertex triangle[3] = {
            PointVertex(points, colors[0]),
            PointVertex(points + 2 * (k - 1), colors[(k - 1) % colorCount]),
            PointVertex(points + 2 * k, colors[k % colorCount]),
        };
        m_pSpriteRender->DrawTriangles(nullptr, 3, triangle, kBlendFill, nullptr);
    }
}

void CDisplayD3D9::DrawPolygonSolid(int pointCount, const float* points, D3DCOLOR color)
{
    DrawPolygon(pointCount, points, 1, &color);
}

void CDisplayD3D9::DrawTriangles(int count, const float* points, D3DCOLOR color)
{
    if (count <= 0 || !points)
        return;
    for (int t = 0; t < count; ++t) {
        const float* p = points + 6 * t;
        const SpriteVertex triangle[3] = {PointVertex(p, color), PointVertex(p + 2, color),
                                          PointVertex(p + 4, color)};
        m_pSpriteRender->DrawTriangles(nullptr, 3, triangle, kBlendFill, nullptr);
    }
}

// --- transform state, flush, filtering, callbacks ---------------------------------------------

void CDisplayD3D9::SetOrigin(float x, float y)
{
    m_fOriginX = x;
    m_fOriginY = y;
}

void CDisplayD3D9::SetScale(float x, float y)
{
    m_fScaleX = x;
    m_fScaleY = y;
}

void CDisplayD3D9::SetRotation(float degrees) { m_fRotation = degrees * 0.017453292f; }

void CDisplayD3D9::Flush() { m_pSpriteRender->Flush(); }

bool CDisplayD3D9::SetLinearFilter(bool linear)
{
    const bool previous = m_bLinearFilter;
    if (linear == previous)
        return previous;
    m_bLinearFilter = linear;
    if (s_pDevice) {
        const DWORD filter = linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        for (DWORD sampler = 0; sampler < 3; ++sampler) {
            s_pDevice->SetSamplerState(sampler, D3DSAMP_MINFILTER, filter);
            s_pDevice->SetSamplerState(sampler, D3DSAMP_MAGFILTER, filter);
        }
    }
    return previous;
}

void CDisplayD3D9::QueueCommand(IDisplayCommand* command)
{
    if (command)
        m_pSpriteRender->QueueCallback(command);
}
