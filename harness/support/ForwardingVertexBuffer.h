#pragma once
// A vertex buffer that forwards every operation to a real one, and a forwarding device that
// hands such buffers out: for tests and benchmarks that look at what the batcher does with its
// buffer (its locks, their flags and ranges). A derived buffer overrides Lock and Unlock; the
// device gives the real buffer to the real device wherever the wrapper would reach it.
#include <windows.h>
#include <d3d9.h>

#include "harness/support/ForwardingDevice.h"

namespace harness {

class ForwardingVertexBuffer : public IDirect3DVertexBuffer9 {
public:
    // Takes over the reference of `inner`, which goes with the wrapper's last one.
    explicit ForwardingVertexBuffer(IDirect3DVertexBuffer9* inner) : m_inner(inner) {}
    virtual ~ForwardingVertexBuffer() = default;
    ForwardingVertexBuffer(const ForwardingVertexBuffer&) = delete;
    ForwardingVertexBuffer& operator=(const ForwardingVertexBuffer&) = delete;

    IDirect3DVertexBuffer9* Inner() const { return m_inner; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, __uuidof(IDirect3DVertexBuffer9)) ||
            IsEqualGUID(riid, __uuidof(IDirect3DResource9))) {
            *object = static_cast<IDirect3DVertexBuffer9*>(this);
            AddRef();
            return S_OK;
        }
        return m_inner->QueryInterface(riid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0) {
            m_inner->Release();
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) override
        { return m_inner->GetDevice(device); }
    HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID a0, const void* a1, DWORD a2, DWORD a3) override
        { return m_inner->SetPrivateData(a0, a1, a2, a3); }
    HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID a0, void* a1, DWORD* a2) override
        { return m_inner->GetPrivateData(a0, a1, a2); }
    HRESULT STDMETHODCALLTYPE FreePrivateData(REFGUID a0) override
        { return m_inner->FreePrivateData(a0); }
    DWORD STDMETHODCALLTYPE SetPriority(DWORD a0) override { return m_inner->SetPriority(a0); }
    DWORD STDMETHODCALLTYPE GetPriority() override { return m_inner->GetPriority(); }
    void STDMETHODCALLTYPE PreLoad() override { m_inner->PreLoad(); }
    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return m_inner->GetType(); }
    HRESULT STDMETHODCALLTYPE Lock(UINT offset, UINT bytes, void** data, DWORD flags) override
        { return m_inner->Lock(offset, bytes, data, flags); }
    HRESULT STDMETHODCALLTYPE Unlock() override { return m_inner->Unlock(); }
    HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC* desc) override
        { return m_inner->GetDesc(desc); }

private:
    IDirect3DVertexBuffer9* m_inner;
    ULONG m_refs = 1;
};

// A forwarding device whose vertex buffers are the wrappers that Wrap makes of the real ones.
class VertexBufferWrappingDevice : public ForwardingDevice {
public:
    using ForwardingDevice::ForwardingDevice;

    HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                                 IDirect3DVertexBuffer9** buffer,
                                                 HANDLE* shared) override
    {
        IDirect3DVertexBuffer9* inner = nullptr;
        const HRESULT hr = Inner()->CreateVertexBuffer(length, usage, fvf, pool, &inner, shared);
        if (FAILED(hr) || !inner)
            return hr;
        m_buffer = Wrap(inner);
        *buffer = m_buffer;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer,
                                              UINT offset, UINT stride) override
    {
        if (buffer && buffer == m_buffer)
            buffer = m_buffer->Inner();
        return Inner()->SetStreamSource(stream, buffer, offset, stride);
    }

protected:
    // The wrapper of a buffer just made, holding the reference it is given.
    virtual ForwardingVertexBuffer* Wrap(IDirect3DVertexBuffer9* inner) = 0;

private:
    // The buffer handed out last: the batcher's one vertex buffer, released before it makes
    // the next.
    ForwardingVertexBuffer* m_buffer = nullptr;
};

} // namespace harness
