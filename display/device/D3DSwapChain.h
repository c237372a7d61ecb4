#pragma once
// One additional swap chain of the display's device, on a window of its own, with its own
// depth-stencil surface. The display owns it: it releases the Direct3D objects on device loss
// (the object stays), restores them after every reset and deletes the chain.
#include <windows.h>
#include <d3d9.h>

#include "display/ISwapChain.h"

class CDisplayD3D9;

class CD3DSwapChain final : public ISwapChain {
public:
    explicit CD3DSwapChain(CDisplayD3D9* owner) : m_pOwner(owner) {}
    CD3DSwapChain(const CD3DSwapChain&) = delete;
    CD3DSwapChain& operator=(const CD3DSwapChain&) = delete;

    HRESULT BeginRender() override;
    HRESULT EndRender() override;
    HRESULT Restore() override;
    HRESULT OnWindowResized() override;
    HRESULT Resize(int width, int height) override;
    HRESULT GetSize(int* width, int* height) override;
    HRESULT SaveScreenshot(const wchar_t* path) override;
    // Slot 7, after the interface's: the display deletes chains through it.
    virtual ~CD3DSwapChain();

    // Makes the chain from these parameters, grown to the largest chain made so far; false when
    // there is no device or the chain could not be made.
    bool Create(const D3DPRESENT_PARAMETERS* params);
    // Releases every Direct3D object the chain holds; a chain that renders stops first.
    void ReleaseObjects();

    const D3DPRESENT_PARAMETERS& GetParams() const { return m_ChainParams; }
    bool IsRendering() const { return m_pHeldBackBuffer != nullptr; }

private:
    // Ends a BeginRender bracket under the chain, without presenting: the display lets go of
    // the back buffer before it is released, so nothing is left pointing at it, and keeps the
    // news for EndRender.
    void StopRendering();
    // The back buffer handed back and released, as EndRender and StopRendering end a bracket.
    void LetGoOfBackBuffer();
    // The depth surface and the chain at the size of the parameters; the chain's result.
    HRESULT CreateObjects();
    void RecordAutoDepthStencil();

    IDirect3DSwapChain9* m_pD3DSwapChain = nullptr;
    IDirect3DSurface9* m_pHeldBackBuffer = nullptr;
    IDirect3DSurface9* m_pChainDepth = nullptr;
    D3DPRESENT_PARAMETERS m_ChainParams = {};
    CDisplayD3D9* m_pOwner = nullptr;
};
