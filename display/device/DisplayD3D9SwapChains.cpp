// The display's side of the additional swap chains: creation on a further window, destruction,
// release on device loss and restore after a reset, and the chain surfaces that
// SetRenderTarget(0) binds while a chain renders.
#include "display/DisplayD3D9.h"

#include <algorithm>
#include <new>

#include "D3DSwapChain.h"

ISwapChain* CDisplayD3D9::CreateSwapChain(HWND window)
{
    // Direct3D would put a chain without a live window of its own on the device's window.
    if (!window || !IsWindow(window))
        return nullptr;
    auto* chain = new (std::nothrow) CD3DSwapChain(this);
    if (!chain)
        return nullptr;

    D3DPRESENT_PARAMETERS params = m_PresentParams;
    params.hDeviceWindow = window;
    params.Windowed = TRUE;
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    params.BackBufferWidth = static_cast<UINT>(std::max<LONG>(client.right - client.left, 1));
    params.BackBufferHeight = static_cast<UINT>(std::max<LONG>(client.bottom - client.top, 1));
    if (!chain->Create(&params)) {
        delete chain;
        return nullptr;
    }
    m_SwapChains.push_back(chain);
    return chain;
}

bool CDisplayD3D9::DestroySwapChain(ISwapChain* chain)
{
    auto it = std::find_if(m_SwapChains.begin(), m_SwapChains.end(),
                           [chain](CD3DSwapChain* c) { return c && c == chain; });
    if (!chain || it == m_SwapChains.end())
        return false;
    CD3DSwapChain* found = *it;
    found->ReleaseObjects();
    delete found;
    // The last chain takes the free place; the order of the chains does not matter.
    *it = m_SwapChains.back();
    m_SwapChains.pop_back();
    return true;
}

void CDisplayD3D9::SetSwapChainTarget(IDirect3DSurface9* backBuffer, IDirect3DSurface9* depth,
                                      int width, int height)
{
    m_pChainBackBuffer = backBuffer;
    m_pChainDepthStencil = depth;
    m_nChainWidth = width;
    m_nChainHeight = height;
}

void CDisplayD3D9::ReleaseSwapChainTarget(IDirect3DSurface9* backBuffer)
{
    if (!backBuffer)
        return;
    // Another chain may have begun since: its bracket stands.
    if (backBuffer == m_pChainBackBuffer) {
        SetSwapChainTarget(nullptr, nullptr, 0, 0);
        s_bSwapChainActive = false;
    }
    if (!s_pDevice)
        return;

    // When the chain's surface is still bound, what target 0 means now takes its place (the
    // main back buffer, or the chain that renders), without a clear.
    IDirect3DSurface9* bound = nullptr;
    s_pDevice->GetRenderTarget(0, &bound);
    if (bound)
        bound->Release();
    if (bound != backBuffer)
        return;
    const bool chain = s_bSwapChainActive && m_pChainBackBuffer;
    s_pDevice->SetDepthStencilSurface(chain ? m_pChainDepthStencil : m_pDepthStencil);
    s_pDevice->SetRenderTarget(0, chain ? m_pChainBackBuffer : m_pBackBuffer);
    const D3DVIEWPORT9 whole = {0, 0, static_cast<DWORD>(chain ? m_nChainWidth : m_nWidth),
                                static_cast<DWORD>(chain ? m_nChainHeight : m_nHeight), 0.0f,
                                1.0f};
    ApplyViewport(&whole);
}

void CDisplayD3D9::MarkBracketCut(const CD3DSwapChain* chain)
{
    if (!IsBracketCut(chain))
        m_CutBrackets.push_back(chain);
}

bool CDisplayD3D9::IsBracketCut(const CD3DSwapChain* chain) const
{
    return std::find(m_CutBrackets.begin(), m_CutBrackets.end(), chain) != m_CutBrackets.end();
}

void CDisplayD3D9::ClearBracketCut(const CD3DSwapChain* chain)
{
    m_CutBrackets.erase(std::remove(m_CutBrackets.begin(), m_CutBrackets.end(), chain),
                        m_CutBrackets.end());
}

void CDisplayD3D9::ReleaseSwapChainObjects()
{
    for (CD3DSwapChain* chain : m_SwapChains)
        chain->ReleaseObjects();
}

void CDisplayD3D9::RestoreSwapChains()
{
    // A chain that cannot be made again stays without Direct3D objects; its operations fail
    // until the next reset restores it.
    for (CD3DSwapChain* chain : m_SwapChains)
        chain->Restore();
}

void CDisplayD3D9::DeleteSwapChains()
{
    for (CD3DSwapChain* chain : m_SwapChains) {
        chain->ReleaseObjects();
        delete chain;
    }
    m_SwapChains.clear();
}
