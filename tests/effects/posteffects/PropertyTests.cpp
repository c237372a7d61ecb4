// The ten effect properties without a device: what each hands its pass frame by frame over a
// clock that the test ticks, and what each reads from its element.
#include "tests/effects/posteffects/EffectTestSupport.h"

#include <cmath>
#include <cstdint>

#include "effects/posteffects/ConstantProperties.h"
#include "effects/posteffects/PerlinNoise.h"

using namespace effecttest;

namespace {

// Runs one pass against a clock that moves only when a frame helper ticks it. Frame and Values
// stop before the program and show what the properties handed over; PixelRegisterAfterFrame goes
// through Render and shows what arrived in the register.
class PropertyTest : public EffectLogicTest {
protected:
    // An effect of one pass whose children are `body`; the program "p.shp" is registered.
    void LoadPass(const std::string& body, const std::string& targets = "",
                  const std::string& constants = "")
    {
        // The program is entered on every load, but the pass gets it only if the body has a
        // BindShader element that names it.
        module.AddProgram(L"p.shp", &program);
        // Replaces the effect of an earlier LoadPass. Pointers to its pass, properties and targets
        // are dead from here on.
        effect = Load(OnePass(body, targets, constants));
        pass = effect ? effect->GetPass(0) : nullptr;
        // ASSERT_NE needs a function that returns void, so effect and pass are handed out as
        // members.
        ASSERT_NE(nullptr, pass);
    }

    // One frame after a tick of `ms`: the constants the properties handed the pass.
    std::vector<ShaderConstantParam> Frame(unsigned ms)
    {
        // The time runs on over several loads in one test and does not jump back.
        m_now += ms;
        harness::Tick(m_now, ms);
        pass->UpdateProperties();
        // Copied before EndDraw, which empties the pass's lists.
        std::vector<ShaderConstantParam> constants = pass->GetConstants();
        pass->EndDraw();
        return constants;
    }

    // The values of the frame's only constant.
    std::vector<float> Values(unsigned ms)
    {
        std::vector<ShaderConstantParam> constants = Frame(ms);
        // An empty result goes with the recorded failure, so callers check the size before they
        // index.
        if (constants.size() != 1) {
            ADD_FAILURE() << constants.size() << " constants in the frame";
            return {};
        }
        return constants[0].GetValues();
    }

    // One frame through the pass's Render (no display, so no draw): the pixel register after.
    Float4 PixelRegisterAfterFrame(unsigned ms, unsigned reg = 0)
    {
        m_now += ms;
        harness::Tick(m_now, ms);
        // Without a display the constants still reach the program. The program outlives the frame,
        // so a register that is not written again keeps its old value.
        pass->Render();
        Float4 value{-1, -1, -1, -1};
        EXPECT_TRUE(program.PixelRegister(reg, &value)) << "register " << reg << " not set";
        return value;
    }

    // Declared before effect and so destroyed after it, because the pass may still hold a pointer
    // to the program.
    ProgramStandIn program;
    std::unique_ptr<CPostEffect> effect;
    CPostEffectPass* pass = nullptr;

private:
    // The clock does not start at 0, so a property that took the absolute time for the step would
    // miss the expected values.
    unsigned m_now = 1000;
};

// Names a vector inside the test macros, where a bare braced list would not compile.
std::vector<float> Floats(std::initializer_list<float> values) { return values; }

} // namespace

// --- ShaderConstantDelta ----------------------------------------------------------------------

TEST_F(PropertyTest, DeltaRisesAndStopsAtItsMaximum)
{
    LoadPass("<D Type=\"ShaderConstantDelta\"/>");
    // By default the value rises from 0 to 1 at 1 per second, so 250 ms add 0.25. From the fifth
    // frame on it is held at the maximum. Quarters are exact in binary, so the values can be
    // compared for equality.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f};
    for (float value : expected)
        EXPECT_EQ(Floats({value}), Values(250));
}

// One set of attributes with the values expected at a fixed tick.
struct RampCase {
    const char* attributes;
    unsigned ms;                 // the tick of every frame
    std::vector<float> values;   // frame by frame
};

