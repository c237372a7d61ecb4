// RenderFrame: its order, its profiling and frame-rate bookkeeping, skipped frames, the
// module's targets and their life across a device reset.
#include <gtest/gtest.h>

#include "harness/support/ForwardingDevice.h"
#include "tests/module/frame/FrameFixture.h"

using namespace frametest;

namespace {

using harness::ProfileCall;

// Every call opens "Total Render Time" and closes it exactly once, with operation 1.
void ExpectOneSectionPerFrame(int frames)
{
    auto calls = harness::ProfileCalls();
    ASSERT_EQ(static_cast<size_t>(2 * frames), calls.size());
    for (int i = 0; i < frames; ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        EXPECT_TRUE(calls[2 * i].begin);
        EXPECT_EQ("Total Render Time", calls[2 * i].name);
        EXPECT_FALSE(calls[2 * i + 1].begin);
        EXPECT_EQ("Total Render Time", calls[2 * i + 1].name);
        EXPECT_EQ(1, calls[2 * i + 1].operation);
    }
}

// A clock that moves only when a test moves it.
LONGLONG g_ticks = 0;
LONGLONG TestFrequency() { return 1000000; }
LONGLONG TestCounter() { return g_ticks; }

void UseTestClock(CVelumbraModuleImpl* module)
{
    g_ticks = 5000;
    PerformanceCounter counter;
    counter.Frequency = &TestFrequency;
    counter.Counter = &TestCounter;
    module->SetPerformanceCounter(counter);
    CGameContext::SetProfileUpdatePeriod(0);
}

class CountedFrameTest : public ModuleTest {
protected:
    void ConfigureModule() override { UseTestClock(module); }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            module->RenderFrame(true);
    }
};

class CountedDeviceFrameTest : public DeviceModuleTest {
protected:
    void ConfigureModule() override { UseTestClock(module); }
};

} // namespace

// Without a device every scene fails to begin: nothing is drawn, the items wait.
TEST_F(ModuleTest, AFrameThatCannotBeginKeepsTheQueueAndStillClosesItsProfile)
{
    Submit("A");
    module->RenderFrame(true);
    module->RenderFrame(false);
    Submit("B");
    module->RenderFrame(true);
    EXPECT_TRUE(log.empty());
    ExpectOneSectionPerFrame(3);
    module->RenderQueue();
    EXPECT_EQ((Log{"A:render", "A:drawn", "B:render", "B:drawn"}), log);
}

TEST_F(CountedFrameTest, TheProfilePeriodFollowsTheMeasuredRate)
{
    // Init counts as a full period: the first call only reads the counter.
    Frames(1);
    EXPECT_EQ(0u, harness::LastProfileUpdatePeriod());
    // The next 29 calls count; the 30th after the reading measures.
    g_ticks += 100;
    Frames(29);
    EXPECT_EQ(0u, harness::LastProfileUpdatePeriod());
    g_ticks = 5000 + 496689;  // 30 frames in 0.496689 s: 60.4 frames a second
    Frames(1);
    EXPECT_EQ(121u, harness::LastProfileUpdatePeriod());
    EXPECT_NEAR(60.4f, module->GetFrameRate(), 1e-3f);

    // A counter that did not move measures nothing: rate and period stand.
    Frames(30);
    EXPECT_EQ(121u, harness::LastProfileUpdatePeriod());
    EXPECT_NEAR(60.4f, module->GetFrameRate(), 1e-3f);

    // The measurement after it spans from the reading that the skipped one took.
    g_ticks += 1000000;  // 30 frames in a second
    Frames(30);
    EXPECT_EQ(61u, harness::LastProfileUpdatePeriod());
    EXPECT_FLOAT_EQ(30.0f, module->GetFrameRate());
    ExpectOneSectionPerFrame(91);
}

TEST_F(CountedFrameTest, ACounterThatRunsBackwardsMeasuresNothing)
{
    Frames(1);
    g_ticks -= 4000;
    Frames(30);
    EXPECT_EQ(0u, harness::LastProfileUpdatePeriod());
    EXPECT_EQ(0.0f, module->GetFrameRate());
}

// Frames that draw count as the ones that cannot begin do.
TEST_F(CountedDeviceFrameTest, FramesThatDrawAreCountedAndMeasured)
{
    module->RenderFrame(false);   // reads the counter
    Submit("A");
    g_ticks += 500000;            // 30 frames in half a second
    for (int i = 0; i < 30; ++i)
        module->RenderFrame(false);
    EXPECT_EQ((Log{"A:render", "A:drawn", "A:deleted"}), log) << "the frames drew";
    EXPECT_EQ(121u, harness::LastProfileUpdatePeriod());
    EXPECT_FLOAT_EQ(60.0f, module->GetFrameRate());
}

