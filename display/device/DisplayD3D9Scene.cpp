// The frame: scene begin, end and present, clears, suspension, listeners and the plain slots.
#include "display/DisplayD3D9.h"

namespace {

// "The display adapter had an internal error; update the driver or contact the adapter's maker."
const wchar_t kDriverErrorText[] =
    L"\u663E\u793A\u9002\u914D\u5668\u53D1\u751F\u5185\u90E8\u9519\u8BEF\uFF0C\u8BF7\u66F4"
    L"\u65B0\u9A71\u52A8\u7A0B\u5E8F\u6216\u8005\u8054\u7CFB\u9002\u914D\u5668\u5236\u9020"
    L"\u5546";
// "Serious error"
const wchar_t kDriverErrorCaption[] = L"\u4E25\u91CD\u9519\u8BEF";

} // namespace

IDirect3DDevice9* CDisplayD3D9::GetDevice() { return s_pDevice; }

// Returns the value just stored, not the previous one as SetFontStyle does.
int CDisplayD3D9::SetUserValue(int value)
{
    m_nUserValue = value;
    return value;
}

int CDisplayD3D9::GetUserValue() { return m_nUserValue; }
bool CDisplayD3D9::IsWindowed() { return m_bWindowed; }
unsigned short CDisplayD3D9::GetWidth() { return static_cast<unsigned short>(m_nWidth); }
unsigned short CDisplayD3D9::GetHeight() { return static_cast<unsigned short>(m_nHeight); }
HRESULT CDisplayD3D9::NotImplemented() { return E_NOTIMPL; }
uint32_t CDisplayD3D9::GetCapsBits() { return m_dwCapsBits; }
int CDisplayD3D9::GetDisplayKind() { return 2; }

bool CDisplayD3D9::HasBoundDepthStencil() const
{
    // A target larger than the back buffer's depth surface is drawn without one.
    IDirect3DSurface9* depth = nullptr;
    if (FAILED(s_pDevice->GetDepthStencilSurface(&depth)) || !depth)
        return false;
    // GetDepthStencilSurface adds a reference. It is given back at once, since what matters here
    // is that a surface is bound, and keeping it would leak one reference per clear.
    depth->Release();
    return true;
}

HRESULT CDisplayD3D9::Clear(D3DCOLOR color, DWORD flags)
{
    if (!s_pDevice || m_bSuspended)
        return E_FAIL;
    // Direct3D fails the whole clear when depth or stencil is asked for with no such surface
    // bound. Dropping those bits keeps the colour clear working: TARGET, ZBUFFER and STENCIL
    // together shrink to TARGET alone.
    if (!HasDepthStencil() || !HasBoundDepthStencil())
        flags &= ~static_cast<DWORD>(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    return s_pDevice->Clear(0, nullptr, flags, color, 1.0f, 0);
}

HRESULT CDisplayD3D9::QueueClear(D3DCOLOR color, DWORD flags)
{
    if (m_bSuspended)
        return E_FAIL;
    m_pSpriteRender->QueueClear(color, flags);
    return S_OK;
}

HRESULT CDisplayD3D9::BeginScene()
{
    if (!s_pDevice || m_bSuspended)
        return E_FAIL;
    // A device that is not ready ends the call here, before a scene is open, so the batcher starts
    // no batch.
    HRESULT hr = CheckDevice();
    if (FAILED(hr))
        return hr;
    hr = s_pDevice->BeginScene();
    if (FAILED(hr))
        return hr;
    m_pSpriteRender->BeginBatch();
    return S_OK;
}

HRESULT CDisplayD3D9::EndScene(bool overlays)
{
    if (m_bSuspended || !s_pDevice)
        return E_FAIL;
    // Sprites still held by the batcher must reach the device while the scene is open.
    m_pSpriteRender->Flush();
    if (overlays) {
        // Overlays get the whole chain or back buffer as their clip rectangle, whatever the
        // frame's drawing left stored. The earlier rectangle is not put back afterwards.
        if (s_bSwapChainActive)
            SetClipRect(0, 0, m_nChainWidth, m_nChainHeight, 0, 1);
        else
            SetClipRect(0, 0, static_cast<int>(m_PresentParams.BackBufferWidth),
                        static_cast<int>(m_PresentParams.BackBufferHeight), 0, 1);
        m_Listeners.ForEach(&IDisplayEventListener::OnBeginOverlay);
        m_Listeners.ForEach(&IDisplayEventListener::OnDrawOverlay);
        // The listeners' own sprites need a second flush, again before the scene closes.
        m_pSpriteRender->Flush();
    }
    HRESULT hr = s_pDevice->EndScene();
    // Runs after the device's scene has closed, and also when closing it failed.
    m_Listeners.ForEach(&IDisplayEventListener::OnEndScene);
    return hr;
}

HRESULT CDisplayD3D9::Present()
{
    if (!s_pDevice || m_bSuspended)
        return E_FAIL;
    HRESULT hr = s_pDevice->Present(nullptr, nullptr, nullptr, nullptr);
    if (hr == D3DERR_DEVICELOST) {
        // The loss is only recorded here; the caller still receives the error code.
        m_bDeviceLost = true;
    } else if (hr == D3DERR_DRIVERINTERNALERROR) {
        // The box blocks this thread until the user closes it, and the device counts as lost from
        // then on.
        MessageBoxW(nullptr, kDriverErrorText, kDriverErrorCaption, MB_ICONERROR);
        m_bDeviceLost = true;
    }
    return hr;
}

// A plain flag, not a counter: one Resume ends however many Suspend calls came before. While it is
// set, clears, scene begin and end, and Present return E_FAIL.
void CDisplayD3D9::Suspend() { m_bSuspended = true; }
void CDisplayD3D9::Resume() { m_bSuspended = false; }
bool CDisplayD3D9::IsSuspended() { return m_bSuspended; }

void CDisplayD3D9::AddEventListener(IDisplayEventListener* listener)
{
    if (listener)
        m_Listeners.Add(listener);
}

bool CDisplayD3D9::RemoveEventListener(IDisplayEventListener* listener)
{
    return m_Listeners.Remove(listener);
}
