#pragma once
// A display with a windowed device on a hidden test window. The device is wrapped in a
// forwarding device so that tests may inject return codes, and so that the end of every test
// checks that the device's last Release gave 0 (nothing of the display still held it).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/DisplayD3D9.h"
#include "harness/support/D3DTestSupport.h"
#include "harness/support/ForwardingDevice.h"

namespace displaytest {

class DisplayTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 192;

    harness::MessageBoxWatcher boxes;   // lives longer than the display
    size_t expectedMessageBoxes = 0;

    void SetUp() override
    {
        window = std::make_unique<harness::TestWindow>(kWidth, kHeight);
        display = std::make_unique<CDisplayD3D9>();
        ASSERT_EQ(S_OK, display->CreateWindowed(window->Handle(), kWidth, kHeight));
        WrapDevice();
    }

    void TearDown() override
    {
        if (display)
            display->Destroy();
        ExpectDeviceReleased();
        display.reset();
        // A message box would block a headless run: the watcher closed it, and any box the
        // test did not mean to cause fails it.
        EXPECT_EQ(expectedMessageBoxes, boxes.Seen().size()) << "unexpected message boxes";
    }

    // Puts a forwarding wrapper around the display's current device.
    void WrapDevice()
    {
        ASSERT_NE(nullptr, CDisplayD3D9::s_pDevice);
        retired.push_back(std::move(wrapper));
        wrapper = std::make_unique<harness::ForwardingDevice>(CDisplayD3D9::s_pDevice);
        CDisplayD3D9::s_pDevice = wrapper.get();
    }

    // Every wrapped device that the display let go was released to 0.
    void ExpectDeviceReleased()
    {
        if (wrapper) {
            EXPECT_EQ(0u, wrapper->RefCount()) << "the display kept its device";
            EXPECT_EQ(0, wrapper->InnerReleaseResult()) << "the device outlived the display";
        }
        for (auto& w : retired) {
            if (w) {
                EXPECT_EQ(0, w->InnerReleaseResult()) << "an earlier device outlived its display";
            }
        }
    }

    IDirect3DDevice9* Device() const { return CDisplayD3D9::s_pDevice; }

    // One frame: the scene begun and cleared, the draws, the scene ended; the back buffer.
    harness::CpuImage Frame(const std::function<void()>& draws, D3DCOLOR clear = 0xFF000000)
    {
        EXPECT_EQ(S_OK, display->BeginScene());
        display->Clear(clear, D3DCLEAR_TARGET);
        draws();
        display->EndScene(false);
        return BackBuffer();
    }

    harness::CpuImage BackBuffer()
    {
        harness::CpuImage image;
        EXPECT_TRUE(harness::ReadBackBackBuffer(Device(), &image));
        return image;
    }

    std::unique_ptr<harness::TestWindow> window;
    std::unique_ptr<CDisplayD3D9> display;
    std::unique_ptr<harness::ForwardingDevice> wrapper;
    std::vector<std::unique_ptr<harness::ForwardingDevice>> retired;
};

// Records the notifications it hears, by name, into a shared log.
class RecordingListener : public IDisplayEventListener {
public:
    RecordingListener(std::vector<std::string>* log, std::string name)
        : m_log(log), m_name(std::move(name))
    {
    }
    virtual ~RecordingListener() = default;

    void OnDeviceReset() override { Note("Reset"); }
    void OnDeviceLost() override { Note("Lost"); }
    void OnDrawOverlay() override { Note("DrawOverlay"); }
    void OnEndScene() override { Note("EndScene"); }
    void OnBeginOverlay() override { Note("BeginOverlay"); }

protected:
    virtual void Note(const char* what)
    {
        m_log->push_back(m_name.empty() ? std::string(what) : m_name + ":" + what);
    }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

} // namespace displaytest
