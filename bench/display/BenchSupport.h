#pragma once
// What the display benchmarks share: a device wrapper that counts the draw calls reaching the
// device, the performance counter and a clock, and a wait until the device has finished what
// it was given.
#include <windows.h>
#include <d3d9.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "harness/support/ForwardingDevice.h"

namespace bench {

// Counts the draw calls that reach the device through it.
class DrawCountingDevice final : public harness::ForwardingDevice {
public:
    using harness::ForwardingDevice::ForwardingDevice;
    int DrawCalls() const { return m_drawCalls; }

    HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE type, UINT start,
                                            UINT count) override
    {
        ++m_drawCalls;
        return harness::ForwardingDevice::DrawPrimitive(type, start, count);
    }
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base, UINT minIndex,
                                                   UINT vertices, UINT start,
                                                   UINT count) override
    {
        ++m_drawCalls;
        return harness::ForwardingDevice::DrawIndexedPrimitive(type, base, minIndex, vertices,
                                                               start, count);
    }
    HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count,
                                              const void* data, UINT stride) override
    {
        ++m_drawCalls;
        return harness::ForwardingDevice::DrawPrimitiveUP(type, count, data, stride);
    }
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex,
                                                     UINT vertices, UINT count,
                                                     const void* indices, D3DFORMAT format,
                                                     const void* data, UINT stride) override
    {
        ++m_drawCalls;
        return harness::ForwardingDevice::DrawIndexedPrimitiveUP(type, minIndex, vertices, count,
                                                                 indices, format, data, stride);
    }

private:
    int m_drawCalls = 0;
};

// The performance counter in integer ticks, and ticks as nanoseconds in integers: the display's
// device, made without FPU_PRESERVE, drops the x87 unit to single precision, where the counter's
// value as a double steps by more than 100 us.
inline int64_t Ticks()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

inline int64_t Nanoseconds(int64_t ticks)
{
    static const int64_t perSecond = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return frequency.QuadPart;
    }();
    return ticks / perSecond * 1000000000 + ticks % perSecond * 1000000000 / perSecond;
}

// Seconds since the clock was made; counted from its own start in integer ticks, so that the
// value stays fine-grained in single precision too.
class Clock {
public:
    Clock() : m_start(Ticks()) {}
    double Now() const { return static_cast<double>(Nanoseconds(Ticks() - m_start)) * 1e-9; }

private:
    int64_t m_start;
};

// Median and spread (lowest to highest) of one figure over the measured frames.
struct Spread {
    int64_t median = 0;
    int64_t low = 0;
    int64_t high = 0;
};

inline Spread SpreadOf(std::vector<int64_t> values)
{
    Spread s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    s.median = values[values.size() / 2];
    s.low = values.front();
    s.high = values.back();
    return s;
}

inline void WaitForDevice(IDirect3DDevice9* device)
{
    IDirect3DQuery9* query = nullptr;
    if (FAILED(device->CreateQuery(D3DQUERYTYPE_EVENT, &query)))
        return;
    query->Issue(D3DISSUE_END);
    while (query->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE)
        Sleep(0);
    query->Release();
}

// Seconds per frame of each side of a run, and the device draw calls per frame.
struct Timing {
    double queue = 0;    // the draws into the batcher
    double submit = 0;   // the flush into the device
    double frame = 0;    // both, and the wait for the device
    double drawCalls = 0;
};

} // namespace bench