// A rising ramp moves fSpeedFactor per second, as a falling one does.
const RampCase kRisingRamps[] = {
    {"fSpeedFactor=\"3\"", 100, {0.3f, 0.6f, 0.9f, 1.0f, 1.0f}},
    {"fSpeedFactor=\"0.5\"", 250, {0.125f, 0.25f, 0.375f, 0.5f}},
    {"fSpeedFactor=\"4\" bReset=\"1\" fMin=\"0.2\" fMax=\"0.9\"", 50,
     {0.4f, 0.6f, 0.8f, 0.2f, 0.4f}},
};

TEST_F(PropertyTest, DeltaRisesAtItsSpeedFactor)
{
    for (const RampCase& c : kRisingRamps) {
        SCOPED_TRACE(c.attributes);
        LoadPass(std::string("<D Type=\"ShaderConstantDelta\" ") + c.attributes + "/>");
        for (size_t frame = 0; frame < c.values.size(); ++frame) {
            // The last ramp moves 4 * 0.05 = 0.2 a frame from fMin 0.2: 0.4, 0.6, 0.8, then 1.0,
            // which is past fMax 0.9 and so becomes 0.2 again. In the first ramp 0.9 + 0.3 is past
            // 1 and, without bReset, stops there.
            std::vector<float> values = Values(c.ms);
            ASSERT_EQ(1u, values.size());
            EXPECT_NEAR(c.values[frame], values[0], 1e-6) << "frame " << frame;
        }
    }
}

TEST_F(PropertyTest, DeltaWithResetRunsAsASawtooth)
{
    LoadPass("<D Type=\"ShaderConstantDelta\" bReset=\"1\"/>");
    // The maximum itself is still shown, since only a value past it wraps. The step to 1.25 gives
    // exactly 0; the excess of 0.25 is dropped, not carried over.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 0.0f, 0.25f};
    for (float value : expected)
        EXPECT_EQ(Floats({value}), Values(250));
}

TEST_F(PropertyTest, DeltaFallsFromItsMaximumAndStopsAtItsMinimum)
{
    LoadPass("<D Type=\"ShaderConstantDelta\" bIncr=\"0\" fSpeedFactor=\"2\" fMin=\"0.1\"/>");
    // A falling value starts at fMax, here 1 by default, and loses 2 * 0.1 = 0.2 a frame. The
    // fifth step would reach 0.0 and is held at fMin 0.1.
    const float expected[] = {0.8f, 0.6f, 0.4f, 0.2f, 0.1f, 0.1f};
    for (float value : expected) {
        std::vector<float> values = Values(100);
        ASSERT_EQ(1u, values.size());
        EXPECT_NEAR(value, values[0], 1e-6);
    }
    // Falling with bReset wraps to the maximum.
    LoadPass("<D Type=\"ShaderConstantDelta\" bIncr=\"0\" bReset=\"1\" fMax=\"0.5\"/>");
    EXPECT_EQ(Floats({0.25f}), Values(250));
    // 0 equals the minimum and is shown; the next step to -0.25 is below it and gives fMax.
    EXPECT_EQ(Floats({0.0f}), Values(250));
    EXPECT_EQ(Floats({0.5f}), Values(250));
}

TEST_F(PropertyTest, DeltaStartsOverAtEveryReset)
{
    LoadPass("<D Type=\"ShaderConstantDelta\" fMin=\"0.5\" fMax=\"2\"/>");
    EXPECT_EQ(Floats({0.75f}), Values(250));
    EXPECT_EQ(Floats({1.0f}), Values(250));
    // The value goes back to fMin 0.5, so the next frame gives 0.5 + 0.25 once more.
    pass->ResetProperties();
    EXPECT_EQ(Floats({0.75f}), Values(250));
}

// Values of Constant come first in the first frame only; from then on the register holds the
// computed value alone.
TEST_F(PropertyTest, ComputedValuesFollowTheLoadedOnesInTheFirstFrameOnly)
{
    LoadPass("<B Type=\"BindShader\" ShaderPath=\"p.shp\"/>"
             "<D Type=\"ShaderConstantDelta\" Usage=\"1\" RegStartIndex=\"3\" Constant=\"5,6\"/>");
    // The first frame's list is 5, 6, 0.25, and the register's fourth component is filled with
    // zero. The loaded values are then dropped, so in the next frame 0.5 moves to the first
    // component and the rest are zeros.
    EXPECT_EQ((Float4{5, 6, 0.25f, 0}), PixelRegisterAfterFrame(250, 3));
    EXPECT_EQ((Float4{0.5f, 0, 0, 0}), PixelRegisterAfterFrame(250, 3));
    EXPECT_EQ((Float4{0.75f, 0, 0, 0}), PixelRegisterAfterFrame(250, 3));
}

