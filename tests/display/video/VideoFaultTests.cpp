// What the player does when the graph fails or answers with a success other than S_OK: the
// display comes back on every way out of playback, and the graph is released exactly once.
#include "ForwardingFilterGraph.h"
#include "VideoPlayerFixture.h"

#include <string>
#include <vector>

namespace videotest {

// Puts the scripted graph class in place around the base fixture. The script can be changed in
// mid-test, since the registration holds a pointer to it and not a copy.
class VideoFaultTest : public VideoPlayerTest {
protected:
    void SetUp() override
    {
        VideoPlayerTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be checked
        // here before going on.
        if (HasFatalFailure())
            return;
        m_registration = std::make_unique<ForwardingGraphRegistration>(&script);
        ASSERT_TRUE(m_registration->Active());
    }

    void TearDown() override
    {
        // The base fixture is torn down while the graph class is still registered, and the count
        // is read last, so a graph that outlives both steps fails the test. The reset also works
        // on an empty pointer, as when SetUp returned early.
        VideoPlayerTest::TearDown();
        m_registration.reset();
        EXPECT_EQ(0, script.graphsAlive);
    }

    // The graph that the player built must be ours, or the script means nothing.
    bool InitAndOpenForwarded(const wchar_t* clip)
    {
        // Exactly one new graph is required: from 0 the count must reach 1. Staying at 0 means the
        // player got its graph elsewhere, and 2 means it built one too many.
        const int before = script.graphsCreated;
        return InitAndOpen(clip) && script.graphsCreated == before + 1;
    }

    // Declared before the registration, so it is destroyed after it and the registration's pointer
    // stays valid.
    GraphScript script;

private:
    std::unique_ptr<ForwardingGraphRegistration> m_registration;
};

TEST_F(VideoFaultTest, AFailedRunGivesTheDisplayAndTheWindowBack)
{
    ASSERT_TRUE(InitAndOpenForwarded(kClipA));
    // Set after the graph is built, so opening the file is unaffected and only Run fails.
    script.run = Answer::Fail;
    EXPECT_FALSE(player->Play());
    EXPECT_FALSE(display->IsSuspended());
    EXPECT_TRUE(GameDrawsAFrame());
    EXPECT_FALSE(IsWindowVisible(window.VideoWindow()));
    EXPECT_FALSE(player->IsPlaying());

    // The same graph plays once it runs.
    script.run = Answer::Forward;
    ASSERT_TRUE(player->Play());
    EXPECT_TRUE(display->IsSuspended());
    ASSERT_TRUE(PlayToEnd());
    EXPECT_TRUE(player->Stop());
    EXPECT_TRUE(GameDrawsAFrame());
}

TEST_F(VideoFaultTest, CloseAfterAFailedStopResumesTheDisplayAndReleasesTheGraph)
{
    ASSERT_TRUE(InitAndOpenForwarded(kClipA));
    ASSERT_TRUE(player->Play());
    // Never set back to Forward, so the Close below has to resume the display and release the
    // graph even if a Stop it makes fails again.
    script.stop = Answer::Fail;

    // A failed stop changes nothing: the video still plays over the suspended game.
    EXPECT_FALSE(player->Stop());
    EXPECT_TRUE(display->IsSuspended());
    EXPECT_FALSE(GameDrawsAFrame());
    EXPECT_TRUE(IsWindowVisible(window.VideoWindow()));
    EXPECT_EQ(1, script.graphsAlive);

    EXPECT_TRUE(player->Close());
    EXPECT_FALSE(display->IsSuspended());
    EXPECT_TRUE(GameDrawsAFrame());
    EXPECT_EQ(0, script.graphsAlive);
    // The field starts as ~0u, so 0 shows both that a graph was destroyed and that no reference to
    // the real one was left over.
    EXPECT_EQ(0u, script.realRefsLeftAtLastDestruction);
    EXPECT_EQ(nullptr, window.VideoWindow());

    // Nothing is left to release a second time.
    EXPECT_TRUE(player->Close());
    EXPECT_EQ(0, script.graphsAlive);
}

TEST_F(VideoFaultTest, CloseReleasesEveryInterfaceOfTheGraph)
{
    ASSERT_TRUE(InitAndOpenForwarded(kClipA));
    // Close is called straight from playback, with no Stop in between.
    ASSERT_TRUE(player->Play());
    ASSERT_TRUE(player->Close());
    EXPECT_EQ(0, script.graphsAlive);
    EXPECT_EQ(0u, script.realRefsLeftAtLastDestruction);
    EXPECT_FALSE(display->IsSuspended());
}

TEST_F(VideoFaultTest, SFalseFromTheGraphIsSuccess)
{
    // S_FALSE is 1: it passes SUCCEEDED but not a comparison with S_OK, so a player that compares
    // would take these calls for failures.
    script.run = Answer::ForwardAsSFalse;
    script.pause = Answer::ForwardAsSFalse;
    script.stop = Answer::ForwardAsSFalse;
    ASSERT_TRUE(InitAndOpenForwarded(kClipA));
    EXPECT_TRUE(player->Play());
    EXPECT_TRUE(display->IsSuspended());
    EXPECT_TRUE(IsWindowVisible(window.VideoWindow()));
    EXPECT_TRUE(player->Pause());
    EXPECT_TRUE(player->Stop());
    EXPECT_FALSE(display->IsSuspended());
}

TEST_F(VideoFaultTest, AGraphWithoutSeekingFailsInitAndKeepsWhatItGot)
{
    script.refused = {IID_IMediaSeeking};
    EXPECT_FALSE(player->Init(window.Handle(), window.Handle()));
    // Init reports failure yet holds on to the graph, so the caller still owes a Close.
    EXPECT_EQ(1, script.graphsAlive);
    EXPECT_EQ(-1, player->GetPosition());
    EXPECT_EQ(-1, player->GetDuration());
    EXPECT_FALSE(player->Seek(0));
    // The other interfaces are held: the file opens, and the windows are known.
    EXPECT_EQ(window.Handle(), player->GetNotifyWindow());
    EXPECT_TRUE(player->Open(BesideExe(kClipA).c_str()));
    // A graph is already made, so the next Init waits for Close.
    EXPECT_FALSE(player->Init(window.Handle(), window.Handle()));
    EXPECT_TRUE(player->Close());
    EXPECT_EQ(0, script.graphsAlive);

    script.refused.clear();
    // Succeeds only because Close let go of the half-made graph; this new one is left for
    // TearDown.
    EXPECT_TRUE(player->Init(window.Handle(), window.Handle()));
}

TEST_F(VideoFaultTest, AGraphWithoutAVideoWindowOpensNothing)
{
    script.refused = {IID_IVideoWindow};
    EXPECT_FALSE(player->Init(window.Handle(), window.Handle()));
    // Unlike the graph without seeking, this failure leaves both windows unset.
    EXPECT_EQ(nullptr, player->GetNotifyWindow());
    EXPECT_EQ(nullptr, player->GetOwnerWindow());
    EXPECT_FALSE(player->Open(BesideExe(kClipA).c_str()));
    EXPECT_FALSE(player->IsFullScreen());
    // Even asking for the windowed mode it is already in fails, as there is no video window to
    // ask.
    EXPECT_FALSE(player->SetFullScreenMode(false));
}

TEST_F(VideoFaultTest, OnlyTheNotificationMessageDrainsTheGraphsEvents)
{
    window.Attach(nullptr);  // the notifications are counted but not handed on
    ASSERT_TRUE(InitAndOpenForwarded(kClipA));
    ASSERT_TRUE(player->Play());
    ASSERT_TRUE(PlayToEnd());
    ASSERT_TRUE(PumpUntil([&] { return window.NotificationsSeen() > 0; }));

    // Holds a reference to the real graph until the test body ends, which is before TearDown
    // counts the graphs.
    Microsoft::WRL::ComPtr<IMediaEvent> events;
    ASSERT_NE(nullptr, script.currentRealGraph);
    ASSERT_TRUE(SUCCEEDED(script.currentRealGraph->QueryInterface(
        IID_IMediaEvent, reinterpret_cast<void**>(events.GetAddressOf()))));
    HANDLE queued = nullptr;
    // The graph owns this handle, so the test must not close it. It is signalled while events are
    // queued and reset once the queue is empty.
    ASSERT_TRUE(SUCCEEDED(events->GetEventHandle(reinterpret_cast<OAEVENT*>(&queued))));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(queued, 0)) << "the end of the stream waits";

