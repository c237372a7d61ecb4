#pragma once
// Plays video files through a DirectShow filter graph into a child window of the game window.
// The graph draws on its own, so the display is suspended while a video plays and the game's
// frames are skipped.
#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include "display/IVideoPlayer.h"

class IDisplay;

class CDirectShowVideoPlayer final : public IVideoPlayer {
public:
    // The display stays borrowed: it must outlive the player, whose destruction resumes it.
    explicit CDirectShowVideoPlayer(IDisplay* display);
    ~CDirectShowVideoPlayer();
    CDirectShowVideoPlayer(const CDirectShowVideoPlayer&) = delete;
    CDirectShowVideoPlayer& operator=(const CDirectShowVideoPlayer&) = delete;

    bool Init(HWND notifyWindow, HWND ownerWindow) override;
    bool Close() override;
    bool Open(const wchar_t* file) override;
    HWND GetNotifyWindow() override;
    HWND GetOwnerWindow() override;
    bool SetFullScreenMode(bool fullScreen) override;
    bool IsFullScreen() override;
    bool Seek(int64_t time) override;
    int64_t GetPosition() override;
    bool SetStopPosition(int64_t time) override;
    int64_t GetStopPosition() override;
    int64_t GetDuration() override;
    bool SetRate(double rate) override;
    bool SetVolume(long volume) override;
    long GetVolume() override;
    bool SetBalance(long balance) override;
    long GetBalance() override;
    bool Play() override;
    bool Pause() override;
    bool Stop() override;
    bool IsPlaying() override;
    bool IsPaused() override;
    bool IsFinished() override;
    void SwitchFullScreen(bool fullScreen) override;
    void FitToOwner() override;
    void HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    template <typename T>
    using ComPtr = Microsoft::WRL::ComPtr<T>;

    bool QueryGraphInterfaces();
    bool RenderIntoGraph(const wchar_t* file);
    void AttachVideoWindow();
    bool GraphStateIs(OAFilterState wanted);
    void SuspendDisplay();
    void ResumeDisplay();
    void HideVideoWindow();
    void DetachVideoWindow();

    ComPtr<IGraphBuilder> m_pGraph;
    ComPtr<IMediaControl> m_pControl;
    ComPtr<IMediaEventEx> m_pEvent;
    ComPtr<IBasicVideo> m_pBasicVideo;  // held for the graph's lifetime; nothing calls it
    ComPtr<IBasicAudio> m_pBasicAudio;
    ComPtr<IVideoWindow> m_pVideoWindow;
    ComPtr<IMediaSeeking> m_pSeeking;
    HWND m_hNotifyWnd = nullptr;
    HWND m_hOwnerWnd = nullptr;
    IDisplay* m_pDisplay;
    // Set between a Suspend of ours and its Resume, so that every way out of playback gives the
    // game its frames back exactly once.
    bool m_bDisplaySuspended = false;
};