// --- the clock classes --------------------------------------------------------------------------

TEST_F(PropertyTest, TimeRunsAtItsFactor)
{
    LoadPass("<T Type=\"ShaderConstantTime\" Factor=\"0.5\"/>");
    std::vector<float> values;
    // The time adds up over the frames, 10 * 0.1 * 0.5 = 0.5, and the last frame's value is the
    // one compared. A tenth is not exact in binary, hence the tolerance.
    for (int tick = 0; tick < 10; ++tick)
        values = Values(100);
    ASSERT_EQ(1u, values.size());
    EXPECT_NEAR(0.5f, values[0], 1e-6);

    // Without Factor the time runs at one second per second.
    LoadPass("<T Type=\"ShaderConstantTime\"/>");
    for (int tick = 0; tick < 4; ++tick)
        values = Values(250);
    ASSERT_EQ(1u, values.size());
    EXPECT_EQ(1.0f, values[0]);
    // Reset takes the time back to 0, so one tick of 250 ms gives 0.25 and not 1.25.
    pass->ResetProperties();
    EXPECT_EQ(Floats({0.25f}), Values(250));
}

TEST_F(PropertyTest, SinTimeGivesTheSineOfItsTime)
{
    LoadPass("<S Type=\"ShaderConstantSinTime\" Factor=\"2\"/>");
    // Each tick adds 0.25 * 2 = 0.5 to the time, and the sine is taken of that scaled time in
    // radians.
    const double times[] = {0.5, 1.0, 1.5, 2.0};
    for (double time : times) {
        std::vector<float> values = Values(250);
        ASSERT_EQ(1u, values.size());
        EXPECT_NEAR(std::sin(time), values[0], 1e-6) << time;
    }
    pass->ResetProperties();
    // A tick of 0 ms shows the start value itself, the sine of 0.
    std::vector<float> values = Values(0);
    ASSERT_EQ(1u, values.size());
    EXPECT_EQ(0.0f, values[0]);
}

TEST_F(PropertyTest, WithoutASchedulerTimedValuesStayAtTheirStart)
{
    // The scheduler is missing during the load only. The frames below tick with it back in place,
    // and still the values stand: a timed property that was loaded without a scheduler does not
    // join the clock later.
    harness::SetScheduleSystemAvailable(false);
    LoadPass("<D Type=\"ShaderConstantDelta\"/><T Type=\"ShaderConstantTime\"/>"
             "<P Type=\"ShaderConstantPerlin\" Factor=\"65536\"/>");
    harness::SetScheduleSystemAvailable(true);
    for (int frame = 0; frame < 3; ++frame) {
        std::vector<ShaderConstantParam> constants = Frame(500);
        // The constants come in the order of the elements: delta, time, noise. The noise gives
        // three values, one for each of its phases.
        ASSERT_EQ(3u, constants.size());
        EXPECT_EQ(Floats({0.0f}), constants[0].GetValues());
        EXPECT_EQ(Floats({0.0f}), constants[1].GetValues());
        const float n0 = CPerlinNoise::Noise(0);
        EXPECT_EQ(Floats({n0, n0, n0}), constants[2].GetValues());
    }
}

// --- ShaderConstantPerlin ---------------------------------------------------------------------

TEST_F(PropertyTest, PerlinWithoutFactorHoldsTheNoiseAtZero)
{
    LoadPass("<B Type=\"BindShader\" ShaderPath=\"p.shp\"/>"
             "<P Type=\"ShaderConstantPerlin\" Usage=\"1\"/>");
    for (int frame = 0; frame < 3; ++frame) {
        Float4 value = PixelRegisterAfterFrame(500);
        // Without Factor the phases stay at 0 however far the clock moves, so all three components
        // are the noise at 0. The fourth has no phase and is filled with zero.
        EXPECT_NEAR(0.1791688f, value[0], 1e-6);
        EXPECT_EQ(value[0], value[1]);
        EXPECT_EQ(value[0], value[2]);
        EXPECT_EQ(0.0f, value[3]);
    }
}

