// Format conversion through D3DX: the source is loaded into a managed texture of the target
// format and the locked surface copied back, so D3DX does every conversion, DXT included.
#include "RawImage.h"

#include <algorithm>
#include <cstring>
#include <d3dx9.h>
#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

namespace {

// A format whose records hold pixels and that Direct3D knows.
bool IsConvertible(const RawImage* image)
{
    return RawImagePixelBytes(image) > 0 &&
           ToD3DFormat(static_cast<PixelFormat>(image->format)) != D3DFMT_UNKNOWN;
}

class SurfaceLock {
public:
    explicit SurfaceLock(IDirect3DSurface9* surface) : m_surface(surface)
    {
        m_locked = SUCCEEDED(surface->LockRect(&m_rect, nullptr, D3DLOCK_READONLY));
    }
    ~SurfaceLock()
    {
        if (m_locked)
            m_surface->UnlockRect();
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

    bool Locked() const { return m_locked; }
    const unsigned char* Bits() const { return static_cast<const unsigned char*>(m_rect.pBits); }
    int Pitch() const { return m_rect.Pitch; }

private:
    IDirect3DSurface9* m_surface;
    D3DLOCKED_RECT m_rect = {};
    bool m_locked = false;
};

} // namespace

bool ConvertImagePixels(IDirect3DDevice9* device, const RawImage* source,
                        RawImage* destination)
{
    if (!device || !IsConvertible(source) || !IsConvertible(destination))
        return false;
    auto sourceFormat = static_cast<PixelFormat>(source->format);
    auto targetFormat = static_cast<PixelFormat>(destination->format);

    ComPtr<IDirect3DTexture9> texture;
    if (FAILED(device->CreateTexture(source->width, source->height, 1, 0,
                                     ToD3DFormat(targetFormat), D3DPOOL_MANAGED,
                                     texture.GetAddressOf(), nullptr)))
        return false;
    ComPtr<IDirect3DSurface9> surface;
    if (FAILED(texture->GetSurfaceLevel(0, surface.GetAddressOf())))
        return false;
    RECT sourceRect = {0, 0, source->width, source->height};
    if (FAILED(D3DXLoadSurfaceFromMemory(surface.Get(), nullptr, nullptr, source->pixels,
                                         ToD3DFormat(sourceFormat), source->pitch, nullptr,
                                         &sourceRect, D3DX_FILTER_NONE, 0)))
        return false;

    SurfaceLock lock(surface.Get());
    if (!lock.Locked())
        return false;

    // The surface has the source's size; the destination record may be of any size. Copy
    // what both hold, row by row.
    int surfaceRowBytes = 0;
    RawImagePitch(source->width, source->height, targetFormat, &surfaceRowBytes, nullptr);
    int rowBytes = std::min({destination->pitch, lock.Pitch(), surfaceRowBytes});
    int rows = std::min(RawImageRows(destination->height, targetFormat),
                        RawImageRows(source->height, targetFormat));
    for (int row = 0; row < rows; ++row)
        std::memcpy(destination->pixels + row * destination->pitch,
                    lock.Bits() + row * lock.Pitch(), rowBytes);
    return true;
}
