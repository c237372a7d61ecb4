// The active post-effect chain: activation, deactivation, timed expiry and the ping-pong walk
// through the two alternating targets.
#include <gtest/gtest.h>

#include "tests/module/frame/FrameFixture.h"

using namespace frametest;

namespace {

// Reduces the chain to its effect pointers in chain order, so that a test can compare membership
// and order with a plain list.
std::vector<IPostEffect*> Chain(const CVelumbraModuleImpl* module)
{
    std::vector<IPostEffect*> out;
    for (const ActivePostEffect& entry : module->GetActivePostEffects())
        out.push_back(entry.pEffect);
    return out;
}

} // namespace

TEST_F(ModuleTest, ActivationFindsTheEffectByFileNameOnce)
{
    RecordingEffect* bloom = AddEffect(L"bloom.eff", "Bloom", L"Bloom");
    // A failed lookup returns false and makes no call on the registered effect, which the empty
    // log below confirms.
    EXPECT_FALSE(module->ActivatePostEffect(nullptr, 0));
    EXPECT_FALSE(module->ActivatePostEffect(L"missing.eff", 0));
    EXPECT_FALSE(module->ActivatePostEffect(L"Bloom", 0)) << "the declared name is no file name";
    EXPECT_TRUE(effectCalls.empty());

    // File names match without regard to case: this finds the effect registered as bloom.eff.
    EXPECT_TRUE(module->ActivatePostEffect(L"BLOOM.eff", 0));
    // No frame has been drawn: the effect makes its targets and copies nothing.
    EXPECT_EQ((Log{"Bloom:CreateTargets"}), Sequence(effectCalls));
    // The value is the restoring flag: a fresh activation passes false.
    EXPECT_EQ(0, effectCalls[0].value);
    // An effect can be in the chain once. The second attempt is refused before it reaches the
    // effect, so its targets are not created again.
    EXPECT_FALSE(module->ActivatePostEffect(L"bloom.eff", 0));
    EXPECT_EQ(1u, effectCalls.size());
    EXPECT_EQ((std::vector<IPostEffect*>{bloom}), Chain(module));
}

// An effect whose targets cannot be made stays out of the chain and copies nothing.
TEST_F(DeviceModuleTest, AnEffectWhoseTargetsCannotBeMadeIsNotActivated)
{
    module->RenderFrame(true);
    RecordingEffect* bad = AddEffect(L"bad.eff", "Bad", L"Bad");
    RecordingEffect* good = AddEffect(L"good.eff", "Good", L"Good");
    bad->creates = false;
    EXPECT_FALSE(module->ActivatePostEffect(L"bad.eff", 0));
    EXPECT_EQ((Log{"Bad:CreateTargets"}), Sequence(effectCalls));
    EXPECT_TRUE(Chain(module).empty());

    ASSERT_TRUE(module->ActivatePostEffect(L"good.eff", 0));
    effectCalls.clear();
    module->RenderFrame(true);
    EXPECT_TRUE(CallsOf(effectCalls, "Bad", "Render").empty());
    EXPECT_EQ(1u, CallsOf(effectCalls, "Good", "Render").size());

    // Once its targets can be made it may join.
    bad->creates = true;
    EXPECT_TRUE(module->ActivatePostEffect(L"bad.eff", 0));
    EXPECT_EQ((std::vector<IPostEffect*>{good, bad}), Chain(module));
}

