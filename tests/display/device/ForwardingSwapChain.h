#pragma once
// A swap chain that forwards to a real one, except that GetBackBuffer and Present can be made
// to fail: the codes the real chain cannot be made to give. It takes over the reference of the
// real chain and deletes itself with its last reference, as a COM object does.
#include <windows.h>
#include <d3d9.h>

namespace displaytest {

class ForwardingSwapChain final : public IDirect3DSwapChain9 {
public:
    explicit ForwardingSwapChain(IDirect3DSwapChain9* inner) : m_inner(inner) {}

    HRESULT backBufferResult = S_OK;   // a failure here answers GetBackBuffer
    HRESULT presentResult = S_OK;      // a failure here answers Present
    int presentCalls = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, __uuidof(IDirect3DSwapChain9))) {
            *object = static_cast<IDirect3DSwapChain9*>(this);
            AddRef();
            return S_OK;
        }
        return m_inner->QueryInterface(riid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        ULONG left = --m_refs;
        if (left == 0) {
            m_inner->Release();
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE Present(const RECT* source, const RECT* destination, HWND window,
                                      const RGNDATA* region, DWORD flags) override
    {
        ++presentCalls;
        if (FAILED(presentResult))
            return presentResult;
        return m_inner->Present(source, destination, window, region, flags);
    }
    HRESULT STDMETHODCALLTYPE GetFrontBufferData(IDirect3DSurface9* surface) override
    {
        return m_inner->GetFrontBufferData(surface);
    }
    HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type,
                                            IDirect3DSurface9** out) override
    {
        if (FAILED(backBufferResult)) {
            if (out)
                *out = nullptr;
            return backBufferResult;
        }
        return m_inner->GetBackBuffer(index, type, out);
    }
    HRESULT STDMETHODCALLTYPE GetRasterStatus(D3DRASTER_STATUS* status) override
    {
        return m_inner->GetRasterStatus(status);
    }
    HRESULT STDMETHODCALLTYPE GetDisplayMode(D3DDISPLAYMODE* mode) override
    {
        return m_inner->GetDisplayMode(mode);
    }
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) override
    {
        return m_inner->GetDevice(device);
    }
    HRESULT STDMETHODCALLTYPE GetPresentParameters(D3DPRESENT_PARAMETERS* params) override
    {
        return m_inner->GetPresentParameters(params);
    }

private:
    ~ForwardingSwapChain() = default;

    IDirect3DSwapChain9* m_inner;
    ULONG m_refs = 1;
};

} // namespace displaytest
