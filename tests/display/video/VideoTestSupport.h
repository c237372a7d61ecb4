#pragma once
// What every video test needs: COM on the test thread (the host's job in the product), a real
// game window whose procedure hands the graph's notifications to the player, a bounded message
// pump, and the clips that the build makes.
#include <windows.h>
#include <objbase.h>
#include <functional>
#include <string>

class IVideoPlayer;

namespace videotest {

// The clips made by ffmpeg at build time, beside the test executable.
constexpr const wchar_t* kClipA = L"video_clip_a.avi";  // 160x120, 1 s
constexpr const wchar_t* kClipB = L"video_clip_b.avi";  // 128x96, 0.6 s
constexpr long long kClipADuration = 10000000;          // media time, 100 ns units
constexpr long long kClipBDuration = 6000000;

// Full path of a file beside the test executable.
std::wstring BesideExe(const wchar_t* name);
bool FileExists(const std::wstring& path);
bool WriteFileBytes(const std::wstring& path, const void* data, size_t size);
std::string ReadFileBytes(const std::wstring& path);

class ComApartment {
public:
    ComApartment() : m_hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment()
    {
        if (SUCCEEDED(m_hr))
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    HRESULT Result() const { return m_hr; }

private:
    HRESULT m_hr;
};

// A top-level window with a 320x240 client area. Its procedure forwards every message to the
// attached player, as the host's window procedure does, and counts the notifications.
class GameWindow {
public:
    static constexpr int kClientWidth = 320;
    static constexpr int kClientHeight = 240;

    explicit GameWindow(bool shown);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    HWND Handle() const { return m_window; }
    void Attach(IVideoPlayer* player) { m_player = player; }
    int NotificationsSeen() const { return m_notifications; }
    void ForgetNotifications() { m_notifications = 0; }
    // The first child window: the graph's video window once a file is open.
    HWND VideoWindow() const { return GetWindow(m_window, GW_CHILD); }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
    IVideoPlayer* m_player = nullptr;
    int m_notifications = 0;
};

// The one shown game window of the test process, shared by the tests: under Xvfb without a
// window manager Wine waits two seconds for a shown top-level window to be withdrawn.
GameWindow& SharedGameWindow();

// Dispatches this thread's messages until done() holds or timeoutMs has passed; gives done().
// The bound only keeps a broken graph from hanging the test process.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 20000);
// Dispatches for a while so that the graph's threads can post what they have.
void PumpFor(DWORD ms);

} // namespace videotest
