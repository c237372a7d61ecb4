#include "DirectShowVideoPlayer.h"

#include "display/IDisplay.h"

namespace {

// The video window is a plain child of the game window, clipped against its siblings.
constexpr long kVideoWindowStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
static_assert(kVideoWindowStyle == 0x46000000, "the style the host's window layout expects");

// The graph's state is asked with a short wait, so that a transition that is about to end is
// reported as its target without stalling the caller's frame.
constexpr long kStateWaitMs = 10;

// The toolchain's headers give some of these interfaces no __uuidof, so they are asked for by
// their IIDs.
template <typename T>
bool QueryGraph(IGraphBuilder* graph, REFIID iid, Microsoft::WRL::ComPtr<T>& out)
{
    void** slot = reinterpret_cast<void**>(out.ReleaseAndGetAddressOf());
    return SUCCEEDED(graph->QueryInterface(iid, slot));
}

OAHWND AsOaWindow(HWND window)
{
    return reinterpret_cast<OAHWND>(window);
}

} // namespace

CDirectShowVideoPlayer::CDirectShowVideoPlayer(IDisplay* display) : m_pDisplay(display) {}

CDirectShowVideoPlayer::~CDirectShowVideoPlayer()
{
    Close();
}

// COM belongs to the host: it is initialised on the calling thread before Init.
bool CDirectShowVideoPlayer::Init(HWND notifyWindow, HWND ownerWindow)
{
    if (m_pGraph || !notifyWindow || !ownerWindow)
        return false;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(m_pGraph.ReleaseAndGetAddressOf()))))
        return false;
    const bool complete = QueryGraphInterfaces();
    if (m_pSeeking)
        m_pSeeking->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME);
    if (m_pVideoWindow && m_pEvent) {
        m_hNotifyWnd = notifyWindow;
        m_hOwnerWnd = ownerWindow;
    }
    // Whatever was obtained stays held until Close, even when the graph lacks an interface.
    return complete;
}

bool CDirectShowVideoPlayer::QueryGraphInterfaces()
{
    bool complete = QueryGraph(m_pGraph.Get(), IID_IMediaControl, m_pControl);
    complete = QueryGraph(m_pGraph.Get(), IID_IMediaEventEx, m_pEvent) && complete;
    complete = QueryGraph(m_pGraph.Get(), IID_IBasicVideo, m_pBasicVideo) && complete;
    complete = QueryGraph(m_pGraph.Get(), IID_IBasicAudio, m_pBasicAudio) && complete;
    complete = QueryGraph(m_pGraph.Get(), IID_IVideoWindow, m_pVideoWindow) && complete;
    complete = QueryGraph(m_pGraph.Get(), IID_IMediaSeeking, m_pSeeking) && complete;
    return complete;
}

bool CDirectShowVideoPlayer::Close()
{
    Stop();
    // A graph that would not stop is released all the same; the game must not stay frozen
    // behind a video that no longer exists.
    if (m_bDisplaySuspended) {
        HideVideoWindow();
        ResumeDisplay();
    }
    m_pSeeking.Reset();
    m_pControl.Reset();
    m_pEvent.Reset();
    m_pBasicVideo.Reset();
    m_pBasicAudio.Reset();
    DetachVideoWindow();
    m_pGraph.Reset();
    return true;
}

bool CDirectShowVideoPlayer::Open(const wchar_t* file)
{
    if (!file || !m_pGraph || !m_pVideoWindow)
        return false;
    if (!RenderIntoGraph(file))
        return false;
    AttachVideoWindow();
    if (m_pEvent)
        m_pEvent->SetNotifyWindow(AsOaWindow(m_hNotifyWnd), kVideoNotifyMessage, 0);
    return true;
}

bool CDirectShowVideoPlayer::RenderIntoGraph(const wchar_t* file)
{
    // Partial renders (a stream without a decoder) still play what they can.
    return SUCCEEDED(m_pGraph->RenderFile(file, nullptr));
}

