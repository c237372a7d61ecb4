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
#include "harness/support/ForwardingVertexBuffer.h"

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

class TimingVertexBuffer final : public harness::ForwardingVertexBuffer {
public:
    TimingVertexBuffer(IDirect3DVertexBuffer9* inner, UploadLog* log)
        : ForwardingVertexBuffer(inner), m_log(log) {}

    HRESULT STDMETHODCALLTYPE Lock(UINT offset, UINT bytes, void** data, DWORD flags) override
    {
        LockRecord record;
        record.flags = flags;
        record.bytes = bytes;
        const int64_t start = Ticks();
        const HRESULT hr = Inner()->Lock(offset, bytes, data, flags);
        m_lockReturned = Ticks();
        record.lock = m_lockReturned - start;
        m_log->locks.push_back(record);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Unlock() override
    {
        const int64_t start = Ticks();
        const HRESULT hr = Inner()->Unlock();
        if (!m_log->locks.empty()) {
            LockRecord& record = m_log->locks.back();
            record.copy = start - m_lockReturned;
            record.unlock = Ticks() - start;
        }
        return hr;
    }

private:
    UploadLog* m_log;
    int64_t m_lockReturned = 0;
};

// Hands out timing vertex buffers and times the draw calls; everything else goes to the real
// device as it is.
class UploadTimingDevice final : public harness::VertexBufferWrappingDevice {
public:
    using harness::VertexBufferWrappingDevice::VertexBufferWrappingDevice;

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

protected:
    harness::ForwardingVertexBuffer* Wrap(IDirect3DVertexBuffer9* inner) override
    {
        return new TimingVertexBuffer(inner, &m_log);
    }

private:
    void NoteDraw(int64_t begin)
    {
        m_log.drawTicks += Ticks() - begin;
        ++m_log.draws;
    }

    UploadLog m_log;
};

} // namespace bench
