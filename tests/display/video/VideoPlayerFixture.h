#pragma once
// A player on a real game window with COM up, as the module runs it inside the host.
#include <gtest/gtest.h>
#include <memory>

#include "RecordingDisplay.h"
#include "VideoTestSupport.h"
#include "display/DirectShowVideoPlayer.h"

namespace videotest {

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(m_com.Result()));
        ASSERT_NE(nullptr, window.Handle());
        ASSERT_TRUE(FileExists(BesideExe(kClipA)) && FileExists(BesideExe(kClipB)))
            << "the clips are made by ffmpeg at build time: run scripts/setup.sh";
        player = std::make_unique<CDirectShowVideoPlayer>(&display);
        window.ForgetNotifications();
        window.Attach(player.get());
    }

    void TearDown() override
    {
        window.Attach(nullptr);
        player.reset();
    }

    bool InitAndOpen(const wchar_t* clip)
    {
        return player->Init(window.Handle(), window.Handle()) &&
               player->Open(BesideExe(clip).c_str());
    }

    // Pumps the window's messages (the graph's notifications among them) until the player
    // reports the end; false if it never comes.
    bool PlayToEnd(bool* suspendedThroughout = nullptr)
    {
        bool suspended = true;
        const bool finished = PumpUntil([&] {
            suspended = suspended && display.IsSuspended();
            return player->IsFinished();
        });
        if (suspendedThroughout)
            *suspendedThroughout = suspended;
        return finished;
    }

private:
    ComApartment m_com;  // first in, last out: everything below releases COM objects

protected:
    GameWindow& window = SharedGameWindow();
    RecordingDisplay display;
    std::unique_ptr<CDirectShowVideoPlayer> player;
};

} // namespace videotest