TEST_F(PropertyTest, PerlinPhasesAdvanceByFactorPerSecond)
{
    LoadPass("<P Type=\"ShaderConstantPerlin\" Factor=\"65536\"/>");
    // The lattice values at 1 and 2. Phases count in units of 1/65536 of a lattice step, so Factor
    // 65536 moves one step per second.
    const float v1 = 0.43625176f, v2 = 0.7297436f;
    EXPECT_EQ(Floats({v1, v1, v1}), Values(1000)) << "one lattice step in one second";
    EXPECT_EQ(Floats({v2, v2, v2}), Values(1000));
    std::vector<float> half = Values(500);
    ASSERT_EQ(3u, half.size());
    // Half a second adds 32768, which puts the phases halfway between the lattice points 2 and 3.
    EXPECT_NEAR(CPerlinNoise::Noise(2 * 65536 + 32768), half[0], 1e-7);
    pass->ResetProperties();
    // Reset puts the phases back to 0, so one second leads to lattice point 1 again and not to 3.
    EXPECT_EQ(Floats({v1, v1, v1}), Values(1000));

    // A step below one is truncated to 0: the phases never move.
    LoadPass("<P Type=\"ShaderConstantPerlin\" Factor=\"0.5\"/>");
    const float v0 = 0.17916882f;
    EXPECT_EQ(Floats({v0, v0, v0}), Values(1000));
}

// dt x Factor is truncated toward zero: neither rounded nor floored.
TEST_F(PropertyTest, APerlinStepIsTruncatedTowardZero)
{
    const struct {
        const char* factor;
        // -100.9 tells truncation from the alternatives: rounding and flooring would both give
        // -101.
        int phase;
    } cases[] = {{"100.9", 100}, {"-100.9", -100}, {"65536.75", 65536}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        LoadPass(std::string("<P Type=\"ShaderConstantPerlin\" Factor=\"") + c.factor + "\"/>");
        // The noise value would not show a phase that is off by one clearly enough, so the test
        // reads the phases from the property itself.
        auto* perlin = dynamic_cast<ShaderConstantPerlinProperty*>(pass->GetProperties()[0]);
        ASSERT_NE(nullptr, perlin);
        Values(1000);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.phase, perlin->GetPhase(i)) << i;
        Values(500);
        // The half second is truncated on its own: 100.9 * 0.5 = 50.45 adds 50 and gives 150, and
        // 65536.75 * 0.5 = 32768.375 adds 32768. The fraction lost in the frame before is not made
        // up for.
        EXPECT_EQ(c.phase + static_cast<int>(c.phase / 2), perlin->GetPhase(0));
    }
}

TEST_F(PropertyTest, APerlinPhasePast2To31ContinuesOnTheNegativeLattice)
{
    LoadPass("<P Type=\"ShaderConstantPerlin\" Factor=\"131072\"/>");
    auto* perlin = dynamic_cast<ShaderConstantPerlinProperty*>(pass->GetProperties()[0]);
    ASSERT_NE(nullptr, perlin);
    // 0x7FFF0000 is lattice point 32767. One second at Factor 131072 adds two steps, and the sum
    // 0x80010000 read as a signed int is -2147418112, that is -32767 * 65536.
    perlin->SetPhases(0x7FFF0000);
    std::vector<float> values = Values(1000);
    EXPECT_EQ(-2147418112, perlin->GetPhase(0));
    const float expected = 0.66104424f;  // the lattice value at -32767
    EXPECT_EQ(Floats({expected, expected, expected}), values);

    // Steps beyond the int range wrap as well instead of being undefined.
    LoadPass("<P Type=\"ShaderConstantPerlin\" Factor=\"4294967296\"/>");
    perlin = dynamic_cast<ShaderConstantPerlinProperty*>(pass->GetProperties()[0]);
    ASSERT_NE(nullptr, perlin);
    // The step is 1.5 * 4294967296 = 6442450944. Less 2^32 that leaves 2147483648, whose bits are
    // those of INT32_MIN.
    Values(1500);
    EXPECT_EQ(INT32_MIN, perlin->GetPhase(0)) << "1.5 x 2^32 modulo 2^32";
}

