/*
 * Gives the video tests their files, a real window and a message pump that ends in bounded time.
 * The window stores its object's address in the window's user data while it is being created, and
 * the window procedure uses it to count the graph's notifications and pass them to the attached
 * player. Nothing reaches the player unless messages are dispatched, so tests wait through
 * PumpUntil or PumpFor on the thread that made the window. The file helpers work on full paths,
 * which BesideExe builds from the folder of the executable.
 */
#include "VideoTestSupport.h"

#include <cstdio>

#include "display/IVideoPlayer.h"

namespace videotest {

std::wstring BesideExe(const wchar_t* name)
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    // Keeps the folder with its separator: in C:\t\a.exe the last one is at index 4, so everything
    // from 5 on goes. With no separator, npos + 1 wraps to 0 and the whole string is erased,
    // leaving a bare file name.
    folder.erase(folder.find_last_of(L"\\/") + 1);
    return folder + name;
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool WriteFileBytes(const std::wstring& path, const void* data, size_t size)
{
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file)
        return false;
    const bool written = fwrite(data, 1, size, file) == size;
    // fclose comes first in the condition so that the file is closed even after a short write; it
    // also reports errors met while flushing. A size of 0 counts as written, which the empty clip
    // needs.
    return fclose(file) == 0 && written;
}

std::string ReadFileBytes(const std::wstring& path)
{
    std::string bytes;
    FILE* file = _wfopen(path.c_str(), L"rb");
    // A file that can't be opened gives an empty string, just as an empty file does. Callers that
    // care must check the size.
    if (!file)
        return bytes;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.append(buffer, got);
    fclose(file);
    return bytes;
}

namespace {
constexpr const wchar_t* kWindowClass = L"VelumbraVideoTestWindow";
}

GameWindow::GameWindow(bool shown)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &GameWindow::Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RegisterClassW(&windowClass);  // fails harmlessly when a previous window registered it

    RECT frame = {0, 0, kClientWidth, kClientHeight};
    const DWORD style = WS_POPUP | WS_CLIPCHILDREN;
    AdjustWindowRect(&frame, style, FALSE);
    // The size is taken as differences because AdjustWindowRect may move left and top below 0. The
    // last argument, this, reaches the procedure in WM_NCCREATE.
    m_window = CreateWindowW(kWindowClass, L"video test", style, 0, 0, frame.right - frame.left,
                             frame.bottom - frame.top, nullptr, nullptr, windowClass.hInstance,
                             this);
    if (m_window && shown) {
        ShowWindow(m_window, SW_SHOWNORMAL);
        UpdateWindow(m_window);
    }
}

GameWindow::~GameWindow()
{
    if (m_window)
        DestroyWindow(m_window);
    PumpFor(0);
}

// Never destroyed: Wine 8 ends the process with an X error (BadWindow in ReparentWindow) when
// a top-level window that carried both a Direct3D device and a video window is destroyed, even
// after both are gone. The process's end takes the window down instead.
GameWindow& SharedGameWindow()
{
    static GameWindow* const window = new GameWindow(true);
    return *window;
}

LRESULT CALLBACK GameWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before WM_NCCREATE find no object yet and go to DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<GameWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == kVideoNotifyMessage) {
        ++self->m_notifications;
        if (self->m_player)
            self->m_player->HandleMessage(message, wParam, lParam);
        return 0;
    }
    if (self && message == WM_NCDESTROY)
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return DefWindowProcW(window, message, wParam, lParam);
}

namespace {
void DispatchPending()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
} // namespace

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        DispatchPending();
        if (done())
            return true;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 0x20, or 32 ms. done() is asked before the time is checked, so it gets at least one
        // try even with a timeout of 0.
        if (GetTickCount() - start >= timeoutMs)
            return false;
        // Wakes on a message or after 20 ms, so that a condition that changes without any message
        // is still noticed.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

void PumpFor(DWORD ms)
{
    const DWORD start = GetTickCount();
    // The body runs before the time is checked, so PumpFor(0) still dispatches once; the window's
    // destructor relies on that.
    do {
        DispatchPending();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (GetTickCount() - start < ms);
}

} // namespace videotest
