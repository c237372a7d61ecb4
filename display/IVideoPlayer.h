#pragma once
// Video playback as the host sees it. The host calls every operation by its position in the
// table, so the order below is fixed: never insert, remove or reorder an operation. There is no
// virtual destructor: the owner deletes the concrete player.
#include <windows.h>
#include <cstdint>

// Posted by the media graph to the notification window; the host's window procedure hands it to
// IVideoPlayer::HandleMessage.
constexpr UINT kVideoNotifyMessage = WM_USER + 20;
static_assert(kVideoNotifyMessage == 0x414, "the host's window procedure knows this number");

// Times are media-time units of 100 ns.
class IVideoPlayer {
public:
    virtual bool Init(HWND notifyWindow, HWND ownerWindow) = 0;                    // 0
    virtual bool Close() = 0;                                                      // 1
    virtual bool Open(const wchar_t* file) = 0;                                    // 2
    virtual HWND GetNotifyWindow() = 0;                                            // 3
    virtual HWND GetOwnerWindow() = 0;                                             // 4
    virtual bool SetFullScreenMode(bool fullScreen) = 0;                           // 5
    virtual bool IsFullScreen() = 0;                                               // 6
    virtual bool Seek(int64_t time) = 0;                                           // 7
    virtual int64_t GetPosition() = 0;                                             // 8
    virtual bool SetStopPosition(int64_t time) = 0;                                // 9
    virtual int64_t GetStopPosition() = 0;                                         // 10
    virtual int64_t GetDuration() = 0;                                             // 11
    virtual bool SetRate(double rate) = 0;                                         // 12
    virtual bool SetVolume(long volume) = 0;                                       // 13
    virtual long GetVolume() = 0;                                                  // 14
    virtual bool SetBalance(long balance) = 0;                                     // 15
    virtual long GetBalance() = 0;                                                 // 16
    virtual bool Play() = 0;                                                       // 17
    virtual bool Pause() = 0;                                                      // 18
    virtual bool Stop() = 0;                                                       // 19
    virtual bool IsPlaying() = 0;                                                  // 20
    virtual bool IsPaused() = 0;                                                   // 21
    virtual bool IsFinished() = 0;                                                 // 22
    virtual void SwitchFullScreen(bool fullScreen) = 0;                            // 23
    virtual void FitToOwner() = 0;                                                 // 24
    virtual void HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;    // 25

protected:
    ~IVideoPlayer() = default;
};