// After a reset an effect whose targets cannot be made again leaves the chain, releasing what
// it still holds, and the others run on.
TEST_F(DeviceModuleTest, AnEffectThatCannotBeRestoredLeavesTheChainAtTheReset)
{
    RecordingEffect* a = AddEffect(L"a.eff", "A", L"A");
    RecordingEffect* b = AddEffect(L"b.eff", "B", L"B");
    RecordingEffect* c = AddEffect(L"c.eff", "C", L"C");
    ASSERT_TRUE(module->ActivatePostEffect(L"a.eff", 0));
    ASSERT_TRUE(module->ActivatePostEffect(L"b.eff", 0));
    ASSERT_TRUE(module->ActivatePostEffect(L"c.eff", 0));
    module->RenderFrame(true);
    a->restores = false;
    b->restores = false;
    effectCalls.clear();

    window->SetClientSize(160, 120);
    ASSERT_EQ(S_OK, display->OnWindowResized());
    EXPECT_EQ((Log{"A:ReleaseTargets", "B:ReleaseTargets", "C:ReleaseTargets", "A:CreateTargets",
                   "A:ReleaseTargets", "B:CreateTargets", "B:ReleaseTargets", "C:CreateTargets"}),
              Sequence(effectCalls));
    auto releases = CallsOf(effectCalls, "A", "ReleaseTargets");
    ASSERT_EQ(2u, releases.size());
    EXPECT_EQ(0, releases[0].value) << "at the loss the copies are kept";
    EXPECT_EQ(1, releases[1].value) << "leaving the chain, everything goes";
    EXPECT_EQ((std::vector<IPostEffect*>{c}), Chain(module));

    effectCalls.clear();
    module->RenderFrame(true);
    auto inputs = CallsOf(effectCalls, "C", "SetInputTarget");
    ASSERT_EQ(1u, inputs.size());
    EXPECT_EQ(module->GetSceneRenderTarget(), inputs[0].texture);
    EXPECT_TRUE(CallsOf(effectCalls, "A", "Render").empty());
    EXPECT_TRUE(module->DeactivatePostEffect(L"C"));
    EXPECT_FALSE(module->DeactivatePostEffect(L"A")) << "no longer in the chain";
}

TEST_F(ModuleTest, DeactivationGoesByTheDeclaredNameExactly)
{
    RecordingEffect* a = AddEffect(L"a.eff", "A", L"Glow");
    AddEffect(L"b.eff", "B", L"Blur");
    RecordingEffect* c = AddEffect(L"c.eff", "C", L"Blur");
    ASSERT_TRUE(module->ActivatePostEffect(L"a.eff", 0));
    ASSERT_TRUE(module->ActivatePostEffect(L"b.eff", 0));
    ASSERT_TRUE(module->ActivatePostEffect(L"c.eff", 0));
    // Drops the CreateTargets entries of the three activations, leaving the log to what
    // deactivation does.
    effectCalls.clear();

    // Activation looks up the file name, deactivation the string from GetName, compared with case:
    // a.eff and glow both miss the effect declared as Glow.
    EXPECT_FALSE(module->DeactivatePostEffect(L"a.eff"));
    EXPECT_FALSE(module->DeactivatePostEffect(L"glow"));
    EXPECT_FALSE(module->DeactivatePostEffect(nullptr));
    EXPECT_TRUE(effectCalls.empty());

    // The first of two effects that declare one name goes; the others keep their order.
    EXPECT_TRUE(module->DeactivatePostEffect(L"Blur"));
    EXPECT_EQ((Log{"B:ReleaseTargets"}), Sequence(effectCalls));
    // The flag is releaseBackups: deactivation gives up the backups as well as the targets.
    EXPECT_EQ(1, effectCalls[0].value);
    EXPECT_EQ((std::vector<IPostEffect*>{a, c}), Chain(module));

    effectCalls.clear();
    module->DeactivateAllPostEffects();
    EXPECT_EQ((Log{"A:ReleaseTargets", "C:ReleaseTargets"}), Sequence(effectCalls));
    EXPECT_TRUE(Chain(module).empty());
    EXPECT_TRUE(module->ActivatePostEffect(L"b.eff", 0)) << "a deactivated effect may come back";
}

// {start, duration, update time, still active}: elapsed time is an unsigned difference.
struct ExpiryCase {
    // Host time at activation, which the chain entry keeps as uStartTime.
    unsigned start;
    unsigned duration;
    // Host time of the update that decides whether the effect stays.
    unsigned now;
    bool stays;
};

// An effect leaves once now - start exceeds its duration, in unsigned arithmetic. Comparing now
// with start + duration would fail near the wrap: 0xFFFFFFF0 + 16 is 0, so an update at 0xFFFFFFF8
// would drop the effect after 8 units instead of keeping it.
const ExpiryCase kExpiryCases[] = {
    {0, 0, 0xFFFFFFFFu, true},           // 0 never expires
    {1000, 100, 1100, true},             // elapsed equals the duration: stays
    {1000, 100, 1101, false},
    {0xFFFFFFF0u, 16, 0, true},          // across the wrap: elapsed 16
    {0xFFFFFFF0u, 16, 1, false},         // elapsed 17
    {0xFFFFFFF0u, 16, 0xFFFFFFF8u, true},
    {5, 1, 5, true},
};

