// Calls made in the wrong state answer without error and leave the display alone.
#include "VideoPlayerFixture.h"

namespace videotest {
namespace {

// Every answer of a player that holds no graph.
void ExpectNoGraphAnswers(IVideoPlayer& player, const std::wstring& clip)
{
    // Open comes first on purpose: the answers that follow then also show that a refused Open left
    // no graph behind.
    EXPECT_FALSE(player.Open(clip.c_str()));
    EXPECT_FALSE(player.Play());
    EXPECT_FALSE(player.Pause());
    EXPECT_FALSE(player.Stop());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.IsPaused());
    EXPECT_FALSE(player.IsFinished());
    EXPECT_FALSE(player.Seek(1000));
    // Times answer -1 because 0 is a real position, the one a freshly opened clip has. Volume and
    // balance answer 0 instead.
    EXPECT_EQ(-1, player.GetPosition());
    EXPECT_FALSE(player.SetStopPosition(1000));
    EXPECT_EQ(-1, player.GetStopPosition());
    EXPECT_EQ(-1, player.GetDuration());
    EXPECT_FALSE(player.SetRate(1.0));
    EXPECT_FALSE(player.SetVolume(0));
    EXPECT_EQ(0, player.GetVolume());
    EXPECT_FALSE(player.SetBalance(0));
    EXPECT_EQ(0, player.GetBalance());
    EXPECT_FALSE(player.SetFullScreenMode(true));
    EXPECT_FALSE(player.IsFullScreen());
    // For these three calls the check is simply that they return with no graph to work on.
    // HandleMessage can really be reached this way, by a notification that was posted before Close
    // and dispatched after it.
    player.SwitchFullScreen(true);
    player.FitToOwner();
    player.HandleMessage(kVideoNotifyMessage, 0, 0);
    // Close succeeds with nothing to close, so a second Close in a row is allowed. The test that
    // closes the player before calling this helper relies on it.
    EXPECT_TRUE(player.Close());
}

} // namespace

TEST_F(VideoPlayerTest, BeforeInitEveryCallGivesItsDefault)
{
    EXPECT_EQ(nullptr, player->GetNotifyWindow());
    EXPECT_EQ(nullptr, player->GetOwnerWindow());
    ExpectNoGraphAnswers(*player, BesideExe(kClipA));
    EXPECT_FALSE(display->IsSuspended());
}

TEST_F(VideoPlayerTest, AfterCloseEveryCallGivesItsDefaultAndInitWorksAgain)
{
    ASSERT_TRUE(InitAndOpen(kClipA));
    ASSERT_TRUE(player->Close());
    ExpectNoGraphAnswers(*player, BesideExe(kClipA));
    EXPECT_FALSE(display->IsSuspended());
    // The other clip is used so that 6000000 can't be mistaken for the 10000000 of the graph that
    // was closed.
    EXPECT_TRUE(InitAndOpen(kClipB));
    EXPECT_EQ(kClipBDuration, player->GetDuration());
}

TEST_F(VideoPlayerTest, InitRefusesAMissingWindowAndBuildsNothing)
{
    // Each window is left out in turn, so checking just one of them would fail here. The last Init
    // succeeds only if the refused calls built nothing, since Init fails on a player that already
    // has a graph.
    EXPECT_FALSE(player->Init(nullptr, window.Handle()));
    EXPECT_FALSE(player->Init(window.Handle(), nullptr));
    EXPECT_EQ(-1, player->GetDuration());
    EXPECT_TRUE(player->Init(window.Handle(), window.Handle()));
}

TEST_F(VideoPlayerTest, InitTwiceWithoutCloseFailsAndKeepsTheFirstGraph)
{
    // A second window with its own handle makes it visible if the failed Init overwrote the stored
    // windows. It is never shown and carries neither a device nor a video, so it can be destroyed
    // at the end of the test, unlike the shared one.
    GameWindow other(false);
    ASSERT_TRUE(InitAndOpen(kClipA));
    EXPECT_FALSE(player->Init(other.Handle(), other.Handle()));
    EXPECT_EQ(window.Handle(), player->GetNotifyWindow());
    EXPECT_EQ(window.Handle(), player->GetOwnerWindow());
    EXPECT_EQ(kClipADuration, player->GetDuration());
}

