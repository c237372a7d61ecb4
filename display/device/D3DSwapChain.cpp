// Additional swap chains: creation grown to the largest chain, the render bracket that lends
// the chain's surfaces to the display, resizing, screenshots, and release and restore around
// device resets.
#include "D3DSwapChain.h"

#include <d3dx9.h>

#include <algorithm>

#include "ComRelease.h"
#include "display/DisplayD3D9.h"

namespace {

// What EndRender and SaveScreenshot answer for a bracket that ended under the chain.
constexpr HRESULT kBracketCut = E_ABORT;

// The largest width and height of any chain made so far; they only grow.
void GrowSizeStatics(UINT width, UINT height)
{
    CDisplayD3D9::s_nSwapChainMaxWidth = std::max<unsigned>(CDisplayD3D9::s_nSwapChainMaxWidth,
                                                            width);
    CDisplayD3D9::s_nSwapChainMaxHeight =
        std::max<unsigned>(CDisplayD3D9::s_nSwapChainMaxHeight, height);
}

} // namespace

CD3DSwapChain::~CD3DSwapChain()
{
    ReleaseObjects();
    if (m_pOwner)
        m_pOwner->ClearBracketCut(this);
}

void CD3DSwapChain::RecordAutoDepthStencil()
{
    m_ChainParams.EnableAutoDepthStencil = TRUE;
    m_ChainParams.AutoDepthStencilFormat = D3DFMT_D24S8;
}

bool CD3DSwapChain::Create(const D3DPRESENT_PARAMETERS* params)
{
    if (!params)
        return false;
    m_ChainParams = *params;
    IDirect3D9* d3d = CDisplayD3D9::s_pD3D;
    if (!CDisplayD3D9::s_pDevice || !d3d)
        return false;

    const D3DFORMAT format = m_ChainParams.BackBufferFormat;
    if (SUCCEEDED(d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, format,
                                         D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                         D3DFMT_D24S8)) &&
        SUCCEEDED(d3d->CheckDepthStencilMatch(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, format, format,
                                              D3DFMT_D24S8)))
        RecordAutoDepthStencil();
    ReleaseCom(m_pChainDepth);

    // Every chain is at least as large as the largest one made before it.
    m_ChainParams.BackBufferWidth =
        std::max<UINT>(m_ChainParams.BackBufferWidth, CDisplayD3D9::s_nSwapChainMaxWidth);
    m_ChainParams.BackBufferHeight =
        std::max<UINT>(m_ChainParams.BackBufferHeight, CDisplayD3D9::s_nSwapChainMaxHeight);
    return SUCCEEDED(CreateObjects());
}

HRESULT CD3DSwapChain::CreateObjects()
{
    IDirect3DDevice9* device = CDisplayD3D9::s_pDevice;
    if (!device)
        return E_FAIL;
    // A chain without its depth surface still renders, without depth.
    device->CreateDepthStencilSurface(m_ChainParams.BackBufferWidth,
                                      m_ChainParams.BackBufferHeight, D3DFMT_D24S8,
                                      D3DMULTISAMPLE_NONE, 0, TRUE, &m_pChainDepth, nullptr);
    HRESULT hr = device->CreateAdditionalSwapChain(&m_ChainParams, &m_pD3DSwapChain);
    if (FAILED(hr)) {
        m_pD3DSwapChain = nullptr;
        return hr;
    }
    // Only a chain that exists counts towards the largest size.
    GrowSizeStatics(m_ChainParams.BackBufferWidth, m_ChainParams.BackBufferHeight);
    return hr;
}

HRESULT CD3DSwapChain::BeginRender()
{
    if (!CDisplayD3D9::s_pDevice || !m_pD3DSwapChain || m_pHeldBackBuffer || !m_pOwner)
        return E_FAIL;
    // A new bracket: whatever cut the last one short is old news.
    m_pOwner->ClearBracketCut(this);
    // The bracket opens only once the back buffer is in hand: a failure leaves the display
    // drawing where it did.
    HRESULT hr = m_pD3DSwapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &m_pHeldBackBuffer);
    if (FAILED(hr) || !m_pHeldBackBuffer) {
        m_pHeldBackBuffer = nullptr;
        return FAILED(hr) ? hr : E_FAIL;
    }
    CDisplayD3D9::s_bSwapChainActive = true;
    m_pOwner->SetSwapChainTarget(m_pHeldBackBuffer, m_pChainDepth,
                                 static_cast<int>(m_ChainParams.BackBufferWidth),
                                 static_cast<int>(m_ChainParams.BackBufferHeight));
    return S_OK;
}