// The video window stays hidden until Play; its input goes to the game window.
void CDirectShowVideoPlayer::AttachVideoWindow()
{
    m_pVideoWindow->put_Visible(OAFALSE);
    m_pVideoWindow->put_Owner(AsOaWindow(m_hOwnerWnd));
    m_pVideoWindow->put_WindowStyle(kVideoWindowStyle);
    m_pVideoWindow->put_MessageDrain(AsOaWindow(m_hOwnerWnd));
    m_pVideoWindow->put_FullScreenMode(IsFullScreen() ? OATRUE : OAFALSE);
}

void CDirectShowVideoPlayer::DetachVideoWindow()
{
    if (!m_pVideoWindow)
        return;
    m_pVideoWindow->put_Visible(OAFALSE);
    m_pVideoWindow->put_MessageDrain(0);
    m_pVideoWindow->put_Owner(0);
    m_pVideoWindow.Reset();
}

HWND CDirectShowVideoPlayer::GetNotifyWindow()
{
    return m_hNotifyWnd;
}

HWND CDirectShowVideoPlayer::GetOwnerWindow()
{
    return m_hOwnerWnd;
}

bool CDirectShowVideoPlayer::SetFullScreenMode(bool fullScreen)
{
    if (!m_pVideoWindow)
        return false;
    return SUCCEEDED(m_pVideoWindow->put_FullScreenMode(fullScreen ? OATRUE : OAFALSE));
}

bool CDirectShowVideoPlayer::IsFullScreen()
{
    if (!m_pVideoWindow)
        return false;
    long mode = OAFALSE;
    return SUCCEEDED(m_pVideoWindow->get_FullScreenMode(&mode)) && mode == OATRUE;
}

bool CDirectShowVideoPlayer::Seek(int64_t time)
{
    if (!m_pSeeking)
        return false;
    LONGLONG current = time;
    return SUCCEEDED(m_pSeeking->SetPositions(
        &current, AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame, nullptr,
        AM_SEEKING_NoPositioning));
}

int64_t CDirectShowVideoPlayer::GetPosition()
{
    LONGLONG position = 0;
    if (!m_pSeeking || FAILED(m_pSeeking->GetCurrentPosition(&position)))
        return -1;
    return position;
}

// Only a video that has started can be cut short: the stop is set together with the position
// already reached, so the seek does not restart it.
bool CDirectShowVideoPlayer::SetStopPosition(int64_t time)
{
    LONGLONG current = GetPosition();
    if (current <= 0 || !m_pSeeking)
        return false;
    LONGLONG stop = time;
    return SUCCEEDED(m_pSeeking->SetPositions(
        &current, AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame, &stop,
        AM_SEEKING_AbsolutePositioning));
}

int64_t CDirectShowVideoPlayer::GetStopPosition()
{
    LONGLONG stop = 0;
    if (!m_pSeeking || FAILED(m_pSeeking->GetStopPosition(&stop)))
        return -1;
    return stop;
}

int64_t CDirectShowVideoPlayer::GetDuration()
{
    LONGLONG duration = 0;
    if (!m_pSeeking || FAILED(m_pSeeking->GetDuration(&duration)))
        return -1;
    return duration;
}

bool CDirectShowVideoPlayer::SetRate(double rate)
{
    return m_pSeeking && SUCCEEDED(m_pSeeking->SetRate(rate));
}

bool CDirectShowVideoPlayer::SetVolume(long volume)
{
    return m_pBasicAudio && SUCCEEDED(m_pBasicAudio->put_Volume(volume));
}

long CDirectShowVideoPlayer::GetVolume()
{
    long volume = 0;
    if (!m_pBasicAudio || FAILED(m_pBasicAudio->get_Volume(&volume)))
        return 0;
    return volume;
}

bool CDirectShowVideoPlayer::SetBalance(long balance)
{
    return m_pBasicAudio && SUCCEEDED(m_pBasicAudio->put_Balance(balance));
}

long CDirectShowVideoPlayer::GetBalance()
{
    long balance = 0;
    if (!m_pBasicAudio || FAILED(m_pBasicAudio->get_Balance(&balance)))
        return 0;
    return balance;
}

