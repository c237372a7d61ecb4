// What the frame leaves on the screen: the clear colour, the items' drawing copied from the
// scene target, and the images that the post-effect chain passes along.
#include <gtest/gtest.h>

#include "tests/module/frame/FrameFixture.h"

using namespace frametest;

TEST_F(DeviceModuleTest, TheClearColourReachesTheBackBuffer)
{
    const D3DCOLOR colors[] = {0xFF0000FF, 0xFF00FF00};
    for (D3DCOLOR color : colors) {
        SCOPED_TRACE(testing::Message() << std::hex << color);
        module->SetClearColor(color);
        module->RenderFrame(false);
        harness::CpuImage image = CaptureBackBuffer();
        ASSERT_FALSE(image.Empty());
        EXPECT_TRUE(harness::PixelNear(image, kWidth / 2, kHeight / 2, color, 2, true));
        EXPECT_TRUE(harness::PixelNear(image, 10, 10, color, 2, true));
    }
}

// What the items draw lands in the scene target and from there on the back buffer.
TEST_F(DeviceModuleTest, TheSceneTargetIsCopiedOverTheWholeBackBuffer)
{
    module->SetClearColor(0xFF000000);
    Submit("A", [](IDisplay* d) { d->FillRect(0, 0, kWidth / 2, kHeight, 0xFFFF0000); });
    Submit("B", [](IDisplay* d) { d->FillRect(kWidth / 2, 0, kWidth / 2, kHeight, 0xFF0000FF); });
    module->RenderFrame(false);
    harness::CpuImage image = CaptureBackBuffer();
    ASSERT_FALSE(image.Empty());
    EXPECT_TRUE(harness::PixelNear(image, kWidth / 4, kHeight / 2, 0xFFFF0000, 2, true));
    EXPECT_TRUE(harness::PixelNear(image, 3 * kWidth / 4, kHeight / 2, 0xFF0000FF, 2, true));

    // The next frame starts from the clear colour: nothing of the last one stays.
    module->RenderFrame(false);
    image = CaptureBackBuffer();
    EXPECT_TRUE(harness::PixelNear(image, kWidth / 4, kHeight / 2, 0xFF000000, 2, true));
}

// The final image replaces the screen, its alpha included: a translucent scene is not blended
// over what the switch back to the back buffer cleared it to.
TEST_F(DeviceModuleTest, TheFinalCopyReplacesTheScreenWithoutBlending)
{
    module->SetClearColor(0xFF0000FF);
    Submit("Translucent", [](IDisplay* d) { d->QueueClear(0x8000FF00, D3DCLEAR_TARGET); });
    module->RenderFrame(false);
    harness::CpuImage image = CaptureBackBuffer();
    ASSERT_FALSE(image.Empty());
    for (int y : {10, kHeight / 2, kHeight - 10})
        for (int x : {10, kWidth / 2, kWidth - 10})
            EXPECT_TRUE(harness::PixelNear(image, x, y, 0xFF00FF00, 2, true)) << x << "," << y;
}

// Effects that really draw: each copies its input and adds a band of its own colour, so the
// back buffer shows the scene and both bands only when the chain passed the images along.
TEST_F(DeviceModuleTest, TheChainsImagesReachTheScreen)
{
    auto band = [this](float left, D3DCOLOR color) {
        return [this, left, color](RecordingEffect* e) {
            const float noOffset[2] = {0.0f, 0.0f};
            display->QueueSetRenderTarget(e->GetOutputTarget()->Texture);
            display->DrawImageRect(0, 0, e->GetInputTarget()->Texture, nullptr, 0x71,
                                   0xFFFFFFFF, noOffset, nullptr);
            display->FillRect(left, 0, kWidth / 4, kHeight, color);
        };
    };
    AddEffect(L"red.eff", "Red", L"Red", band(kWidth / 4, 0xFFFF0000));
    AddEffect(L"green.eff", "Green", L"Green", band(kWidth / 2, 0xFF00FF00));
    ASSERT_TRUE(module->ActivatePostEffect(L"red.eff", 0));
    ASSERT_TRUE(module->ActivatePostEffect(L"green.eff", 0));
    module->SetClearColor(0xFF000000);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        Submit("Scene", [](IDisplay* d) { d->FillRect(0, 0, kWidth / 4, kHeight, 0xFF0000FF); });
        module->RenderFrame(false);
        harness::CpuImage image = CaptureBackBuffer();
        ASSERT_FALSE(image.Empty());
        const int y = kHeight / 2;
        EXPECT_TRUE(harness::PixelNear(image, kWidth / 8, y, 0xFF0000FF, 2, true));
        EXPECT_TRUE(harness::PixelNear(image, 3 * kWidth / 8, y, 0xFFFF0000, 2, true));
        EXPECT_TRUE(harness::PixelNear(image, 5 * kWidth / 8, y, 0xFF00FF00, 2, true));
        EXPECT_TRUE(harness::PixelNear(image, 7 * kWidth / 8, y, 0xFF000000, 2, true));
    }
}
