// The stored clip rectangle and its stack, render targets, read-back and back-buffer capture.
#include "display/DisplayD3D9.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "BackBufferPixels.h"
#include "display/textures/D3DTextureManager.h"

namespace {

// Releases a COM reference on every way out of a scope.
template <typename T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef()
    {
        if (m_p)
            m_p->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    T** Out() { return &m_p; }
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }

private:
    T* m_p = nullptr;
};

// The largest n x n block that a read-back may clear: the caller's array holds n x n values.
constexpr int kMaxReadBackSide = 4096;

D3DVIEWPORT9 WholeTarget(int width, int height)
{
    return {0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0.0f, 1.0f};
}

} // namespace

// --- the stored clip rectangle ----------------------------------------------------------------

void CDisplayD3D9::SetClipRect(int x, int y, int width, int height, int minZ, int maxZ)
{
    m_ClipViewport.X = static_cast<DWORD>(x);
    m_ClipViewport.Y = static_cast<DWORD>(y);
    m_ClipViewport.Width = static_cast<DWORD>(width);
    m_ClipViewport.Height = static_cast<DWORD>(height);
    m_ClipViewport.MinZ = static_cast<float>(minZ);
    m_ClipViewport.MaxZ = static_cast<float>(maxZ);
    ClipViewportChanged();
}

void CDisplayD3D9::ClipViewportChanged() { m_pSpriteRender->ClipChanged(); }

void CDisplayD3D9::GetClipRect(int* x, int* y, int* width, int* height, int* minZ, int* maxZ)
{
    if (x)
        *x = static_cast<int>(m_ClipViewport.X);
    if (y)
        *y = static_cast<int>(m_ClipViewport.Y);
    if (width)
        *width = static_cast<int>(m_ClipViewport.Width);
    if (height)
        *height = static_cast<int>(m_ClipViewport.Height);
    if (minZ)
        *minZ = static_cast<int>(m_ClipViewport.MinZ);
    if (maxZ)
        *maxZ = static_cast<int>(m_ClipViewport.MaxZ);
}

void CDisplayD3D9::EnableClip(bool enable)
{
    if (enable == m_bClipEnabled)
        return;
    m_bClipEnabled = enable;
    if (!s_pDevice)
        return;
    const D3DVIEWPORT9 target = enable ? m_ClipViewport : WholeTarget(m_nWidth, m_nHeight);
    D3DVIEWPORT9 current = {};
    s_pDevice->GetViewport(&current);
    if (std::memcmp(&current, &target, sizeof target) != 0)
        ApplyViewport(&target);
}

bool CDisplayD3D9::IsClipEnabled() { return m_bClipEnabled; }

void CDisplayD3D9::SetClip(int x, int y, int width, int height, bool enable, int minZ, int maxZ)
{
    SetClipRect(x, y, width, height, minZ, maxZ);
    EnableClip(enable);
}

void CDisplayD3D9::GetClipState(ClipState* out)
{
    if (!out)
        return;
    GetClipRect(&out->x, &out->y, &out->width, &out->height, &out->minZ, &out->maxZ);
    out->enabled = IsClipEnabled();
}

// --- the clip stack ---------------------------------------------------------------------------

void CDisplayD3D9::PushClip()
{
    ClipState state;
    GetClipState(&state);
    m_ClipStack.push_back(state);
}

void CDisplayD3D9::PopClip()
{
    // Popping more than was pushed leaves the clip as it is.
    if (m_ClipStack.empty())
        return;
    const ClipState top = m_ClipStack.back();
    SetClip(top.x, top.y, top.width, top.height, top.enabled, top.minZ, top.maxZ);
    m_ClipStack.pop_back();
}

void CDisplayD3D9::PushClipIntersect(int x, int y, int width, int height, int minZ, int maxZ)
{
    PushClip();
    ClipState current;
    GetClipState(&current);
    ClipState narrower(x, y, width, height, false);
    narrower.minZ = minZ;
    narrower.maxZ = maxZ;
    const ClipState r = IntersectClip(current, narrower);
    SetClip(r.x, r.y, r.width, r.height, true, r.minZ, r.maxZ);
}

// --- render targets ---------------------------------------------------------------------------

void CDisplayD3D9::QueueSetRenderTarget(TextureHandle target)
{
    m_pSpriteRender->QueueSetRenderTarget(target);
}

TextureHandle CDisplayD3D9::GetRenderTarget() { return m_hRenderTarget; }

bool CDisplayD3D9::DepthStencilCovers(UINT width, UINT height) const
{
    D3DSURFACE_DESC desc = {};
    return m_pDepthStencil && SUCCEEDED(m_pDepthStencil->GetDesc(&desc)) &&
           desc.Width >= width && desc.Height >= height;
}

