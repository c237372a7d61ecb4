// A clip played through a real DirectShow graph, from Open to Close.
#include "VideoPlayerFixture.h"

namespace videotest {
namespace {

// GetClientRect answers in client coordinates, with the top left at (0, 0). MapWindowPoints with a
// null target turns them into screen coordinates, taking the RECT as two POINTs, hence the count
// of 2. The result can then be compared with GetWindowRect, which answers in screen coordinates.
RECT ClientRectOnScreen(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

::testing::AssertionResult SameRect(const RECT& expected, const RECT& actual)
{
    if (EqualRect(&expected, &actual))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected (" << expected.left << ", " << expected.top << ")-(" << expected.right
           << ", " << expected.bottom << "), got (" << actual.left << ", " << actual.top
           << ")-(" << actual.right << ", " << actual.bottom << ")";
}

} // namespace

TEST_F(VideoPlayerTest, PlaysAClipToTheEndWithTheDisplaySuspended)
{
    ASSERT_TRUE(player->Init(window.Handle(), window.Handle()));
    EXPECT_EQ(window.Handle(), player->GetNotifyWindow());
    EXPECT_EQ(window.Handle(), player->GetOwnerWindow());
    ASSERT_TRUE(player->Open(BesideExe(kClipA).c_str()));
    // Times are in 100 ns units, so the 1 s clip gives 10000000. Until SetStopPosition succeeds,
    // the stop position is the end of the clip.
    EXPECT_EQ(kClipADuration, player->GetDuration());
    EXPECT_EQ(kClipADuration, player->GetStopPosition());
    EXPECT_EQ(0, player->GetPosition());
    EXPECT_FALSE(player->IsFinished());

    // Opening renders into a hidden child of the game window and leaves the game running.
    HWND video = window.VideoWindow();
    ASSERT_NE(nullptr, video);
    // WS_VISIBLE is masked out because visibility has its own check below. The rest must match
    // exactly, so a caption or border left on the video window fails here.
    EXPECT_EQ(static_cast<LONG>(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
              GetWindowLongW(video, GWL_STYLE) & ~WS_VISIBLE);
    EXPECT_FALSE(IsWindowVisible(video));
    EXPECT_FALSE(display->IsSuspended());
    EXPECT_TRUE(GameDrawsAFrame());

    ASSERT_TRUE(player->Play());
    EXPECT_TRUE(display->IsSuspended());
    EXPECT_FALSE(GameDrawsAFrame());
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(IsWindowVisible(video));
    RECT videoRect;
    GetWindowRect(video, &videoRect);
    EXPECT_TRUE(SameRect(ClientRectOnScreen(window.Handle()), videoRect));

    // Starts at -1 so that a count that was never written can't pass for the expected 0. PlayToEnd
    // tries a frame on each pass of the pump, and 0 means BeginScene refused every one of them.
    int framesDrawn = -1;
    ASSERT_TRUE(PlayToEnd(&framesDrawn));
    EXPECT_EQ(0, framesDrawn);
    // The window is shared between tests, but SetUp resets its counter, so notifications counted
    // in earlier tests don't satisfy this.
    EXPECT_GE(window.NotificationsSeen(), 1);
    EXPECT_GE(player->GetPosition(), kClipADuration);

    // PlayToEnd tries its last frame just before IsFinished answers true, and that frame was
    // refused too. Resuming the display is therefore expected from Stop, not from the clip running
    // out.
    ASSERT_TRUE(player->Stop());
    EXPECT_FALSE(display->IsSuspended());
    EXPECT_TRUE(GameDrawsAFrame());
    EXPECT_FALSE(IsWindowVisible(video));
    EXPECT_FALSE(player->IsPlaying());

    EXPECT_TRUE(player->Close());
    EXPECT_EQ(nullptr, window.VideoWindow());
    EXPECT_FALSE(display->IsSuspended());
    EXPECT_TRUE(GameDrawsAFrame());
}

TEST_F(VideoPlayerTest, PlaysTheSecondFileAfterCloseAndInit)
{
    // Close drops the graph, and Open fails without one, so the second clip needs a new Init. Its
    // different length shows that the duration is not left over from the first.
    ASSERT_TRUE(InitAndOpen(kClipA));
    ASSERT_TRUE(player->Play());
    ASSERT_TRUE(player->Stop());
    ASSERT_TRUE(player->Close());

    ASSERT_TRUE(InitAndOpen(kClipB));
    EXPECT_EQ(kClipBDuration, player->GetDuration());
    ASSERT_TRUE(player->Play());
    EXPECT_TRUE(display->IsSuspended());
    int framesDrawn = -1;
    ASSERT_TRUE(PlayToEnd(&framesDrawn));
    EXPECT_EQ(0, framesDrawn);
    EXPECT_GE(player->GetPosition(), kClipBDuration);
    ASSERT_TRUE(player->Stop());
    EXPECT_TRUE(player->Close());
    EXPECT_FALSE(display->IsSuspended());
    EXPECT_TRUE(GameDrawsAFrame());
}

TEST_F(VideoPlayerTest, EndsAtTheStopPositionSetAfterASeek)
{
    ASSERT_TRUE(InitAndOpen(kClipA));
    // The clip runs from 0 to 10000000. Playback starts at 4000000 and must end in the range from
    // 6000000 up to, but not including, 10000000. The seek has to come first: at position 0
    // SetStopPosition is refused.
    ASSERT_TRUE(player->Seek(4000000));
    EXPECT_EQ(4000000, player->GetPosition());
    ASSERT_TRUE(player->SetStopPosition(6000000));
    EXPECT_EQ(6000000, player->GetStopPosition());
    EXPECT_FALSE(player->IsFinished());

    ASSERT_TRUE(player->Play());
    ASSERT_TRUE(PlayToEnd());
    const int64_t end = player->GetPosition();
    EXPECT_GE(end, 6000000);
    EXPECT_LT(end, kClipADuration);
    EXPECT_TRUE(player->Stop());
}

TEST_F(VideoPlayerTest, PauseKeepsTheDisplaySuspendedUntilStop)
{
    ASSERT_TRUE(InitAndOpen(kClipA));
    ASSERT_TRUE(player->Play());
    ASSERT_TRUE(player->Pause());
    // The paused state is polled rather than expected at once, and messages keep being dispatched
    // while the graph gets there.
    EXPECT_TRUE(PumpUntil([&] { return player->IsPaused(); }));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(display->IsSuspended());

    ASSERT_TRUE(player->Play());
    EXPECT_TRUE(player->IsPlaying());
    // Play has been called twice by now, yet one Stop must resume the display, so suspensions must
    // not add up.
    ASSERT_TRUE(player->Stop());
    EXPECT_FALSE(display->IsSuspended());
    EXPECT_FALSE(player->IsPaused());
}

TEST_F(VideoPlayerTest, DeletingThePlayerWhilePlayingResumesTheDisplay)
{
    ASSERT_TRUE(InitAndOpen(kClipA));
    ASSERT_TRUE(player->Play());
    // Detach before deleting: a notification still in the queue would otherwise make the window
    // procedure call HandleMessage on a deleted player. TearDown repeats both steps, which does
    // nothing the second time.
    window.Attach(nullptr);
    player.reset();
    EXPECT_FALSE(display->IsSuspended());
    EXPECT_TRUE(GameDrawsAFrame());
    EXPECT_EQ(nullptr, window.VideoWindow());
}

TEST_F(VideoPlayerTest, AClipWithoutSoundHasNoVolumeOrBalance)
{
    ASSERT_TRUE(InitAndOpen(kClipA));
    // The arguments are not 0, so a getter that merely remembered the refused value would show up.
    // The rate doesn't depend on sound and can still be set.
    EXPECT_FALSE(player->SetVolume(-1000));
    EXPECT_EQ(0, player->GetVolume());
    EXPECT_FALSE(player->SetBalance(500));
    EXPECT_EQ(0, player->GetBalance());
    EXPECT_TRUE(player->SetRate(1.0));
}

} // namespace videotest