TEST_F(ModuleTest, ExpiryOnTheHostsClock)
{
    AddEffect(L"e.eff", "E", L"E");
    for (const ExpiryCase& c : kExpiryCases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << ", duration " << c.duration
                                        << ", now " << c.now);
        // Sets the clock first, because activation records the time of the latest update and takes
        // no time itself.
        harness::Tick(c.start, 0);
        ASSERT_TRUE(module->ActivatePostEffect(L"e.eff", c.duration));
        ASSERT_EQ(c.start, module->GetActivePostEffects().at(0).uStartTime);
        effectCalls.clear();
        // Expiry happens inside the update, so no frame has to be drawn for it.
        harness::Tick(c.now, 0);
        EXPECT_EQ(c.stays, module->GetActivePostEffects().size() == 1);
        if (c.stays) {
            EXPECT_TRUE(effectCalls.empty());
            // The effect must leave the chain before the next case, since activating one that is
            // still active returns false.
            module->DeactivateAllPostEffects();
        } else {
            ASSERT_EQ((Log{"E:ReleaseTargets"}), Sequence(effectCalls));
            EXPECT_EQ(1, effectCalls[0].value);
        }
    }
}

TEST_F(ModuleTest, AnEffectActivatedBeforeTheFirstUpdateStartsAtZero)
{
    AddEffect(L"e.eff", "E", L"E");
    // No update has supplied a time yet, so the start is 0. With a duration of 50 the effect
    // survives the update at 50 and goes at 51.
    ASSERT_TRUE(module->ActivatePostEffect(L"e.eff", 50));
    EXPECT_EQ(0u, module->GetActivePostEffects().at(0).uStartTime);
    harness::Tick(50, 50);
    EXPECT_EQ(1u, module->GetActivePostEffects().size());
    harness::Tick(51, 1);
    EXPECT_TRUE(module->GetActivePostEffects().empty());
}

TEST_F(ModuleTest, SeveralEffectsExpireInOneUpdate)
{
    RecordingEffect* a = AddEffect(L"a.eff", "A", L"A");
    AddEffect(L"b.eff", "B", L"B");
    AddEffect(L"c.eff", "C", L"C");
    RecordingEffect* d = AddEffect(L"d.eff", "D", L"D");
    harness::Tick(100, 0);
    ASSERT_TRUE(module->ActivatePostEffect(L"a.eff", 0));
    ASSERT_TRUE(module->ActivatePostEffect(L"b.eff", 10));
    ASSERT_TRUE(module->ActivatePostEffect(L"c.eff", 20));
    ASSERT_TRUE(module->ActivatePostEffect(L"d.eff", 30));
    effectCalls.clear();
    // Elapsed time is 125 - 100 = 25, which passes 10 and 20 but not 30, and A has no limit. B and
    // C are neighbours, so removing one during the walk must not skip the entry that follows it.
    harness::Tick(125, 25);
    EXPECT_EQ((Log{"B:ReleaseTargets", "C:ReleaseTargets"}), Sequence(effectCalls));
    EXPECT_EQ((std::vector<IPostEffect*>{a, d}), Chain(module));
}

TEST_F(ModuleTest, ShutdownEmptiesTheChainWithoutReleasingTargets)
{
    AddEffect(L"e.eff", "E", L"E");
    ASSERT_TRUE(module->ActivatePostEffect(L"e.eff", 0));
    effectCalls.clear();
    // The module owns the registered effects and deletes them here, so the chain must be emptied
    // or it would keep dangling pointers. TearDown calls Shutdown again on the same object, which
    // therefore has to cope with a second call.
    module->Shutdown();
    EXPECT_EQ((Log{"E:deleted"}), Sequence(effectCalls));
    EXPECT_TRUE(Chain(module).empty());
}

