#pragma once
// What a flush of the batcher spends on the device: a forwarding device whose vertex buffers
// time their locks and unlocks and the copy between them (the time from a lock's return to its
// unlock), and which times the draw calls. A benchmark hands it to the batcher in place of the
// real device and reads one frame's figures after another.
#include <windows.h>
#include <d3d9.h>

#include <cstdint>
#include <vector>

#include "BenchSupport.h"
#include "harness/support/ForwardingDevice.h"

namespace bench {

// One lock of a vertex buffer, in performance-counter ticks.
struct LockRecord {
    DWORD flags = 0;
    UINT bytes = 0;
    int64_t lock = 0;     // Lock until it returned
    int64_t copy = 0;     // its return until Unlock was called
    int64_t unlock = 0;   // Unlock until it returned
};

// What the device saw since the last Take.
struct UploadLog {
    std::vector<LockRecord> locks;
    int64_t drawTicks = 0;
    int draws = 0;
};

class TimingVertexBuffer final : public IDirect3DVertexBuffer9 {
public:
    TimingVertexBuffer(IDirect3DVertexBuffer9* inner, UploadLog* log) : m_inner(inner), m_log(log) {}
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
    HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC* desc) override
        { return m_inner->GetDesc(desc); }

    HRESULT STDMETHODCALLTYPE Lock(UINT offset, UINT bytes, void** data, DWORD flags) override
    {
        LockRecord record;
        record.flags = flags;
        record.bytes = bytes;
        const int64_t start = Ticks();
        const HRESULT hr = m_inner->Lock(offset, bytes, data, flags);
        m_lockReturned = Ticks();
        record.lock = m_lockReturned - start;
        m_log->locks.push_back(record);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Unlock() override
    {
        const int64_t start = Ticks();
        const HRESULT hr = m_inner->Unlock();
        if (!m_log->locks.empty()) {
            LockRecord& record = m_log->locks.back();
            record.copy = start - m_lockReturned;
            record.unlock = Ticks() - start;
        }
        return hr;
    }

private:
    IDirect3DVertexBuffer9* m_inner;
    UploadLog* m_log;
    ULONG m_refs = 1;
    int64_t m_lockReturned = 0;
};

// Hands out timing vertex buffers and times the draw calls; everything else goes to the real
// device as it is.
class UploadTimingDevice final : public harness::ForwardingDevice {
public:
    using harness::ForwardingDevice::ForwardingDevice;

    // What was logged since the last call, and a fresh log.
    UploadLog Take()
    {
        UploadLog taken;
        taken.locks.swap(m_log.locks);
        taken.drawTicks = m_log.drawTicks;
        taken.draws = m_log.draws;
        m_log = UploadLog();
        return taken;
    }

    HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                                 IDirect3DVertexBuffer9** buffer,
                                                 HANDLE* shared) override
    {
        IDirect3DVertexBuffer9* inner = nullptr;
        const HRESULT hr = Inner()->CreateVertexBuffer(length, usage, fvf, pool, &inner, shared);
        if (FAILED(hr) || !inner)
            return hr;
        m_buffer = new TimingVertexBuffer(inner, &m_log);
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
    HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE type, UINT start,
                                            UINT count) override
    {
        const int64_t begin = Ticks();
        const HRESULT hr = Inner()->DrawPrimitive(type, start, count);
        NoteDraw(begin);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base, UINT minIndex,
                                                   UINT vertices, UINT start,
                                                   UINT count) override
    {
        const int64_t begin = Ticks();
        const HRESULT hr =
            Inner()->DrawIndexedPrimitive(type, base, minIndex, vertices, start, count);
        NoteDraw(begin);
        return hr;
    }

private:
    void NoteDraw(int64_t begin)
    {
        m_log.drawTicks += Ticks() - begin;
        ++m_log.draws;
    }

    UploadLog m_log;
    // The buffer handed out last: the batcher's one vertex buffer, released before it makes
    // the next.
    TimingVertexBuffer* m_buffer = nullptr;
};

} // namespace bench
