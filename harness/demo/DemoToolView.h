#pragma once
// The demo's second window, a tool view beside the main one, drawn through an additional swap
// chain of the module's display: a few coloured bars and a square that moves every frame. At
// the end it saves its own PNG, and the saved pixels are checked like the main picture.
#include <windows.h>

#include "display/IDisplay.h"
#include "display/ISwapChain.h"

namespace demo {

class DemoToolView {
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 160;

    // The window beside the main window and its swap chain; false when either failed.
    bool Create(IDisplay* display, HWND mainWindow);
    // One frame into the chain, presented to the tool window.
    bool Render(IDisplay* display, unsigned frame);
    // A last frame saved as a PNG file; the number of checked pixels of the file that are
    // wrong (-1 when nothing could be saved or read).
    int SaveAndCheck(IDisplay* display, unsigned frame, const wchar_t* file);
    void Destroy(IDisplay* display);

private:
    // Draws the frame between the chain's BeginRender and EndRender; with a file, the chain's
    // back buffer is saved to it before EndRender presents.
    bool Draw(IDisplay* display, unsigned frame, const wchar_t* file);

    HWND m_window = nullptr;
    ISwapChain* m_chain = nullptr;
};

} // namespace demo