TEST_F(DeviceModuleTest, WithoutEffectsTheSceneTargetIsTheFinalImage)
{
    // Draws a frame first, since activation copies an image only when one exists. With no effect
    // in the chain, that image is the scene target itself.
    module->RenderFrame(true);
    // An effect activated now starts from the scene target's image.
    AddEffect(L"e.eff", "E", L"E");
    ASSERT_TRUE(module->ActivatePostEffect(L"e.eff", 0));
    ASSERT_EQ((Log{"E:CreateTargets", "E:CopyToTargets"}), Sequence(effectCalls));
    EXPECT_EQ(module->GetSceneRenderTarget(), effectCalls[1].texture);
    // Activation passes mask 6, that is 4 and 2 together, whereas the copy at the end of a frame
    // passes 4 alone.
    EXPECT_EQ(6, effectCalls[1].value);
}

TEST_F(DeviceModuleTest, OneEffectWritesTheTwoPingPongTargetsInTurn)
{
    RecordingEffect* effect = AddEffect(L"e.eff", "E", L"E");
    ASSERT_TRUE(module->ActivatePostEffect(L"e.eff", 0));
    TextureHandle scene = module->GetSceneRenderTarget();
    std::vector<RenderTargetDesc*> outputs;
    std::vector<TextureHandle> outputTextures;
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        effectCalls.clear();
        module->RenderFrame(true);
        ASSERT_EQ((Log{"E:SetInputTarget", "E:SetOutputTarget", "E:Render", "E:CopyToTargets",
                       "E:UpdateSourceCopies"}),
                  Sequence(effectCalls));
        EXPECT_EQ(scene, effectCalls[0].texture);
        RenderTargetDesc* output = effectCalls[1].target;
        EXPECT_EQ(output, effect->GetOutputTarget());
        // After the frame the effect keeps the final image, which is its own output.
        EXPECT_EQ(output, effectCalls[3].target);
        EXPECT_EQ(4, effectCalls[3].value);
        EXPECT_EQ(8, effectCalls[4].value);
        outputs.push_back(output);
        outputTextures.push_back(effectCalls[1].texture);
    }
    // The index starts at 0 and advances before it is used.
    EXPECT_EQ(module->GetPingPongTarget(1), outputs[0]) << "the first frame writes target 1";
    EXPECT_EQ(module->GetPingPongTarget(0), outputs[1]);
    EXPECT_EQ(outputs[0], outputs[2]);
    EXPECT_EQ(outputs[1], outputs[3]);
    for (TextureHandle texture : {outputTextures[0], outputTextures[1]}) {
        EXPECT_NE(0, texture);
        EXPECT_NE(scene, texture);
        EXPECT_EQ(kWidth, display->GetTextureWidth(texture));
    }
    EXPECT_NE(outputTextures[0], outputTextures[1]);
}

TEST_F(DeviceModuleTest, TwoEffectsChainThroughBothPingPongTargets)
{
    AddEffect(L"first.eff", "First", L"First");
    AddEffect(L"second.eff", "Second", L"Second");
    ASSERT_TRUE(module->ActivatePostEffect(L"first.eff", 0));
    ASSERT_TRUE(module->ActivatePostEffect(L"second.eff", 0));
    TextureHandle scene = module->GetSceneRenderTarget();
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        effectCalls.clear();
        module->RenderFrame(true);
        // Both effects render before either copies, because the final image exists only after the
        // last one has written it. Entries 0 to 2 belong to First's pass, 3 to 5 to Second's, then
        // two per effect for the copies.
        ASSERT_EQ((Log{"First:SetInputTarget", "First:SetOutputTarget", "First:Render",
                       "Second:SetInputTarget", "Second:SetOutputTarget", "Second:Render",
                       "First:CopyToTargets", "First:UpdateSourceCopies",
                       "Second:CopyToTargets", "Second:UpdateSourceCopies"}),
                  Sequence(effectCalls));
        EXPECT_EQ(scene, effectCalls[0].texture);
        RenderTargetDesc* firstOutput = effectCalls[1].target;
        RenderTargetDesc* secondOutput = effectCalls[4].target;
        EXPECT_EQ(firstOutput, effectCalls[3].target) << "the second reads the first's output";
        // Second reads First's output while drawing, so it needs the other target to write to.
        EXPECT_NE(firstOutput, secondOutput);
        EXPECT_NE(scene, effectCalls[1].texture);
        EXPECT_NE(scene, effectCalls[4].texture);
        // The second one's output is the final image, for both effects.
        EXPECT_EQ(secondOutput, effectCalls[6].target);
        EXPECT_EQ(secondOutput, effectCalls[8].target);
    }
}