// --- ShaderConstant and ShaderConstantRef -----------------------------------------------------

TEST_F(PropertyTest, ShaderConstantSubmitsItsValuesEveryFrame)
{
    LoadPass("<C Type=\"ShaderConstant\" Constant=\"1,2,3\" RegStartIndex=\"4\"/>"
             "<V Type=\"ShaderConstant\" Usage=\"1\" Constant=\"9\"/><E Type=\"ShaderConstant\"/>");
    for (int frame = 0; frame < 2; ++frame) {
        std::vector<ShaderConstantParam> constants = Frame(100);
        // The element without Constant submits a constant too, with an empty list, which the
        // program receives as four zeros. Unlike the computed properties, this one keeps its
        // loaded values after the first frame.
        ASSERT_EQ(3u, constants.size());
        EXPECT_EQ(0, constants[0].GetUsage()) << "without Usage a vertex-shader register";
        EXPECT_EQ(4, constants[0].GetRegStartIndex());
        EXPECT_EQ(Floats({1, 2, 3}), constants[0].GetValues());
        EXPECT_EQ(1, constants[1].GetUsage());
        EXPECT_EQ(0, constants[1].GetRegStartIndex());
        EXPECT_EQ(Floats({9}), constants[1].GetValues());
        EXPECT_TRUE(constants[2].GetValues().empty());
    }
}

TEST_F(PropertyTest, RefSeesTheGlobalConstantFromTheNextFrameOn)
{
    LoadPass("<B Type=\"BindShader\" ShaderPath=\"p.shp\"/>"
             "<R Type=\"ShaderConstantRef\" Name=\"Tint\" Usage=\"1\" RegStartIndex=\"2\""
             " Constant=\"9,9\"/>",
             "", "<Constant Name=\"Tint\" Value=\"1,2,3,4\"/>");
    // The register takes the four values of the global constant; the element's own 9,9 does not
    // show even in the first frame.
    EXPECT_EQ((Float4{1, 2, 3, 4}), PixelRegisterAfterFrame(16, 2));
    const float steer[4] = {0.5f, 0.25f, 0.125f, 1.0f};
    effect->SetGlobalConstant(L"Tint", steer);
    EXPECT_EQ((Float4{0.5f, 0.25f, 0.125f, 1.0f}), PixelRegisterAfterFrame(16, 2));
    // The new value stays in force without being set again, as the reference reads the global
    // constant in every frame.
    EXPECT_EQ((Float4{0.5f, 0.25f, 0.125f, 1.0f}), PixelRegisterAfterFrame(16, 2));
}

TEST_F(PropertyTest, RefToNothingCarriesItsLoadedValuesOnce)
{
    // Either the element gives no name, or it gives one that is not among the global constants.
    // Tint exists in both cases, so the look-up fails on the name and not on an empty table.
    const char* elements[] = {
        "<R Type=\"ShaderConstantRef\" Usage=\"1\" Constant=\"9,8\"/>",
        "<R Type=\"ShaderConstantRef\" Name=\"Missing\" Usage=\"1\" Constant=\"9,8\"/>",
    };
    for (const char* element : elements) {
        SCOPED_TRACE(element);
        LoadPass(std::string("<B Type=\"BindShader\" ShaderPath=\"p.shp\"/>") + element, "",
                 "<Constant Name=\"Tint\" Value=\"1,2,3,4\"/>");
        EXPECT_EQ((Float4{9, 8, 0, 0}), PixelRegisterAfterFrame(16));
        // The loaded values are dropped after the first frame, and the empty list that follows
        // overwrites the register with zeros, so 9,8 does not linger in the program.
        EXPECT_EQ((Float4{0, 0, 0, 0}), PixelRegisterAfterFrame(16));
    }
}

// --- BindShader, SetEffect, SetRenderTarget, BindTexture ---------------------------------------

