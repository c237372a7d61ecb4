#pragma once
// Helpers shared by the tests that run on the real (Wine) Direct3D 9 device:
//   TestWindow         a top-level window with a client area of the asked size
//   BareDevice         a windowed HAL device of our own on such a window
//   CpuImage           pixels read back from a surface, A8R8G8B8, row after row
//   ReadBackSurface    copy of any render target (or back buffer) into a CpuImage
//   ColorNear          per-channel comparison with a tolerance, as a gtest assertion
//   RefCount           the current reference count of a COM object
//   MessageBoxWatcher  closes every message box ("#32770") of the process and keeps its text
// Draw big areas in pure colours and read pixels away from edges: rasterisation is not exact.
#include <windows.h>
#include <d3d9.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace harness {

// A plain overlapped window of its own class; hidden unless asked. Its client area is exactly
// width x height when made.
class TestWindow {
public:
    TestWindow(int width, int height, bool visible = false);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Handle() const { return m_hwnd; }
    // Resizes the window so that its client area is width x height (0 x 0 allowed).
    void SetClientSize(int width, int height);
    SIZE ClientSize() const;

private:
    HWND m_hwnd = nullptr;
};

// A device made directly (no display): windowed, X8R8G8B8-style desktop format, lockable back
// buffer, software vertex processing. Release() returns what the device's last Release gave.
class BareDevice {
public:
    BareDevice(HWND window, int width, int height);
    ~BareDevice();
    BareDevice(const BareDevice&) = delete;
    BareDevice& operator=(const BareDevice&) = delete;

    bool Ok() const { return m_device != nullptr; }
    IDirect3DDevice9* Device() const { return m_device; }
    // Releases the device and the Direct3D object; the device's remaining reference count.
    ULONG Release();

private:
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};

struct CpuImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;   // A8R8G8B8

    bool Empty() const { return pixels.empty(); }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Copies a render-target surface (a texture level, a back buffer) through a system-memory
// surface. False when the surface is not A8R8G8B8/X8R8G8B8 or a step fails.
bool ReadBackSurface(IDirect3DDevice9* device, IDirect3DSurface9* surface, CpuImage* out);
// The device's render target 0, or its back buffer 0.
bool ReadBackRenderTarget(IDirect3DDevice9* device, CpuImage* out);
bool ReadBackBackBuffer(IDirect3DDevice9* device, CpuImage* out);

// True when every channel (alpha included unless ignoreAlpha) differs by at most tolerance.
bool ColorsClose(uint32_t actual, uint32_t expected, int tolerance, bool ignoreAlpha = false);
::testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected, int tolerance = 2,
                                     bool ignoreAlpha = false);
// Colour at (x, y) of the image, checked against the expectation, naming the place; a failure
// writes the image as a PNG file and says where (FailureImages.h).
::testing::AssertionResult PixelNear(const CpuImage& image, int x, int y, uint32_t expected,
                                     int tolerance = 2, bool ignoreAlpha = false);

// AddRef and Release: the count that a Release would leave plus one.
ULONG RefCount(IUnknown* object);

// While it lives, a thread looks every 20 ms for dialog windows ("#32770") of this process,
// records their caption and text, and closes them. A test that expects a message box reads
// Seen() after the call that showed it returned.
class MessageBoxWatcher {
public:
    struct Box {
        std::wstring caption;
        std::wstring text;
    };

    MessageBoxWatcher();
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    std::vector<Box> Seen() const;

private:
    void Run();
    void CloseBoxes();

    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<Box> m_seen;
    std::vector<HWND> m_closed;
    std::thread m_thread;
};

} // namespace harness
