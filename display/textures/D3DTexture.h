#pragma once
// One texture of the global pool: the Direct3D texture (one level), its level-0 surface, and
// what the pool needs to know about it. Plain data; the record owns both COM references.
#include <d3d9.h>

#include "display/image/RawImage.h"
#include "TextureHandle.h"

#ifdef LoadImage
#undef LoadImage
#endif

class CDisplayD3D9;
struct SpriteVertex;

// Estimated bytes of a texture: 4 a pixel for A8R8G8B8, DXT3 and DXT5, 8 for A16B16G16R16F,
// 2 for every other format (DXT1 included). An estimate for statistics only, in 64 bits: the
// largest textures count 2 GiB and more.
long long EstimateTextureBytes(int width, int height, D3DFORMAT format);
// A byte count as the int results of the interfaces give it: INT_MAX for more.
int SaturatedBytes(long long bytes);

// The Direct3D format of a pixel format that the adapter takes as a texture; otherwise
// A1R5G5B5 for DXT1 and A8R8G8B8 for the rest.
D3DFORMAT ToSupportedD3DFormat(PixelFormat format);

class CD3DTexture {
public:
    CD3DTexture() = default;
    ~CD3DTexture();
    CD3DTexture(const CD3DTexture&) = delete;
    CD3DTexture& operator=(const CD3DTexture&) = delete;

    // A texture of one level. DXT formats the adapter lacks become A8R8G8B8; a render target
    // must live in the default pool.
    bool Create(int width, int height, D3DFORMAT format, bool renderTarget, int pool);
    // A managed texture of the image's size holding the image; on a 16-bit display A4R4G4B4.
    bool CreateFromImage(RawImage* image, CDisplayD3D9* display);
    // Uploads the image with its top left at (x, y); DXT images that the adapter cannot take
    // are decoded first. Only what fits inside the texture is uploaded.
    bool LoadImage(int x, int y, RawImage* image);
    // Uploads width x height pixels (pitch bytes a row, in sourceFormat) to (x, y); D3DX
    // converts between formats. The rectangle must lie inside the texture.
    bool UpdateRect(int x, int y, int width, int height, const void* pixels, int pitch,
                    D3DFORMAT sourceFormat);
    // The copies Direct3D 9 offers between pools: render target to system memory, and system
    // memory to the default pool.
    bool CopyFrom(CD3DTexture* source);

    IDirect3DTexture9* GetTexture() const { return m_pTexture; }
    IDirect3DSurface9* GetSurface() const { return m_pSurface; }
    long long GetBytes() const { return m_nBytes; }
    int GetTexWidth() const { return m_nTexWidth; }
    int GetTexHeight() const { return m_nTexHeight; }
    void GetTexSize(int* width, int* height) const;
    void GetImageSize(int* width, int* height) const;
    int GetImageWidth() const { return m_nImageWidth; }
    int GetImageHeight() const { return m_nImageHeight; }
    // Stage-0 coordinates of the whole image without texel offset (left, top, right, bottom),
    // exactly as SetQuadUV gives them; kept with the sizes. All 0 for a texture without size.
    const float* GetWholeImageUV() const { return m_fWholeImageUV; }
    // The image width and height converted to float, then two zeros; kept with the sizes.
    const float* GetImageSizeFloats() const { return m_fImageSize; }
    PixelFormat GetFormat() const { return m_nFormat; }
    TextureHandle GetHandle() const { return m_nHandle; }
    void SetHandle(TextureHandle handle) { m_nHandle = handle; }
    int GetRefCount() const { return m_nRefCount; }
    int IncRef() { return ++m_nRefCount; }
    int DecRef() { return --m_nRefCount; }
    int GetPool() const { return m_nPool; }
    bool IsRenderTarget() const { return m_bRenderTarget != 0; }

    // The corners of an image quad in quad order (D3DTextureQuad.cpp). The coordinate forms
    // write stage 0 and nothing at all for a texture without size; the position forms write
    // x, y, z and the colour. A texel offset (null: none) is added before the division.
    void SetQuadUV(SpriteVertex quad[4], const float* texelOffset) const;
    void SetQuadUVRect(SpriteVertex quad[4], float left, float top, float right, float bottom,
                       const float* texelOffset) const;
    void SetQuadPosition(SpriteVertex quad[4], float x, float y, float originX, float originY,
                         bool mirrorX, bool mirrorY, D3DCOLOR color) const;
    void SetQuadPositionTransformed(SpriteVertex quad[4], float x, float y, float originX,
                                    float originY, bool mirrorX, bool mirrorY, float radians,
                                    float scaleX, float scaleY, D3DCOLOR color) const;

private:
    // The sizes change only here, so that the whole-image coordinates always match them.
    void SetSizes(int texWidth, int texHeight, int imageWidth, int imageHeight);
    // The stage-0 edges of the whole image moved by a texel offset.
    void ImageUVEdges(float ox, float oy, float edges[4]) const;

    IDirect3DTexture9* m_pTexture = nullptr;
    IDirect3DSurface9* m_pSurface = nullptr;
    long long m_nBytes = 0;
    int m_nTexWidth = 0;
    int m_nTexHeight = 0;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    float m_fWholeImageUV[4] = {};
    float m_fImageSize[4] = {};
    PixelFormat m_nFormat = PIXEL_FORMAT_A8R8G8B8;
    TextureHandle m_nHandle = 0;
    int m_nRefCount = 1;
    int m_nPool = D3DPOOL_DEFAULT;
    int m_bRenderTarget = 0;
};