TEST_F(PropertyTest, BindShaderFindsTheProgramByFileNameEveryFrame)
{
    LoadPass("<B Type=\"BindShader\" ShaderPath=\"P.SHP\"/>");
    // The program was added as p.shp, so the look-up does not depend on case.
    Frame(16);
    EXPECT_EQ(&program, pass->GetProgram());
    // The pass already holds the program here; the next frame has to look it up again and replace
    // the pointer with null.
    module.programs.clear();
    Frame(16);
    EXPECT_EQ(nullptr, pass->GetProgram()) << "a program that is gone is not kept";

    // LoadPass has entered p.shp again, so this look-up fails on the name and not on an empty
    // table.
    LoadPass("<B Type=\"BindShader\" ShaderPath=\"other.shp\"/>");
    Frame(16);
    EXPECT_EQ(nullptr, pass->GetProgram());
    LoadPass("<B Type=\"BindShader\"/>");
    Frame(16);
    EXPECT_EQ(nullptr, pass->GetProgram());
}

TEST_F(PropertyTest, SetEffectGivesThePassItsBlend)
{
    LoadPass("<S Type=\"SetEffect\" Effect=\"115\"/>");
    EXPECT_EQ(0x71, pass->GetBlend()) << "set by the frame, not by the load";
    Frame(16);
    EXPECT_EQ(115, pass->GetBlend());
    LoadPass("<S Type=\"SetEffect\"/>");
    Frame(16);
    // An element without Effect sets 0; it does not leave the pass its starting blend.
    EXPECT_EQ(0, pass->GetBlend());
}

TEST_F(PropertyTest, SetRenderTargetChoosesTheOutputOrKeepsTheLastOne)
{
    LoadPass("<O Type=\"SetRenderTarget\" Tex=\"Half\"/>", "<RenderTarget Name=\"Half\"/>");
    Frame(16);
    // The pass points at the effect's own target description, not at a copy.
    EXPECT_EQ(effect->FindRenderTarget(L"Half"), pass->GetOutputTarget());

    // This name stands for the output target that the effect was given and needs no entry among
    // its render targets.
    LoadPass("<O Type=\"SetRenderTarget\" Tex=\"*OutputTarget\"/>");
    RenderTargetDesc output;
    effect->SetOutputTarget(&output);
    Frame(16);
    EXPECT_EQ(&output, pass->GetOutputTarget());

    LoadPass("<O Type=\"SetRenderTarget\" Tex=\"Missing\"/>");
    RenderTargetDesc earlier;
    // Set by hand, so that the frame has something to keep when the name is not found.
    pass->SetOutputTarget(&earlier);
    Frame(16);
    EXPECT_EQ(&earlier, pass->GetOutputTarget());
}

TEST_F(PropertyTest, BindTextureTakesTargetsInDocumentOrder)
{
    LoadPass("<T Type=\"BindTexture\" Tex=\"B\"/><T Type=\"BindTexture\" Tex=\"Missing\"/>"
             "<T Type=\"BindTexture\" Tex=\"*InputTarget\"/><T Type=\"BindTexture\" Tex=\"A\"/>",
             "<RenderTarget Name=\"A\"/><RenderTarget Name=\"B\"/>");
    effect->FindRenderTarget(L"A")->Texture = 11;
    effect->FindRenderTarget(L"B")->Texture = 12;
    RenderTargetDesc input;
    input.Texture = 7;
    effect->SetInputTarget(&input);
    pass->UpdateProperties();
    // The order is that of the elements, not of the targets. The missing name leaves no gap, so
    // the textures after it move up one place.
    EXPECT_EQ((std::vector<TextureHandle>{12, 7, 11}), pass->GetTextures());
    pass->EndDraw();
    EXPECT_TRUE(pass->GetTextures().empty());

    // The handle is read every frame.
    input.Texture = 8;
    effect->SetInputTarget(nullptr);
    pass->UpdateProperties();
    // Without an input target its element adds nothing, just as an unknown name does.
    EXPECT_EQ((std::vector<TextureHandle>{12, 11}), pass->GetTextures());
    pass->EndDraw();
}