// The host's profiler counts a tick per closed section (on a device, so that each frame closes
// its section before the module measures). The period that the module sets at its first
// measurement starts one, so a completed period's figures cover exactly its ticks; the module's
// later measurements change the length of the period that runs.
TEST_F(CountedDeviceFrameTest, TheHostStartsAProfilePeriodWhenTheModuleFirstSetsOne)
{
    const auto Frames = [this](int n) {
        for (int i = 0; i < n; ++i)
            module->RenderFrame(false);
    };
    const auto frameSeconds = [] {
        for (auto it = CGameContext::ProfileIterBegin(); it != CGameContext::ProfileIterEnd(); ++it)
            if (it->first == "Total Render Time")
                return it->second.dTime;
        return -1.0;
    };
    Frames(1);
    g_ticks += 500000;   // 30 frames in half a second: 60 a second
    Frames(30);
    ASSERT_EQ(121u, CGameContext::ProfileUpdatePeriod);
    EXPECT_EQ(0u, CGameContext::m_uProfileCurrentTick) << "the frames before belong to no period";
    EXPECT_EQ(0.0, frameSeconds());

    g_ticks += 1000000;  // 30 a second
    Frames(30);
    ASSERT_EQ(61u, CGameContext::ProfileUpdatePeriod);
    EXPECT_EQ(30u, CGameContext::m_uProfileCurrentTick) << "the running period goes on";
    Frames(31);
    EXPECT_EQ(61u, CGameContext::m_uProfileCurrentTick) << "a whole period";
    EXPECT_GT(frameSeconds(), 0.0);
    Frames(1);
    EXPECT_EQ(1u, CGameContext::m_uProfileCurrentTick) << "the next period has begun";
}

TEST_F(DeviceModuleTest, TheThreeTargetsHaveTheBackBufferSize)
{
    TextureHandle scene = module->GetSceneRenderTarget();
    ASSERT_NE(0, scene);
    EXPECT_EQ(kWidth, display->GetTextureWidth(scene));
    EXPECT_EQ(kHeight, display->GetTextureHeight(scene));
    EXPECT_EQ(PIXEL_FORMAT_A8R8G8B8, display->GetTextureFormat(scene));
    // Three A8R8G8B8 textures of the back buffer and the fonts' glyph cache, nothing else.
    EXPECT_EQ(3u * kWidth * kHeight * 4u + FontBytes(), module->GetTextureMemory());
    EXPECT_EQ(static_cast<unsigned>(display->GetTextureMemory()), module->GetTextureMemory());
}

TEST_F(DeviceModuleTest, FramesOpenAndCloseOneProfileSectionEach)
{
    for (int i = 0; i < 4; ++i)
        module->RenderFrame(i % 2 == 0);
    ExpectOneSectionPerFrame(4);
}

TEST_F(DeviceModuleTest, AFrameRunsInItsOrder)
{
    RecordingEffect* effect = AddEffect(L"e.eff", "E", L"E");
    effect->MirrorInto(&log);
    ASSERT_TRUE(module->ActivatePostEffect(L"e.eff", 0));
    RecordingListener listener(&log);
    display->AddEventListener(&listener);
    Submit("A");
    log.clear();

    harness::SetShowDebugInfo(1);
    module->RenderFrame(true);
    harness::SetShowDebugInfo(0);
    EXPECT_EQ((Log{"A:render", "A:drawn", "E:SetInputTarget", "E:SetOutputTarget", "E:Render",
                   "L:BeginOverlay", "L:DrawOverlay", "L:EndScene",
                   // the debug overlay's own scene, without overlay notifications
                   "L:EndScene", "E:CopyToTargets", "E:UpdateSourceCopies", "A:deleted"}),
              log);

    // Level 0 begins no overlay scene.
    log.clear();
    module->RenderFrame(true);
    EXPECT_EQ((Log{"E:SetInputTarget", "E:SetOutputTarget", "E:Render", "L:BeginOverlay",
                   "L:DrawOverlay", "L:EndScene", "E:CopyToTargets", "E:UpdateSourceCopies"}),
              log);
    display->RemoveEventListener(&listener);
}