HRESULT CD3DSwapChain::EndRender()
{
    // The bracket ended under the chain: the rest of its frame was drawn elsewhere, and the
    // chain shows none of it.
    if (m_pOwner && m_pOwner->IsBracketCut(this)) {
        m_pOwner->ClearBracketCut(this);
        return kBracketCut;
    }
    if (!m_pD3DSwapChain)
        return S_OK;
    HRESULT hr = m_pD3DSwapChain->Present(nullptr, nullptr, nullptr, nullptr, 0);
    LetGoOfBackBuffer();
    return hr;
}

void CD3DSwapChain::StopRendering()
{
    if (!m_pHeldBackBuffer)
        return;
    if (m_pOwner)
        m_pOwner->MarkBracketCut(this);
    LetGoOfBackBuffer();
}

void CD3DSwapChain::LetGoOfBackBuffer()
{
    if (!m_pHeldBackBuffer)
        return;
    if (m_pOwner)
        m_pOwner->ReleaseSwapChainTarget(m_pHeldBackBuffer);
    ReleaseCom(m_pHeldBackBuffer);
}

HRESULT CD3DSwapChain::SaveScreenshot(const wchar_t* path)
{
    if (m_pOwner && m_pOwner->IsBracketCut(this))
        return kBracketCut;
    if (!m_pHeldBackBuffer)
        return E_FAIL;
    return D3DXSaveSurfaceToFileW(path, D3DXIFF_PNG, m_pHeldBackBuffer, nullptr, nullptr);
}

HRESULT CD3DSwapChain::Resize(int width, int height)
{
    // A chain that an earlier resize could not make is made here again, at the new size; one
    // that a device loss took comes back only with the reset that the device waits for.
    if (!CDisplayD3D9::s_pDevice || !CDisplayD3D9::s_pD3D || !m_pOwner ||
        m_pOwner->IsResetPending())
        return E_FAIL;
    // Read as unsigned, a negative size would make every later chain and the main back
    // buffer impossibly large.
    if (width < 0 || height < 0)
        return E_INVALIDARG;

    StopRendering();
    ReleaseCom(m_pD3DSwapChain);
    m_ChainParams.BackBufferWidth = width == 0 ? 1u : static_cast<UINT>(width);
    m_ChainParams.BackBufferHeight = height == 0 ? 1u : static_cast<UINT>(height);
    m_ChainParams.BackBufferFormat = D3DFMT_A8R8G8B8;
    m_ChainParams.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    if (SUCCEEDED(CDisplayD3D9::s_pD3D->CheckDepthStencilMatch(
            D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D24S8)))
        RecordAutoDepthStencil();
    ReleaseCom(m_pChainDepth);

    // The chain keeps exactly the size asked for; the largest size grows with it.
    return CreateObjects();
}

HRESULT CD3DSwapChain::OnWindowResized()
{
    if (!m_pOwner)
        return E_FAIL;
    RECT client = {0, 0, 0, 0};
    GetClientRect(m_ChainParams.hDeviceWindow, &client);
    HRESULT hr = Resize(client.right - client.left, client.bottom - client.top);
    // The main back buffer follows the main window, grown to the largest chain.
    m_pOwner->ResizeBackBuffer(m_pOwner->GetPresentParams().hDeviceWindow, true);
    return hr;
}

HRESULT CD3DSwapChain::Restore()
{
    if (!CDisplayD3D9::s_pDevice)
        return E_FAIL;
    StopRendering();
    ReleaseCom(m_pChainDepth);
    ReleaseCom(m_pD3DSwapChain);
    return CreateObjects();
}

HRESULT CD3DSwapChain::GetSize(int* width, int* height)
{
    if (!m_pD3DSwapChain)
        return E_FAIL;
    if (width)
        *width = static_cast<int>(m_ChainParams.BackBufferWidth);
    if (height)
        *height = static_cast<int>(m_ChainParams.BackBufferHeight);
    return S_OK;
}

void CD3DSwapChain::ReleaseObjects()
{
    StopRendering();
    ReleaseCom(m_pChainDepth);
    ReleaseCom(m_pD3DSwapChain);
}