TEST_F(PropertyTest, BindTextureFromTheHostsResources)
{
    // The fixture leaves this slot empty, so a test that needs host resources fills it.
    harness::SetGameModule(41, harness::ResourceModule());
    harness::AddResource(L"noise.dds", RESOURCE_TYPE_TEXTURE, 21);
    // This resource exists but has a type other than texture.
    harness::AddResource(L"sound.wav", 2, 33);
    LoadPass("<T Type=\"BindTexture\" Tex=\"noise.dds\" bFile=\"1\"/>"
             "<T Type=\"BindTexture\" Tex=\"sound.wav\" bFile=\"1\"/>"
             "<T Type=\"BindTexture\" Tex=\"missing.dds\" bFile=\"1\"/>"
             "<T Type=\"BindTexture\" Tex=\"noise.dds\" bFile=\"7\"/>");
    for (int frame = 0; frame < 2; ++frame) {
        pass->UpdateProperties();
        // The resource that is no texture adds nothing, not the last frame's handle.
        EXPECT_EQ((std::vector<TextureHandle>{21, 21}), pass->GetTextures()) << frame;
        pass->EndDraw();
    }
    // The names are looked up anew in each frame, four per frame in the order of the elements;
    // bFile 7 counts as a file just as 1 does.
    harness::ResourceCalls calls = harness::ResourceModuleCalls();
    EXPECT_EQ((std::vector<std::wstring>{L"noise.dds", L"sound.wav", L"missing.dds", L"noise.dds",
                                         L"noise.dds", L"sound.wav", L"missing.dds",
                                         L"noise.dds"}),
              calls.lookUps);
    EXPECT_EQ(0, calls.nonZeroRequests);
    // Two elements find the texture in each of two frames, which makes four uses. The sound and
    // the missing file begin none.
    EXPECT_EQ(4, calls.usesBegun) << "the texture's look-up is paired, once per frame each";
    EXPECT_EQ(4, calls.usesEnded);
    EXPECT_EQ(0, calls.usesOpen);
    EXPECT_EQ(0, calls.badUses);

    // Without the resource module no texture is added.
    harness::SetGameModule(41, nullptr);
    pass->UpdateProperties();
    EXPECT_TRUE(pass->GetTextures().empty());
    pass->EndDraw();
}

TEST_F(PropertyTest, ATargetNamedLikeAResourceIsNotAResource)
{
    harness::SetGameModule(41, harness::ResourceModule());
    harness::AddResource(L"A", RESOURCE_TYPE_TEXTURE, 21);
    // A missing bFile and bFile 0 both mean a render target of the effect, even though a resource
    // has the same name.
    LoadPass("<T Type=\"BindTexture\" Tex=\"A\"/><T Type=\"BindTexture\" Tex=\"A\" bFile=\"0\"/>",
             "<RenderTarget Name=\"A\"/>");
    effect->FindRenderTarget(L"A")->Texture = 5;
    pass->UpdateProperties();
    EXPECT_EQ((std::vector<TextureHandle>{5, 5}), pass->GetTextures());
    pass->EndDraw();
    // The resource module is not even asked.
    EXPECT_TRUE(harness::ResourceModuleCalls().lookUps.empty());
}

// Attributes that are present but no numbers read 0, as in the targets of the effect.
TEST_F(PropertyTest, PresentAttributesThatAreNoNumbersReadZero)
{
    LoadPass("<T Type=\"ShaderConstantTime\" Factor=\"fast\"/>"
             "<D Type=\"ShaderConstantDelta\" bIncr=\"yes\" fMax=\"top\"/>"
             "<C Type=\"ShaderConstant\" Usage=\"pixel\" RegStartIndex=\"r3\"/>");
    // A missing Factor means 1 and a missing bIncr means rising, but text that is no number reads
    // 0: the time stands still, and the delta falls from 0 and is held at its minimum 0.
    std::vector<ShaderConstantParam> constants = Frame(500);
    ASSERT_EQ(3u, constants.size());
    EXPECT_EQ(Floats({0.0f}), constants[0].GetValues()) << "Factor 0: the time stands";
    EXPECT_EQ(Floats({0.0f}), constants[1].GetValues()) << "falling from fMax 0, stopped at 0";
    // The word pixel also reads 0 and so selects the vertex shader.
    EXPECT_EQ(0, constants[2].GetUsage());
    EXPECT_EQ(0, constants[2].GetRegStartIndex());
}