TextureHandle CDisplayD3D9::SetRenderTarget(TextureHandle target)
{
    // A handle that names no render target (released, never made, a plain texture) binds
    // nothing and clears nothing: drawing stays where it was, and so does the record of it.
    CD3DTexture* texture = nullptr;
    if (target != 0) {
        texture = TextureManager().GetTexture(target);
        if (!texture || !texture->IsRenderTarget() || !texture->GetSurface())
            return m_hRenderTarget;
    }
    m_hRenderTarget = target;
    if (!s_pDevice)
        return target;

    if (target == 0 && s_bSwapChainActive) {
        // The chain that renders stands in for the back buffer and is never cleared here.
        s_pDevice->SetDepthStencilSurface(m_pChainDepthStencil);
        s_pDevice->SetRenderTarget(0, m_pChainBackBuffer);
        const D3DVIEWPORT9 chain = WholeTarget(m_nChainWidth, m_nChainHeight);
        ApplyViewport(&chain);
        m_hAppliedRenderTarget = 0;
    }
    if (m_hAppliedRenderTarget == target)
        return target;

    if (target == 0) {
        s_pDevice->SetDepthStencilSurface(m_pDepthStencil);
        s_pDevice->SetRenderTarget(0, m_pBackBuffer);
        const D3DVIEWPORT9 whole = WholeTarget(m_nWidth, m_nHeight);
        ApplyViewport(&whole);
    } else {
        // Direct3D draws nothing into a target larger than the bound depth surface: such a
        // target goes without one. The device resets the viewport to the whole texture; the
        // projection follows with the batcher's next viewport.
        const bool depthFits = DepthStencilCovers(static_cast<UINT>(texture->GetTexWidth()),
                                                  static_cast<UINT>(texture->GetTexHeight()));
        s_pDevice->SetDepthStencilSurface(depthFits ? m_pDepthStencil : nullptr);
        s_pDevice->SetRenderTarget(0, texture->GetSurface());
    }
    Clear(m_dwClearColor, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    m_hAppliedRenderTarget = target;
    return target;
}

void CDisplayD3D9::BeginBoundsTracking() { m_pSpriteRender->BeginBoundsTracking(); }

const BoundsRect* CDisplayD3D9::EndBoundsTracking()
{
    return m_pSpriteRender->EndBoundsTracking();
}

// --- read-back --------------------------------------------------------------------------------

int CDisplayD3D9::ReadBackRenderTarget(TextureHandle target, int, int, uint32_t* out, int n)
{
    CD3DTexture* texture = TextureManager().GetTexture(target);
    if (!m_pReadBackTexture || !texture || !texture->GetSurface() || !s_pDevice)
        return 1;

    ComRef<IDirect3DSurface9> readBack;
    HRESULT hr = m_pReadBackTexture->GetSurfaceLevel(0, readBack.Out());
    if (FAILED(hr))
        return hr;
    // Direct3D copies only between surfaces of one size and format; some runtimes stretch
    // instead of refusing, so the rule is kept here.
    D3DSURFACE_DESC source = {}, destination = {};
    texture->GetSurface()->GetDesc(&source);
    readBack->GetDesc(&destination);
    if (source.Width != destination.Width || source.Height != destination.Height ||
        source.Format != destination.Format)
        return D3DERR_INVALIDCALL;
    hr = s_pDevice->GetRenderTargetData(texture->GetSurface(), readBack.Get());
    if (FAILED(hr) || !out)
        return hr;
    if (n < 1 || n > kMaxReadBackSide)
        return E_INVALIDARG;

    std::memset(out, 0, static_cast<size_t>(n) * static_cast<size_t>(n) * sizeof(uint32_t));
    const int columns = std::min(n, static_cast<int>(destination.Width));
    const int rows = std::min(n, static_cast<int>(destination.Height));
    RECT rect = {0, 0, columns, rows};
    D3DLOCKED_RECT locked = {};
    hr = readBack->LockRect(&locked, &rect, D3DLOCK_READONLY);
    if (FAILED(hr))
        return hr;
    for (int y = 0; y < rows; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(locked.pBits) +
                                                            y * locked.Pitch);
        std::memcpy(out + static_cast<size_t>(y) * static_cast<size_t>(n), row,
                    static_cast<size_t>(columns) * sizeof(uint32_t));
    }
    readBack->UnlockRect();
    return S_OK;
}

bool CDisplayD3D9::CaptureBackBuffer(uint32_t** out)
{
    if (!s_pDevice || !out || m_nWidth < 1 || m_nHeight < 1)
        return false;
    ComRef<IDirect3DSurface9> backBuffer;
    if (FAILED(s_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.Out())) ||
        !backBuffer.Get())
        return false;

    // The display's size runs ahead of the back buffer between a borderless switch and the
    // next reset, and the lock does not refuse a rectangle past the surface: read only a
    // surface that holds the whole array, in the format it really has.
    D3DSURFACE_DESC desc = {};
    if (FAILED(backBuffer->GetDesc(&desc)) || desc.Width < static_cast<UINT>(m_nWidth) ||
        desc.Height < static_cast<UINT>(m_nHeight))
        return false;
    if (!IsCapturableFormat(desc.Format))
        return false;
    RECT rect = {0, 0, m_nWidth, m_nHeight};
    D3DLOCKED_RECT locked = {};
    // Locked first: a failed lock leaves nothing allocated.
    if (FAILED(backBuffer->LockRect(&locked, &rect, D3DLOCK_READONLY)))
        return false;
    auto* pixels = static_cast<uint32_t*>(
        std::calloc(static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight),
                    sizeof(uint32_t)));
    if (!pixels) {
        backBuffer->UnlockRect();
        return false;
    }
    for (int y = 0; y < m_nHeight; ++y)
        DecodeBackBufferRow(desc.Format, static_cast<const char*>(locked.pBits) + y * locked.Pitch,
                            m_nWidth, pixels + static_cast<size_t>(y) * static_cast<size_t>(m_nWidth));
    backBuffer->UnlockRect();
    *out = pixels;
    return true;
}
