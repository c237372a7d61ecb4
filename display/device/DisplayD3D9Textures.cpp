// The texture slots, thin forwards to the global pool, and the image conversion slots.
#include "display/DisplayD3D9.h"

#include <algorithm>
#include <cstring>

#include "display/image/Dxt.h"
#include "display/textures/D3DTextureManager.h"

bool CDisplayD3D9::AddRefTexture(TextureHandle texture)
{
    return TextureManager().AddRef(texture);
}

int CDisplayD3D9::ReleaseTexture(TextureHandle texture)
{
    return TextureManager().Release(texture);
}

TextureHandle CDisplayD3D9::CreateTextureFromImage(RawImage* image)
{
    return TextureManager().CreateTextureFromImage(image, this);
}

// Copies level 0 into a record that the caller has already allocated: *image is written through
// and never replaced. Each false return comes before the first byte is copied, so a failed read
// leaves the record as it was.
bool CDisplayD3D9::ReadTexture(TextureHandle handle, RawImage** image)
{
    CD3DTexture* texture = TextureManager().GetTexture(handle);
    if (!texture || !texture->GetTexture() || !image || !*image)
        return false;
    RawImage* target = *image;
    D3DSURFACE_DESC desc = {};
    if (FAILED(texture->GetTexture()->GetLevelDesc(0, &desc)))
        return false;
    // The caller's record must be of the texture's format and hold what its header claims;
    // a smaller record receives the part it covers.
    const PixelFormat format = FromD3DFormat(desc.Format);
    // RawImagePixelBytes gives 0 for an unsound record and for a format without a pixel layout, so
    // an A16B16G16R16F texture is turned away here, before anything is locked.
    if (target->format != format || RawImagePixelBytes(target) <= 0)
        return false;

    RECT rect = {0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    D3DLOCKED_RECT locked = {};
    // Direct3D refuses to lock a default-pool texture that is not dynamic, so a render target ends
    // here with false.
    if (FAILED(texture->GetTexture()->LockRect(0, &locked, &rect, D3DLOCK_READONLY)))
        return false;
    // For DXT formats both counts are rows of 4x4 blocks: a DXT1 texture 64 high has 16, a record
    // 30 high has 8, and 8 are copied.
    const int rows = std::min(RawImageRows(target->height, format),
                              RawImageRows(static_cast<int>(desc.Height), format));
    // The driver may pad its rows, so each side steps by its own pitch and only the smaller one is
    // copied. An A8R8G8B8 record 100 wide has a pitch of 400; against a locked pitch of 512, 400
    // bytes a row are taken.
    const int rowBytes = std::min(target->pitch, static_cast<int>(locked.Pitch));
    for (int row = 0; row < rows; ++row)
        std::memcpy(target->pixels + static_cast<size_t>(row) * static_cast<size_t>(target->pitch),
                    static_cast<const unsigned char*>(locked.pBits) +
                        static_cast<size_t>(row) * static_cast<size_t>(locked.Pitch),
                    static_cast<size_t>(rowBytes));
    texture->GetTexture()->UnlockRect(0);
    return true;
}

// The fallback for a missing texture is also a real format, so the result alone does not tell an
// unknown handle from an A1R5G5B5 texture.
PixelFormat CDisplayD3D9::GetTextureFormat(TextureHandle handle)
{
    CD3DTexture* texture = TextureManager().GetTexture(handle);
    D3DSURFACE_DESC desc = {};
    if (!texture || !texture->GetTexture() ||
        FAILED(texture->GetTexture()->GetLevelDesc(0, &desc)))
        return PIXEL_FORMAT_A1R5G5B5;
    return FromD3DFormat(desc.Format);
}

// The format is translated on the way: PIXEL_FORMAT_8BIT has no Direct3D counterpart and reaches
// the pool as D3DFMT_UNKNOWN.
TextureHandle CDisplayD3D9::CreateTexture(int width, int height, PixelFormat format,
                                          bool renderTarget, int pool)
{
    return TextureManager().CreateTexture(width, height, ToD3DFormat(format), renderTarget, pool);
}

bool CDisplayD3D9::CopyTexture(TextureHandle source, TextureHandle destination)
{
    CD3DTexture* from = TextureManager().GetTexture(source);
    CD3DTexture* to = TextureManager().GetTexture(destination);
    if (!from || !to)
        return false;
    return to->CopyFrom(from);
}

bool CDisplayD3D9::UpdateTexture(TextureHandle handle, int x, int y, RawImage* image)
{
    CD3DTexture* texture = TextureManager().GetTexture(handle);
    return texture && texture->LoadImage(x, y, image);
}

HRESULT CDisplayD3D9::EvictManagedResources()
{
    return s_pDevice ? s_pDevice->EvictManagedResources() : E_FAIL;
}

// Converts through a temporary copy padded to multiples of 4, or straight from the source when no
// copy could be made. The caller owns *out and must free it even after a false result. With a null
// out or source the method returns before *padded is written.
bool CDisplayD3D9::ConvertImage(RawImage* source, RawImage** out, PixelFormat format,
                                bool* padded)
{
    if (!out)
        return false;
    *out = nullptr;
    if (!source)
        return false;

    RawImage* paddedCopy = nullptr;
    bool converted = false;
    // PadImageTo4 copies even when the size already fits, so *padded says that the padded path was
    // taken, not that the size changed: 30x17 comes out as 32x20 and 64x64 stays 64x64, both with
    // true.
    if (PadImageTo4(source, &paddedCopy) && paddedCopy) {
        *out = CreateRawImage(paddedCopy->width, paddedCopy->height, format);
        converted = ConvertImageFormat(paddedCopy, *out);
        // The padded copy is only an intermediate; *out has its own pixels, so the copy can go as
        // soon as the conversion has read it.
        FreeRawImage(&paddedCopy);
        if (padded)
            *padded = true;
    } else {
        *out = CreateRawImage(source->width, source->height, format);
        converted = ConvertImageFormat(source, *out);
        if (padded)
            *padded = false;
    }
    // A failed conversion still hands out the record the caller asked for, zeroed (the
    // conversion writes only once it has succeeded), and says that it failed.
    return converted;
}

// There is no result to check: a non-null *out is the sign of success. The buffer is plain pixels
// without a record header, with the padded width as its stride, and the caller releases it with
// free().
void CDisplayD3D9::DecodeDXT5(RawImage* image, uint32_t** out)
{
    if (!out)
        return;
    *out = nullptr;
    // Only a DXT5 record decodes as DXT5; any other leaves *out null.
    if (image && image->format == PIXEL_FORMAT_DXT5)
        DecompressDXT5(image, out);
}

int CDisplayD3D9::GetTextureMemory()
{
    return SaturatedBytes(TextureManager().GetTotalBytes());
}

bool CDisplayD3D9::ConvertImageFormat(RawImage* source, RawImage* destination)
{
    return ConvertImagePixels(s_pDevice, source, destination);
}

int CDisplayD3D9::GetTextureWidth(TextureHandle handle)
{
    CD3DTexture* texture = TextureManager().GetTexture(handle);
    return texture ? texture->GetImageWidth() : 0;
}

int CDisplayD3D9::GetTextureHeight(TextureHandle handle)
{
    CD3DTexture* texture = TextureManager().GetTexture(handle);
    return texture ? texture->GetImageHeight() : 0;
}

int CDisplayD3D9::GetTextureSize(TextureHandle handle)
{
    CD3DTexture* texture = TextureManager().GetTexture(handle);
    return texture ? SaturatedBytes(texture->GetBytes()) : 0;
}