TEST_F(DeviceModuleTest, ASuspendedDisplayKeepsTheItemsForTheNextFrame)
{
    RecordingEffect* effect = AddEffect(L"e.eff", "E", L"E");
    ASSERT_TRUE(module->ActivatePostEffect(L"e.eff", 0));
    effectCalls.clear();

    display->Suspend();
    Submit("A");
    module->RenderFrame(true);
    Submit("B");
    module->RenderFrame(true);
    EXPECT_TRUE(log.empty()) << "nothing is drawn or deleted while suspended";
    EXPECT_TRUE(effectCalls.empty()) << "the effects are not touched while suspended";

    display->Resume();
    module->RenderFrame(true);
    EXPECT_EQ((Log{"A:render", "A:drawn", "B:render", "B:drawn", "A:deleted", "B:deleted"}),
              log);
    EXPECT_EQ(1u, CallsOf(effectCalls, "E", "Render").size());
    EXPECT_NE(nullptr, effect->GetOutputTarget());
    ExpectOneSectionPerFrame(3);
}

TEST_F(DeviceModuleTest, AResizeResetGivesNewTargetsAndAnEmptyQueue)
{
    RecordingEffect* effect = AddEffect(L"e.eff", "E", L"E");
    ASSERT_TRUE(module->ActivatePostEffect(L"e.eff", 0));
    module->RenderFrame(true);
    RenderTargetDesc* firstOutput = effect->GetOutputTarget();
    ASSERT_NE(nullptr, firstOutput);
    TextureHandle oldScene = module->GetSceneRenderTarget();
    ASSERT_NE(0, oldScene);
    effectCalls.clear();
    log.clear();

    Submit("A");
    Submit("B");
    window->SetClientSize(320, 200);
    ASSERT_EQ(S_OK, display->OnWindowResized());
    EXPECT_EQ((Log{"A:deleted", "B:deleted"}), log) << "the reset empties the queue undrawn";
    // Lost: the effect forgets its video-memory targets; reset: it restores them.
    EXPECT_EQ((Log{"E:ReleaseTargets", "E:CreateTargets"}), Sequence(effectCalls));
    EXPECT_EQ(0, effectCalls[0].value);
    EXPECT_EQ(1, effectCalls[1].value);

    TextureHandle scene = module->GetSceneRenderTarget();
    ASSERT_NE(0, scene);
    EXPECT_EQ(320, display->GetTextureWidth(scene));
    EXPECT_EQ(200, display->GetTextureHeight(scene));
    EXPECT_EQ(3u * 320 * 200 * 4 + FontBytes(), module->GetTextureMemory());

    // The chain runs on the new targets, starting again from ping-pong target 1.
    effectCalls.clear();
    module->RenderFrame(true);
    auto inputs = CallsOf(effectCalls, "E", "SetInputTarget");
    auto outputs = CallsOf(effectCalls, "E", "SetOutputTarget");
    ASSERT_EQ(1u, inputs.size());
    ASSERT_EQ(1u, outputs.size());
    EXPECT_EQ(scene, inputs[0].texture);
    EXPECT_NE(0, outputs[0].texture);
    EXPECT_NE(scene, outputs[0].texture);
    EXPECT_EQ(320, display->GetTextureWidth(outputs[0].texture));
    EXPECT_EQ(outputs[0].target, effect->GetOutputTarget());
    // Without the reset this frame would have written the other target.
    EXPECT_EQ(firstOutput, outputs[0].target);
}

namespace {

// The module's display on a device whose Present, TestCooperativeLevel and Reset answers the
// test chooses, for a device that is really lost.
class LostDeviceModuleTest : public DeviceModuleTest {
protected:
    void SetUp() override
    {
        DeviceModuleTest::SetUp();
        if (HasFatalFailure())
            return;
        wrapper = std::make_unique<harness::ForwardingDevice>(CDisplayD3D9::s_pDevice);
        CDisplayD3D9::s_pDevice = wrapper.get();
    }

    std::unique_ptr<harness::ForwardingDevice> wrapper;
};

} // namespace

// Present is asked for only when the host says so, and a failed one ends the frame as usual.
TEST_F(LostDeviceModuleTest, PresentsWhenAskedAndFinishesTheFrameWhenPresentFails)
{
    AddEffect(L"e.eff", "E", L"E");
    ASSERT_TRUE(module->ActivatePostEffect(L"e.eff", 0));
    module->RenderFrame(false);
    EXPECT_EQ(0, wrapper->PresentCalls());
    module->RenderFrame(true);
    EXPECT_EQ(1, wrapper->PresentCalls());

    effectCalls.clear();
    Submit("A");
    wrapper->QueuePresentResult(E_OUTOFMEMORY);
    module->RenderFrame(true);
    EXPECT_EQ(2, wrapper->PresentCalls());
    EXPECT_EQ((Log{"A:render", "A:drawn", "A:deleted"}), log);
    EXPECT_EQ(1u, CallsOf(effectCalls, "E", "CopyToTargets").size());
    EXPECT_EQ(1u, CallsOf(effectCalls, "E", "UpdateSourceCopies").size());
}

