#pragma once
// A player on a real game window with COM up and a real display on that window, as the module
// runs it inside the host. The display's device is wrapped so that the end of every test checks
// that its last Release gave 0.
#include <gtest/gtest.h>
#include <memory>

#include "display/DisplayD3D9.h"
#include "display/video/DirectShowVideoPlayer.h"
#include "harness/support/ForwardingDevice.h"
#include "VideoTestSupport.h"

namespace videotest {

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(m_com.Result()));
        ASSERT_NE(nullptr, window.Handle());
        ASSERT_TRUE(FileExists(BesideExe(kClipA)) && FileExists(BesideExe(kClipB)))
            << "the clips are made by ffmpeg at build time: run scripts/setup.sh";
        display = std::make_unique<CDisplayD3D9>();
        ASSERT_EQ(S_OK, display->CreateWindowed(window.Handle(), GameWindow::kClientWidth,
                                                GameWindow::kClientHeight));
        ASSERT_NE(nullptr, CDisplayD3D9::s_pDevice);
        m_device = std::make_unique<harness::ForwardingDevice>(CDisplayD3D9::s_pDevice);
        CDisplayD3D9::s_pDevice = m_device.get();

        player = std::make_unique<CDirectShowVideoPlayer>(display.get());
        window.ForgetNotifications();
        window.Attach(player.get());
    }

    void TearDown() override
    {
        window.Attach(nullptr);
        player.reset();
        if (display) {
            EXPECT_FALSE(display->IsSuspended()) << "the player left the game frozen";
            display->Destroy();
            display.reset();
        }
        if (m_device) {
            EXPECT_EQ(0u, m_device->RefCount()) << "the display kept its device";
            EXPECT_EQ(0, m_device->InnerReleaseResult()) << "the device outlived the display";
        }
    }

    bool InitAndOpen(const wchar_t* clip)
    {
        return player->Init(window.Handle(), window.Handle()) &&
               player->Open(BesideExe(clip).c_str());
    }

    // One frame of the game: false when the display refused to begin the scene.
    bool GameDrawsAFrame()
    {
        if (FAILED(display->BeginScene()))
            return false;
        display->Clear(0xFF0000FF, D3DCLEAR_TARGET);
        display->EndScene(false);
        display->Present();
        return true;
    }

    // Runs the game's loop, the graph's notifications among its messages, until the player
    // reports the end; false if it never comes. Counts the frames the game could draw.
    bool PlayToEnd(int* framesDrawn = nullptr)
    {
        int frames = 0;
        const bool finished = PumpUntil([&] {
            frames += GameDrawsAFrame() ? 1 : 0;
            return player->IsFinished();
        });
        if (framesDrawn)
            *framesDrawn = frames;
        return finished;
    }

private:
    ComApartment m_com;  // first in, last out: everything below releases COM objects

protected:
    GameWindow& window = SharedGameWindow();
    std::unique_ptr<CDisplayD3D9> display;
    std::unique_ptr<CDirectShowVideoPlayer> player;

private:
    std::unique_ptr<harness::ForwardingDevice> m_device;
};

} // namespace videotest
