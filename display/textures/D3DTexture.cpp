#include "D3DTexture.h"

#include <d3dx9.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "display/device/ComRelease.h"
#include "display/DisplayD3D9.h"
#include "display/image/Dxt.h"

namespace {

bool IsDxt(D3DFORMAT format)
{
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

bool AdapterTakes(PixelFormat format)
{
    return format >= 0 && format < 8 && CDisplayD3D9::s_bFormatSupported[format];
}

bool DecodeDxt(const RawImage* image, uint32_t** out)
{
    switch (image->format) {
    case PIXEL_FORMAT_DXT1: return DecompressDXT1(image, out);
    case PIXEL_FORMAT_DXT3: return DecompressDXT3(image, out);
    case PIXEL_FORMAT_DXT5: return DecompressDXT5(image, out);
    default: return false;
    }
}

} // namespace

long long EstimateTextureBytes(int width, int height, D3DFORMAT format)
{
    long long perPixel = 2;
    if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5)
        perPixel = 4;
    else if (format == D3DFMT_A16B16G16R16F)
        perPixel = 8;
    return static_cast<long long>(width) * height * perPixel;
}

int SaturatedBytes(long long bytes)
{
    return bytes > INT_MAX ? INT_MAX : static_cast<int>(bytes);
}

D3DFORMAT ToSupportedD3DFormat(PixelFormat format)
{
    if (AdapterTakes(format))
        return ToD3DFormat(format);
    return format == PIXEL_FORMAT_DXT1 ? D3DFMT_A1R5G5B5 : D3DFMT_A8R8G8B8;
}

CD3DTexture::~CD3DTexture()
{
    ReleaseCom(m_pSurface);
    ReleaseCom(m_pTexture);
}

void CD3DTexture::GetTexSize(int* width, int* height) const
{
    if (width)
        *width = m_nTexWidth;
    if (height)
        *height = m_nTexHeight;
}

void CD3DTexture::GetImageSize(int* width, int* height) const
{
    if (width)
        *width = m_nImageWidth;
    if (height)
        *height = m_nImageHeight;
}

bool CD3DTexture::Create(int width, int height, D3DFORMAT format, bool renderTarget, int pool)
{
    IDirect3DDevice9* device = CDisplayD3D9::s_pDevice;
    if (!device || m_pTexture)
        return false;
    if (IsDxt(format) && !AdapterTakes(FromD3DFormat(format)))
        format = D3DFMT_A8R8G8B8;

    SetSizes(width, height, width, height);
    m_nFormat = FromD3DFormat(format);
    m_nPool = pool;
    m_bRenderTarget = renderTarget ? 1 : 0;
    if (renderTarget && pool != D3DPOOL_DEFAULT)
        return false;
    if (width < 1 || height < 1)
        return false;

    if (FAILED(device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1,
                                     renderTarget ? D3DUSAGE_RENDERTARGET : 0, format,
                                     static_cast<D3DPOOL>(pool), &m_pTexture, nullptr)))
        return false;
    m_nBytes = EstimateTextureBytes(width, height, format);
    if (FAILED(m_pTexture->GetSurfaceLevel(0, &m_pSurface))) {
        ReleaseCom(m_pTexture);
        m_nBytes = 0;
        return false;
    }
    return true;
}

bool CD3DTexture::CreateFromImage(RawImage* image, CDisplayD3D9* display)
{
    if (!image || !display)
        return false;
    D3DFORMAT format = display->GetColorDepth() == 32
                           ? ToD3DFormat(static_cast<PixelFormat>(image->format))
                           : D3DFMT_A4R4G4B4;
    if (!Create(image->width, image->height, format, false, D3DPOOL_MANAGED))
        return false;
    return LoadImage(0, 0, image);
}

bool CD3DTexture::LoadImage(int x, int y, RawImage* image)
{
    // The record's own header says how many bytes it holds; nothing past them is read.
    if (!image || RawImagePixelBytes(image) <= 0)
        return false;
    const PixelFormat format = static_cast<PixelFormat>(image->format);

    if (IsBlockFormat(format) && !AdapterTakes(format)) {
        if (x < 0 || y < 0 || x >= m_nTexWidth || y >= m_nTexHeight)
            return false;
        uint32_t* decoded = nullptr;
        if (!DecodeDxt(image, &decoded))
            return false;
        // The decoded buffer is padded to whole blocks; a texture of the image's own size
        // takes only the part that fits.
        const int paddedWidth = (image->width + 3) & ~3;
        const int paddedHeight = (image->height + 3) & ~3;
        const int width = std::min(paddedWidth, m_nTexWidth - x);
        const int height = std::min(paddedHeight, m_nTexHeight - y);
        bool ok = UpdateRect(x, y, width, height, decoded, paddedWidth * 4, D3DFMT_A8R8G8B8);
        std::free(decoded);
        return ok;
    }
    return UpdateRect(x, y, image->width, image->height, image->pixels, image->pitch,
                      ToD3DFormat(format));
}

bool CD3DTexture::UpdateRect(int x, int y, int width, int height, const void* pixels, int pitch,
                             D3DFORMAT sourceFormat)
{
    if (!pixels || !m_pSurface || sourceFormat == D3DFMT_UNKNOWN || width < 1 || height < 1 ||
        x < 0 || y < 0 || width > m_nTexWidth - x || height > m_nTexHeight - y)
        return false;
    const RECT destination = {x, y, x + width, y + height};
    const RECT source = {0, 0, width, height};
    return SUCCEEDED(D3DXLoadSurfaceFromMemory(m_pSurface, nullptr, &destination, pixels,
                                               sourceFormat, static_cast<UINT>(pitch), nullptr,
                                               &source, D3DX_FILTER_NONE, 0));
}

bool CD3DTexture::CopyFrom(CD3DTexture* source)
{
    IDirect3DDevice9* device = CDisplayD3D9::s_pDevice;
    if (!source || !device || !source->m_pSurface || !m_pSurface)
        return false;
    // Direct3D copies only between surfaces of one size and format; some runtimes stretch and
    // convert instead of refusing, so the rule is kept here.
    D3DSURFACE_DESC from = {}, to = {};
    if (FAILED(source->m_pSurface->GetDesc(&from)) || FAILED(m_pSurface->GetDesc(&to)) ||
        from.Width != to.Width || from.Height != to.Height || from.Format != to.Format)
        return false;
    if (source->IsRenderTarget() && !IsRenderTarget() && m_nPool == D3DPOOL_SYSTEMMEM)
        return device->GetRenderTargetData(source->m_pSurface, m_pSurface) == S_OK;
    if (!source->IsRenderTarget() && !IsRenderTarget() && source->m_nPool == D3DPOOL_SYSTEMMEM &&
        m_nPool == D3DPOOL_DEFAULT)
        return device->UpdateSurface(source->m_pSurface, nullptr, m_pSurface, nullptr) == S_OK;
    return false;
}