// A reset that fails leaves the module without targets; queued items go with the loss, items
// wait while the device stays lost, and the reset that succeeds brings the targets back.
TEST_F(LostDeviceModuleTest, AFailedRecoveryLeavesNoTargetsUntilTheReset)
{
    AddEffect(L"e.eff", "E", L"E");
    ASSERT_TRUE(module->ActivatePostEffect(L"e.eff", 0));
    wrapper->QueuePresentResult(D3DERR_DEVICELOST);
    module->RenderFrame(true);
    ASSERT_TRUE(static_cast<CDisplayD3D9*>(display)->IsDeviceLost());
    log.clear();
    effectCalls.clear();

    Submit("A");
    wrapper->QueueCooperativeLevel(D3DERR_DEVICENOTRESET);
    wrapper->QueueResetResult(D3DERR_DEVICELOST);
    module->RenderFrame(true);
    EXPECT_EQ((Log{"A:deleted"}), log) << "the loss empties the queue undrawn";
    ASSERT_EQ((Log{"E:ReleaseTargets"}), Sequence(effectCalls));
    EXPECT_EQ(0, effectCalls[0].value) << "the effect keeps its copies";
    EXPECT_EQ(0, module->GetSceneRenderTarget());
    EXPECT_EQ(FontBytes(), module->GetTextureMemory()) << "only the managed glyph cache stays";

    log.clear();
    effectCalls.clear();
    Submit("B");
    wrapper->QueueCooperativeLevel(D3DERR_DEVICELOST);
    module->RenderFrame(true);
    EXPECT_TRUE(log.empty()) << "the item waits while the device stays lost";
    EXPECT_TRUE(effectCalls.empty());
    EXPECT_EQ(0, module->GetSceneRenderTarget());

    wrapper->QueueCooperativeLevel(D3DERR_DEVICENOTRESET);
    module->SetClearColor(0xFF00FF00);
    module->RenderFrame(false);
    EXPECT_EQ((Log{"B:deleted"}), log) << "the reset empties the queue undrawn";
    auto restored = CallsOf(effectCalls, "E", "CreateTargets");
    ASSERT_EQ(1u, restored.size());
    EXPECT_EQ(1, restored[0].value);
    TextureHandle scene = module->GetSceneRenderTarget();
    ASSERT_NE(0, scene);
    EXPECT_EQ(3u * kWidth * kHeight * 4u + FontBytes(), module->GetTextureMemory());
    auto inputs = CallsOf(effectCalls, "E", "SetInputTarget");
    ASSERT_EQ(1u, inputs.size());
    EXPECT_EQ(scene, inputs[0].texture);

    module->DeactivateAllPostEffects();
    module->RenderFrame(false);
    harness::CpuImage image = CaptureBackBuffer();
    ASSERT_FALSE(image.Empty());
    EXPECT_TRUE(harness::PixelNear(image, kWidth / 2, kHeight / 2, 0xFF00FF00, 2, true));
}

// An effect whose drawing makes the display reset the device, where the reset then fails:
// the chain's pointers are forgotten under the walk, yet the frame ends on one of the module's
// own target records (with no texture) instead of a null one.
TEST_F(LostDeviceModuleTest, AResetThatFailsDuringAnEffectLeavesTheFrameOnItsRecords)
{
    RecordingEffect* effect = AddEffect(L"e.eff", "E", L"E", [this](RecordingEffect*) {
        window->SetClientSize(300, 180);
        wrapper->QueueResetResult(D3DERR_DEVICELOST);
        display->OnWindowResized();
    });
    ASSERT_TRUE(module->ActivatePostEffect(L"e.eff", 0));
    Submit("A");
    module->RenderFrame(true);
    EXPECT_EQ((Log{"A:render", "A:drawn", "A:deleted"}), log);
    EXPECT_EQ(0, module->GetSceneRenderTarget());
    auto copies = CallsOf(effectCalls, "E", "CopyToTargets");
    ASSERT_EQ(1u, copies.size());
    ASSERT_NE(nullptr, copies[0].target) << "the final image is one of the module's records";
    EXPECT_EQ(0, copies[0].texture);
    EXPECT_EQ(effect->GetOutputTarget(), copies[0].target);
}
