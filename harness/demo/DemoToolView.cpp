/*
 * Opens a second window next to the main one, draws coloured bars and a moving square into it
 * through its own swap chain, and can compare a saved PNG of that picture with known colours.
 * Create has to succeed first, because Draw refuses to run without a chain. Render and
 * SaveAndCheck both go through Draw, and SaveAndCheck adds a file that is then read back and
 * compared with a table of places. Drawing and table share the colour constants but not the
 * positions, so moving a bar means editing both.
 */
#include "DemoToolView.h"

#include <d3dx9.h>

#include <cstdio>

#include "harness/support/D3DTestSupport.h"

namespace demo {

namespace {

constexpr D3DCOLOR kBackground = 0xFF303030;
constexpr D3DCOLOR kBars[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
constexpr D3DCOLOR kSquare = 0xFFFFFF00;
constexpr int kTolerance = 3;

struct Place {
    int x;
    int y;
    D3DCOLOR color;
    const char* what;
};

// The bars span x 16 to 64, 96 to 144 and 176 to 224 at y 16 to 64, so (120, 40) is the middle of
// the second one. The moving square passes through y 96 to 120; a place in that band would depend
// on the frame number.
const Place kChecked[] = {
    {8, 8, kBackground, "tool view: background"},
    {40, 40, kBars[0], "tool view: red bar"},
    {120, 40, kBars[1], "tool view: green bar"},
    {200, 40, kBars[2], "tool view: blue bar"},
    {120, 140, kBackground, "tool view: below the bars"},
};

HWND CreateToolWindow(HWND mainWindow)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VelumbraDemoToolView";
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // The result is not needed: if the class is already registered, CreateWindowW finds it by
    // name.
    RegisterClassW(&wc);
    RECT main = {0, 0, 0, 0};
    GetWindowRect(mainWindow, &main);
    RECT rect = {0, 0, DemoToolView::kWidth, DemoToolView::kHeight};
    // Turns the wanted client size into the outer window size. The frame makes left and top
    // negative, hence the differences in the call below.
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowW(wc.lpszClassName, L"Velumbra demo: tool view",
                                WS_OVERLAPPEDWINDOW, main.right + 8, main.top,
                                rect.right - rect.left, rect.bottom - rect.top, nullptr,
                                nullptr, wc.hInstance, nullptr);
    // Shown without activation, so the main window keeps the keyboard focus.
    if (window)
        ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}

// The saved file's pixels at the checked places; the number that differ, -1 when unreadable.
int CheckFile(IDirect3DDevice9* device, const wchar_t* file)
{
    D3DXIMAGE_INFO info = {};
    // The exact size matters beyond the comparison itself: it keeps the checked places inside the
    // surface that is locked below.
    if (FAILED(D3DXGetImageInfoFromFileW(file, &info)) || info.ImageFileFormat != D3DXIFF_PNG ||
        info.Width != static_cast<UINT>(DemoToolView::kWidth) ||
        info.Height != static_cast<UINT>(DemoToolView::kHeight))
        return -1;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(device->CreateOffscreenPlainSurface(info.Width, info.Height, D3DFMT_A8R8G8B8,
                                                   D3DPOOL_SYSTEMMEM, &surface, nullptr)))
        return -1;
    // Stays -1 until the file is loaded and locked, so a failed load cannot pass for zero wrong
    // pixels.
    int wrong = -1;
    D3DLOCKED_RECT locked = {};
    if (SUCCEEDED(D3DXLoadSurfaceFromFileW(surface, nullptr, nullptr, file, nullptr,
                                           D3DX_FILTER_NONE, 0, nullptr)) &&
        SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        wrong = 0;
        for (const Place& p : kChecked) {
            // Pitch counts bytes and may exceed the width times four, so the row is found through
            // a char pointer before it is read as pixels.
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const char*>(locked.pBits) + p.y * locked.Pitch);
            const uint32_t actual = row[p.x] & 0x00FFFFFF;
            if (!harness::ColorsClose(actual, p.color, kTolerance, true)) {
                std::printf("demo: wrong pixel at (%d, %d), %s: 0x%06X, expected 0x%06X\n", p.x,
                            p.y, p.what, static_cast<unsigned>(actual),
                            static_cast<unsigned>(p.color & 0x00FFFFFF));
                ++wrong;
            }
        }
        surface->UnlockRect();
    }
    surface->Release();
    return wrong;
}

} // namespace

// If the chain fails, the window stays in m_window until Destroy is called.
bool DemoToolView::Create(IDisplay* display, HWND mainWindow)
{
    m_window = CreateToolWindow(mainWindow);
    if (!m_window)
        return false;
    m_chain = display->CreateSwapChain(m_window);
    return m_chain != nullptr;
}

bool DemoToolView::Draw(IDisplay* display, unsigned frame, const wchar_t* file)
{
    // Once BeginRender has succeeded, the paths below lead to EndRender, even when BeginScene
    // fails.
    if (!m_chain || FAILED(m_chain->BeginRender()))
        return false;
    bool saved = !file;
    if (SUCCEEDED(display->BeginScene())) {
        // The stored clip is the main window's; the tool view draws inside its own size.
        display->PushClip();
        display->SetClip(0, 0, kWidth, kHeight, true, 0, 1);
        display->SetRenderTarget(0);   // the chain, while it renders
        display->Clear(kBackground, D3DCLEAR_TARGET);
        for (int i = 0; i < 3; ++i)
            display->FillRect(16.0f + 80.0f * i, 16.0f, 48.0f, 48.0f, kBars[i]);
        // The offset wraps at 192: frame 100 gives 200 % 192 = 8, so x is 24. The largest x is
        // 206, which leaves the square's right edge at 230, inside the 240 wide view.
        const float x = static_cast<float>(16 + (frame * 2) % (kWidth - 48));
        display->FillRect(x, 96.0f, 24.0f, 24.0f, kSquare);
        display->PopClip();
        display->EndScene(false);
        if (file)
            saved = SUCCEEDED(m_chain->SaveScreenshot(file));
    }
    const bool presented = SUCCEEDED(m_chain->EndRender());
    return saved && presented;
}

bool DemoToolView::Render(IDisplay* display, unsigned frame)
{
    return Draw(display, frame, nullptr);
}

int DemoToolView::SaveAndCheck(IDisplay* display, unsigned frame, const wchar_t* file)
{
    if (!Draw(display, frame, file))
        return -1;
    const int wrong = CheckFile(display->GetDevice(), file);
    if (wrong >= 0)
        std::printf("demo: tool view: %u checked pixels, %d wrong\n",
                    static_cast<unsigned>(sizeof kChecked / sizeof kChecked[0]), wrong);
    return wrong;
}

// The chain goes before the window it presents to. Both pointers are cleared, so a second call
// does nothing.
void DemoToolView::Destroy(IDisplay* display)
{
    if (m_chain)
        display->DestroySwapChain(m_chain);
    m_chain = nullptr;
    if (m_window)
        DestroyWindow(m_window);
    m_window = nullptr;
}

} // namespace demo
