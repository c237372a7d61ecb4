#pragma once
// A further window that the display draws into through a swap chain of its own. The host calls
// the operations by position, so their order is fixed. There is no virtual destructor: the
// display that made a chain is the one that deletes it (IDisplay::DestroySwapChain).
#include <windows.h>

class ISwapChain {
public:
    // Between these two, IDisplay::SetRenderTarget(0) targets this chain instead of the main
    // back buffer; EndRender presents the chain to its window. A device reset, Resize or
    // Restore between them ends the bracket under the chain: what is drawn after lands on the
    // main back buffer, and EndRender (which then presents nothing) and SaveScreenshot answer
    // E_ABORT until the next BeginRender.
    virtual HRESULT BeginRender() = 0;                              // 0
    virtual HRESULT EndRender() = 0;                                // 1
    // Makes the chain's Direct3D objects again (the display calls it after every reset).
    virtual HRESULT Restore() = 0;                                  // 2
    // Follows the window's client area and grows the main back buffer to the largest chain.
    virtual HRESULT OnWindowResized() = 0;                          // 3
    virtual HRESULT Resize(int width, int height) = 0;              // 4
    virtual HRESULT GetSize(int* width, int* height) = 0;           // 5
    // A PNG of what the chain's back buffer holds; only between BeginRender and EndRender
    // (E_FAIL outside, E_ABORT once the bracket ended under the chain).
    virtual HRESULT SaveScreenshot(const wchar_t* path) = 0;        // 6

protected:
    ~ISwapChain() = default;
};
