// The four corners of an image quad, from the texture record's two sizes: the texture size
// (the Direct3D texture) and the image size (the part of it that holds the picture).
#include "D3DTexture.h"

#include <cmath>

#include "display/sprites/ImageQuad.h"
#include "display/sprites/SpriteVertex.h"

namespace {

void SetStageZero(SpriteVertex quad[4], float left, float top, float right, float bottom)
{
    const float us[4] = {left, right, right, left};
    const float vs[4] = {top, top, bottom, bottom};
    for (int i = 0; i < 4; ++i) {
        quad[i].u0 = us[i];
        quad[i].v0 = vs[i];
    }
}

void SetCorners(SpriteVertex quad[4], const float xs[4], const float ys[4], D3DCOLOR color)
{
    for (int i = 0; i < 4; ++i) {
        quad[i].x = xs[i];
        quad[i].y = ys[i];
        quad[i].z = 0.0f;
        quad[i].diffuse = color;
    }
}

} // namespace

void CD3DTexture::SetSizes(int texWidth, int texHeight, int imageWidth, int imageHeight)
{
    m_nTexWidth = texWidth;
    m_nTexHeight = texHeight;
    m_nImageWidth = imageWidth;
    m_nImageHeight = imageHeight;
    m_fImageSize[0] = static_cast<float>(imageWidth);
    m_fImageSize[1] = static_cast<float>(imageHeight);
    for (float& edge : m_fWholeImageUV)
        edge = 0.0f;
    if (m_nTexWidth != 0 && m_nTexHeight != 0)
        ImageUVEdges(0.0f, 0.0f, m_fWholeImageUV);
}

void CD3DTexture::ImageUVEdges(float ox, float oy, float edges[4]) const
{
    const float width = static_cast<float>(m_nTexWidth);
    const float height = static_cast<float>(m_nTexHeight);
    edges[0] = ox / width;
    edges[1] = oy / height;
    edges[2] = (m_nImageWidth + ox) / width;
    edges[3] = (m_nImageHeight + oy) / height;
}

void CD3DTexture::SetQuadUV(SpriteVertex quad[4], const float* texelOffset) const
{
    if (m_nTexWidth == 0 || m_nTexHeight == 0)
        return;
    const float ox = texelOffset ? texelOffset[0] : 0.0f;
    const float oy = texelOffset ? texelOffset[1] : 0.0f;
    float edges[4];
    ImageUVEdges(ox, oy, edges);
    SetStageZero(quad, edges[0], edges[1], edges[2], edges[3]);
}

void CD3DTexture::SetQuadUVRect(SpriteVertex quad[4], float left, float top, float right,
                                float bottom, const float* texelOffset) const
{
    if (m_nTexWidth == 0 || m_nTexHeight == 0)
        return;
    const float ox = texelOffset ? texelOffset[0] : 0.0f;
    const float oy = texelOffset ? texelOffset[1] : 0.0f;
    const float width = static_cast<float>(m_nTexWidth);
    const float height = static_cast<float>(m_nTexHeight);
    SetStageZero(quad, (ox + left) / width, (oy + top) / height, (ox + right) / width,
                 (oy + bottom) / height);
}

void CD3DTexture::SetQuadPosition(SpriteVertex quad[4], float x, float y, float originX,
                                  float originY, bool mirrorX, bool mirrorY,
                                  D3DCOLOR color) const
{
    const QuadEdges edges =
        ImagePositionEdges(x, y, originX, originY, mirrorX, mirrorY,
                           static_cast<float>(m_nImageWidth), static_cast<float>(m_nImageHeight));
    const float xs[4] = {edges.left, edges.right, edges.right, edges.left};
    const float ys[4] = {edges.top, edges.top, edges.bottom, edges.bottom};
    SetCorners(quad, xs, ys, color);
}

void CD3DTexture::SetQuadPositionTransformed(SpriteVertex quad[4], float x, float y,
                                             float originX, float originY, bool mirrorX,
                                             bool mirrorY, float radians, float scaleX,
                                             float scaleY, D3DCOLOR color) const
{
    const float width = static_cast<float>(m_nImageWidth);
    const float height = static_cast<float>(m_nImageHeight);
    const float left = mirrorX ? originX * scaleX : -originX * scaleX;
    const float right = mirrorX ? (originX - width) * scaleX : (width - originX) * scaleX;
    const float top = mirrorY ? originY * scaleY : -originY * scaleY;
    const float bottom = mirrorY ? (originY - height) * scaleY : (height - originY) * scaleY;
    const float dxs[4] = {left, right, right, left};
    const float dys[4] = {top, top, bottom, bottom};
    float xs[4], ys[4];
    if (radians == 0.0f) {
        for (int i = 0; i < 4; ++i) {
            xs[i] = x + dxs[i];
            ys[i] = y + dys[i];
        }
    } else {
        const float c = static_cast<float>(std::cos(radians));
        const float s = static_cast<float>(std::sin(radians));
        for (int i = 0; i < 4; ++i) {
            xs[i] = x + c * dxs[i] - s * dys[i];
            ys[i] = y + s * dxs[i] + c * dys[i];
        }
    }
    SetCorners(quad, xs, ys, color);
}
