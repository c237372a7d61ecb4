// The debug overlay on the real device: drawn over the finished frame at the host's level, in
// a scene of its own.
#include <gtest/gtest.h>

#include "harness/support/GameModuleStandIns.h"
#include "tests/module/frame/FrameFixture.h"

using namespace frametest;

namespace {

constexpr D3DCOLOR kBlack = 0xFF000000;
constexpr D3DCOLOR kRed = 0xFFFF0000;

} // namespace

TEST_F(DeviceModuleTest, TheObjectPageMarksEveryObjectOverTheFrame)
{
    harness::GameModuleStandIns modules;
    modules.objects.AddObject(100, 80, 1, 2, 3);
    modules.objects.AddObject(-5, 40, 1, 2, 3);   // off the screen: skipped
    module->SetClearColor(kBlack);
    harness::SetShowDebugInfo(3);
    module->RenderFrame(false);
    harness::SetShowDebugInfo(0);
    harness::CpuImage image = CaptureBackBuffer();
    ASSERT_FALSE(image.Empty());
    // The 12 x 12 marker has its top left corner at (94, 74).
    for (int y : {75, 80, 85})
        for (int x : {95, 100, 105})
            EXPECT_TRUE(harness::PixelNear(image, x, y, kRed, 2, true)) << x << "," << y;
    EXPECT_TRUE(harness::PixelNear(image, 92, 80, kBlack, 2, true));
    EXPECT_TRUE(harness::PixelNear(image, 100, 72, kBlack, 2, true));
    EXPECT_TRUE(harness::PixelNear(image, 0, 40, kBlack, 2, true));

    // At level 0 the frame stays as the scene left it.
    module->RenderFrame(false);
    image = CaptureBackBuffer();
    EXPECT_TRUE(harness::PixelNear(image, 100, 80, kBlack, 2, true));

    // The host may draw the overlay itself, over the finished frame.
    module->DrawDebugInfo(3);
    image = CaptureBackBuffer();
    EXPECT_TRUE(harness::PixelNear(image, 100, 80, kRed, 2, true));
}