bool CDirectShowVideoPlayer::Play()
{
    if (!m_pControl || !m_pDisplay)
        return false;
    SuspendDisplay();
    FitToOwner();
    if (m_pVideoWindow)
        m_pVideoWindow->put_Visible(OATRUE);
    // S_FALSE: the graph is still on its way to running, which is playing as far as we care.
    if (SUCCEEDED(m_pControl->Run()))
        return true;
    // Nothing will play: the game gets its window and its frames back at once.
    HideVideoWindow();
    ResumeDisplay();
    return false;
}

bool CDirectShowVideoPlayer::Pause()
{
    return m_pControl && SUCCEEDED(m_pControl->Pause());
}

bool CDirectShowVideoPlayer::Stop()
{
    if (!m_pControl || !m_pDisplay)
        return false;
    if (FAILED(m_pControl->Stop()))
        return false;
    HideVideoWindow();
    ResumeDisplay();
    return true;
}

bool CDirectShowVideoPlayer::IsPlaying()
{
    return GraphStateIs(State_Running);
}

bool CDirectShowVideoPlayer::IsPaused()
{
    return GraphStateIs(State_Paused);
}

// A graph still in transition (VFW_S_STATE_INTERMEDIATE) or unable to cue (VFW_S_CANT_CUE)
// reports the state it is heading for, which is the answer the caller wants.
bool CDirectShowVideoPlayer::GraphStateIs(OAFilterState wanted)
{
    if (!m_pControl)
        return false;
    OAFilterState state = State_Stopped;
    return SUCCEEDED(m_pControl->GetState(kStateWaitMs, &state)) && state == wanted;
}

bool CDirectShowVideoPlayer::IsFinished()
{
    if (!m_pControl)
        return false;
    return GetPosition() >= GetStopPosition();
}

void CDirectShowVideoPlayer::SwitchFullScreen(bool fullScreen)
{
    if (!m_pVideoWindow || fullScreen == IsFullScreen())
        return;
    if (fullScreen) {
        m_pVideoWindow->put_MessageDrain(AsOaWindow(m_hOwnerWnd));
        if (SUCCEEDED(m_pVideoWindow->put_FullScreenMode(OATRUE)))
            SetFullScreenMode(true);
        return;
    }
    if (FAILED(m_pVideoWindow->put_FullScreenMode(OAFALSE)))
        return;
    SetFullScreenMode(false);
    m_pVideoWindow->put_MessageDrain(AsOaWindow(m_hOwnerWnd));
    m_pVideoWindow->SetWindowForeground(OATRUE);
    // Leaving full screen leaves the focus with the video window; the game wants it back.
    UpdateWindow(m_hOwnerWnd);
    SetForegroundWindow(m_hOwnerWnd);
    SetFocus(m_hOwnerWnd);
}

void CDirectShowVideoPlayer::FitToOwner()
{
    RECT client;
    if (!m_pVideoWindow || !GetClientRect(m_hOwnerWnd, &client))
        return;
    m_pVideoWindow->SetWindowPosition(client.left, client.top, client.right - client.left,
                                      client.bottom - client.top);
}

// The events need no answer of their own (the end of the stream shows in IsFinished and the
// graph's state), but each one holds parameters that must be freed.
void CDirectShowVideoPlayer::HandleMessage(UINT message, WPARAM, LPARAM)
{
    if (message != kVideoNotifyMessage || !m_pEvent)
        return;
    long code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    while (SUCCEEDED(m_pEvent->GetEvent(&code, &param1, &param2, 0)))
        m_pEvent->FreeEventParams(code, param1, param2);
}

void CDirectShowVideoPlayer::SuspendDisplay()
{
    m_pDisplay->Suspend();
    m_bDisplaySuspended = true;
}

void CDirectShowVideoPlayer::ResumeDisplay()
{
    m_pDisplay->Resume();
    m_bDisplaySuspended = false;
}

void CDirectShowVideoPlayer::HideVideoWindow()
{
    if (m_pVideoWindow)
        m_pVideoWindow->put_Visible(OAFALSE);
}