    // Two other messages, one just beside the right number; the zero-timeout wait then shows the
    // queue untouched.
    player->HandleMessage(kVideoNotifyMessage + 1, 0, 0);
    player->HandleMessage(WM_USER, 0, 0);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(queued, 0));

    player->HandleMessage(kVideoNotifyMessage, 0, 0);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(queued, 0));
    EXPECT_TRUE(player->Stop());
}

// Wine's video window cannot go full screen, so the graph keeps the mode for the player here.
TEST_F(VideoFaultTest, FullScreenComesAndGoesOnceAndGivesTheFocusBack)
{
    using Calls = std::vector<std::string>;
    script.scriptedFullScreen = true;
    ASSERT_TRUE(InitAndOpenForwarded(kClipA));
    EXPECT_FALSE(player->IsFullScreen());
    // Window handles have 32 significant bits, so narrowing to long keeps the value and matches
    // the number in the noted calls.
    const std::string owner =
        std::to_string(static_cast<long>(reinterpret_cast<LONG_PTR>(window.Handle())));
    script.videoWindowCalls.clear();

    player->SwitchFullScreen(false);
    EXPECT_TRUE(script.videoWindowCalls.empty()) << "already windowed";

    player->SwitchFullScreen(true);
    EXPECT_TRUE(player->IsFullScreen());
    // -1 is OATRUE. The drain must be pointed at the owner before the mode changes; on the way
    // back the mode goes to 0 first and the drain follows.
    EXPECT_EQ((Calls{"MessageDrain " + owner, "FullScreenMode -1", "FullScreenMode -1"}),
              script.videoWindowCalls);

    script.videoWindowCalls.clear();
    player->SwitchFullScreen(true);
    EXPECT_TRUE(script.videoWindowCalls.empty()) << "already full screen";
    EXPECT_TRUE(player->IsFullScreen());

    // Focus is dropped first, so finding it on the game window afterwards proves that leaving full
    // screen put it there.
    SetFocus(nullptr);
    player->SwitchFullScreen(false);
    EXPECT_FALSE(player->IsFullScreen());
    EXPECT_EQ((Calls{"FullScreenMode 0", "FullScreenMode 0", "MessageDrain " + owner,
                     "SetWindowForeground -1"}),
              script.videoWindowCalls);
    EXPECT_EQ(window.Handle(), GetFocus()) << "the game window has the focus back";

    EXPECT_TRUE(player->Close());
    EXPECT_EQ(0u, script.realRefsLeftAtLastDestruction);
}

} // namespace videotest