TEST_F(VideoPlayerTest, OpenRefusesANullName)
{
    ASSERT_TRUE(player->Init(window.Handle(), window.Handle()));
    EXPECT_FALSE(player->Open(nullptr));
    EXPECT_EQ(nullptr, window.VideoWindow());
}

TEST_F(VideoPlayerTest, StopPositionNeedsAStartedVideo)
{
    ASSERT_TRUE(InitAndOpen(kClipA));
    ASSERT_EQ(0, player->GetPosition());
    // At position 0 the call is refused and the stop position stays at the end of the clip. After
    // a seek to 4000000 the same kind of call succeeds, as the playback tests show.
    EXPECT_FALSE(player->SetStopPosition(5000000));
    EXPECT_EQ(kClipADuration, player->GetStopPosition());
}

TEST_F(VideoPlayerTest, WithoutADisplayNothingPlays)
{
    // Init and Open work without a display; Play is the step that needs one to suspend. Stop also
    // answers false, although a graph exists. The window stays attached to the fixture's player,
    // so this one gets no notifications.
    CDirectShowVideoPlayer lone(nullptr);
    ASSERT_TRUE(lone.Init(window.Handle(), window.Handle()));
    ASSERT_TRUE(lone.Open(BesideExe(kClipA).c_str()));
    EXPECT_FALSE(lone.Play());
    EXPECT_FALSE(lone.IsPlaying());
    EXPECT_FALSE(lone.Stop());
    EXPECT_TRUE(lone.Close());
}

TEST_F(VideoPlayerTest, MissingAndCorruptFilesFailAndLeaveThePlayerUsable)
{
    const std::string clip = ReadFileBytes(BesideExe(kClipA));
    // Makes sure that the first 600 bytes are a real truncation and that the 12 bytes of the RIFF
    // header (tag, size, form type) are there to copy.
    ASSERT_GT(clip.size(), 4096u);
    const std::string junk(8192, '\x5a');
    const std::string riffThenJunk = clip.substr(0, 12) + junk;  // an AVI header, no AVI
    const struct {
        const wchar_t* name;
        std::string bytes;
    } broken[] = {
        {L"video_truncated.avi", clip.substr(0, 600)},
        {L"video_junk.avi", junk},
        {L"video_riff_junk.avi", riffThenJunk},
        {L"video_empty.avi", std::string()},
    };
    // Every file is written before the player is touched, so a failed write ends the test here and
    // isn't taken for a refused Open.
    for (const auto& file : broken)
        ASSERT_TRUE(WriteFileBytes(BesideExe(file.name), file.bytes.data(), file.bytes.size()));

    ASSERT_TRUE(player->Init(window.Handle(), window.Handle()));
    EXPECT_FALSE(player->Open(BesideExe(L"video_no_such_file.avi").c_str()));
    // All the failures happen under one Init, so each Open has to clean the graph for the next. A
    // video window left by one file would be found by VideoWindow after it.
    for (const auto& file : broken) {
        EXPECT_FALSE(player->Open(BesideExe(file.name).c_str())) << file.name;
        EXPECT_EQ(nullptr, window.VideoWindow()) << file.name;
    }
    EXPECT_FALSE(display->IsSuspended());

    // Nothing of the failed files stays in the graph: the good clip plays as if first.
    ASSERT_TRUE(player->Open(BesideExe(kClipA).c_str()));
    EXPECT_EQ(kClipADuration, player->GetDuration());
    ASSERT_TRUE(player->Play());
    int framesDrawn = -1;
    ASSERT_TRUE(PlayToEnd(&framesDrawn));
    EXPECT_EQ(0, framesDrawn);
    EXPECT_TRUE(player->Stop());
    EXPECT_TRUE(GameDrawsAFrame());
}

} // namespace videotest
