// Passes without a device: the screen quad and texture rectangles, the constant registers that
// reach the program, the properties a pass builds from its element and the frame's end.
#include "tests/effects/posteffects/EffectTestSupport.h"

#include "effects/IEffectProperty.h"
#include "effects/posteffects/EffectPropertyFactory.h"

using namespace effecttest;

TEST(PassGeometryTest, TheQuadOfAnOutputCoveringTheScreen)
{
    const float viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    float quad[8];
    CPostEffectPass::ComputeQuad(800.0f, 600.0f, viewport, quad);
    // The corners are x, y pairs from the top left clockwise. Each is moved one unit left and one
    // down: x runs from 0 * 800 - 1 = -1 to 1 * 800 - 1 = 799, y from 0 * 600 + 1 = 1 to 1 * 600 +
    // 1 = 601.
    const float expected[8] = {-1, 1, 799, 1, 799, 601, -1, 601};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], quad[i]) << i;

    // The same shift in texture fractions is one texel: 1/400 = 0.0025 to the left and 1/300 down,
    // so the rectangle leaves the range 0 to 1 at the left and at the bottom.
    TextureRect rect = CPostEffectPass::ComputeTextureRect(400.0f, 300.0f, viewport);
    EXPECT_FLOAT_EQ(-0.0025f, rect.left);
    EXPECT_FLOAT_EQ(1.0f / 300.0f, rect.top);
    EXPECT_FLOAT_EQ(0.9975f, rect.right);
    EXPECT_FLOAT_EQ(1.0f + 1.0f / 300.0f, rect.bottom);
}

TEST(PassGeometryTest, AViewportSelectsTheSameFractionOfScreenAndTexture)
{
    const float viewport[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    float quad[8];
    CPostEffectPass::ComputeQuad(200.0f, 100.0f, viewport, quad);
    // The viewport holds left, top, right and bottom as fractions: 0.25 * 200 - 1 = 49, 0.5 * 100
    // + 1 = 51, 0.75 * 200 - 1 = 149 and 1 * 100 + 1 = 101.
    const float expected[8] = {49, 51, 149, 51, 149, 101, 49, 101};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], quad[i]) << i;
    // One texel is 1/100 across and 1/50 down, which gives 0.25 - 0.01 = 0.24 and 0.5 + 0.02 =
    // 0.52.
    TextureRect rect = CPostEffectPass::ComputeTextureRect(100.0f, 50.0f, viewport);
    EXPECT_FLOAT_EQ(0.24f, rect.left);
    EXPECT_FLOAT_EQ(0.52f, rect.top);
    EXPECT_FLOAT_EQ(0.74f, rect.right);
    EXPECT_FLOAT_EQ(1.02f, rect.bottom);
}

TEST(PassGeometryTest, ATextureWithoutASizeGetsAnEmptyRectangle)
{
    const float viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // A texel is one over the size, so a zero side would divide by zero. One bad side, zero or
    // negative, is enough to empty the whole rectangle.
    const float sizes[][2] = {{0, 0}, {0, 64}, {64, 0}, {-1, 64}};
    for (const auto& size : sizes) {
        TextureRect rect = CPostEffectPass::ComputeTextureRect(size[0], size[1], viewport);
        EXPECT_EQ(0.0f, rect.left);
        EXPECT_EQ(0.0f, rect.top);
        EXPECT_EQ(0.0f, rect.right);
        EXPECT_EQ(0.0f, rect.bottom);
    }
}

namespace {

struct UsageCase {
    int usage;
    bool vertex;
    bool pixel;
};

// Usage 0 goes to the vertex shader and 1 to the pixel shader; the other values, negative ones
// included, reach neither.
const UsageCase kUsages[] = {{0, true, false}, {1, false, true}, {2, false, false},
                             {3, false, false}, {-1, false, false}};

} // namespace

TEST(ShaderConstantParamTest, UsageChoosesTheShaderThatReceivesTheRegister)
{
    for (const UsageCase& c : kUsages) {
        SCOPED_TRACE(c.usage);
        // A new program for each case keeps registers of the case before out of the count.
        ProgramStandIn program;
        ShaderConstantParam param;
        param.SetUsage(c.usage);
        param.SetRegStartIndex(5);
        param.SetValues(std::vector<float>{1, 2, 3, 4});
        param.Apply(&program);
        // Both look-ups below may share this variable, because one that does not find the register
        // leaves it alone.
        Float4 value{};
        EXPECT_EQ(c.vertex, program.VertexRegister(5, &value));
        EXPECT_EQ(c.pixel, program.PixelRegister(5, &value));
        if (c.vertex || c.pixel) {
            EXPECT_EQ((Float4{1, 2, 3, 4}), value);
        }
        // The count also catches a write to some register other than 5.
        EXPECT_EQ(c.vertex || c.pixel ? 1u : 0u, program.SetRegisters());
    }
}

TEST(ShaderConstantParamTest, TheRegisterTakesTheFirstFourValuesAndZerosForTheRest)
{
    const struct {
        std::vector<float> values;
        Float4 expected;
    } cases[] = {
        {{}, {0, 0, 0, 0}},
        {{7}, {7, 0, 0, 0}},
        {{1, 2}, {1, 2, 0, 0}},
        {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        ProgramStandIn program;
        ShaderConstantParam param;
        param.SetUsage(1);
        param.SetValues(c.values);
        param.Apply(&program);
        Float4 value{};
        // An empty list still sets the register, to four zeros, so the register has to be found in
        // the first case too.
        ASSERT_TRUE(program.PixelRegister(0, &value)) << c.values.size();
        EXPECT_EQ(c.expected, value) << c.values.size();
    }
}

TEST(ShaderConstantParamTest, NothingReachesAMissingProgramEntryOrRegister)
{
    ShaderConstantParam param;
    param.SetUsage(0);
    param.AddValue(1.0f);
    // There is nothing to check after this call; the test goes on if a null program is ignored.
    param.Apply(nullptr);

    ProgramStandIn withoutConstants(false);
    param.Apply(&withoutConstants);
    EXPECT_EQ(0u, withoutConstants.SetRegisters());

    ProgramStandIn program;
    // 32 and -1 are the nearest values outside the range 0 to 31.
    param.SetRegStartIndex(32);
    param.Apply(&program);
    param.SetRegStartIndex(-1);
    param.Apply(&program);
    EXPECT_EQ(0u, program.SetRegisters()) << "registers past 31 are refused";
    // The last valid register is written with the same parameter, which shows that the bound
    // caused the refusals before and not the parameter itself.
    param.SetRegStartIndex(31);
    param.Apply(&program);
    EXPECT_EQ(1u, program.SetRegisters());
}

// A program of the host's own that hands out no entries at all.
class EntrylessProgram : public IShaderPath {
public:
    bool IsValid() override { return true; }
    ShaderEntry* GetVertexEntry() override { return nullptr; }
    ShaderEntry* GetPixelEntry() override { return nullptr; }
    bool Equals(IShaderPath* other) override { return other == this; }
};

TEST(ShaderConstantParamTest, AProgramWithoutEntriesTakesNothing)
{
    EntrylessProgram program;
    // Both usages are tried because each shader's entry comes from its own getter, and either one
    // is null here. Returning from Apply is the whole expectation.
    for (int usage : {0, 1}) {
        ShaderConstantParam param;
        param.SetUsage(usage);
        param.AddValue(1.0f);
        param.Apply(&program);
    }
}

TEST(ShaderConstantParamTest, StartsAsARegisterZeroOfNoShader)
{
    ShaderConstantParam param;
    EXPECT_EQ(0, param.GetRegStartIndex());
    EXPECT_EQ(ShaderConstantParam::eNoShader, param.GetUsage());
    EXPECT_TRUE(param.GetValues().empty());
    const float four[4] = {1, 2, 3, 4};
    param.AddValue(9);
    // SetValues replaces the list: the 9 added before is gone.
    param.SetValues(four);
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4}), param.GetValues());
    ShaderConstantParam copy = param;
    param.ClearValues();
    EXPECT_EQ(4u, copy.GetValues().size()) << "a copy has its own values";
}

namespace {

// A property of the tests' own, entered in the factory as "TestProbe": it logs its calls and,
// every frame, hands the pass the texture and the constant of its attributes.
std::vector<std::string>* g_probeLog = nullptr;

// The factory creates properties without arguments, so a probe takes its settings from attributes
// and finds the log through the global pointer.
class ProbeProperty : public IEffectProperty {
public:
    void Update() override
    {
        Note("Update");
        if (m_pPass) {
            m_pPass->AddTexture(m_texture);
            ShaderConstantParam param;
            param.SetUsage(1);
            param.SetRegStartIndex(m_register);
            // The texture number doubles as the constant's value, so a register shows which probe
            // wrote it last.
            param.AddValue(static_cast<float>(m_texture));
            m_pPass->AddConstant(param);
        }
    }
    void AfterDraw() override { Note("AfterDraw"); }
    void Load(const TiXmlElement* element) override
    {
        // A missing Texture or Register leaves 0, so probes without a Register all write register
        // 0.
        element->Attribute("Texture", &m_texture);
        element->Attribute("Register", &m_register);
        // A missing attribute gives a null pointer, from which a std::string must not be built.
        m_name = element->Attribute("Name") ? element->Attribute("Name") : "";
        Note("Load");
    }
    void Reset() override { Note("Reset"); }

private:
    void Note(const char* what)
    {
        if (g_probeLog)
            g_probeLog->push_back(m_name + ":" + what);
    }

    int m_texture = 0;
    int m_register = 0;
    std::string m_name;
};

class PassTest : public EffectLogicTest {
protected:
    void SetUp() override
    {
        EffectLogicTest::SetUp();
        // Registering again for every test replaces the entry with the same class. The entry stays
        // in the registry after the fixture is gone.
        EffectPropertyFactory::Register(L"TestProbe", &CreateEffectProperty<ProbeProperty>);
        g_probeLog = &log;
    }
    void TearDown() override
    {
        // Cleared while log is still alive: the registration outlasts this fixture, and a probe
        // that ran later would otherwise write into a dead vector.
        g_probeLog = nullptr;
        EffectLogicTest::TearDown();
    }

    std::vector<std::string> log;
};

} // namespace

TEST_F(PassTest, PropertiesComeFromEveryChildWhoseTypeIsRegistered)
{
    std::unique_ptr<CPostEffect> effect = Load(OnePass(
        "<A Type=\"TestProbe\" Name=\"a\"/><B Type=\"testprobe\" Name=\"lower\"/>"
        "<C Name=\"untyped\"/><D Type=\"TestProbe\" Name=\"d\"/><!-- note -->"
        "<E Type=\"TestProbeX\" Name=\"x\"/>"));
    ASSERT_NE(nullptr, effect);
    EXPECT_EQ(2u, effect->GetPass(0)->GetProperties().size());
    // Only a and d match the registered name exactly. The wrong case, the missing type, the XML
    // comment and the longer name are passed over without ending the walk, for d comes after two
    // of them.
    EXPECT_EQ((std::vector<std::string>{"a:Load", "d:Load"}), log);
}

TEST_F(PassTest, APassStartsWithTheBlendThatDrawsTheTextureAlone)
{
    // Built on its own, the pass has no effect as owner, so nothing has filled in a program, a
    // target or a list.
    CPostEffectPass pass;
    EXPECT_EQ(0x71, pass.GetBlend());
    EXPECT_EQ(nullptr, pass.GetProgram());
    EXPECT_EQ(nullptr, pass.GetOwner());
    EXPECT_EQ(nullptr, pass.GetOutputTarget());
    EXPECT_TRUE(pass.GetTextures().empty());
    EXPECT_TRUE(pass.GetConstants().empty());
}

// Without an output target nothing can be drawn, yet the frame ends: what the properties
// handed the pass does not pile up from frame to frame.
TEST_F(PassTest, AFrameWithoutOutputStillEnds)
{
    std::unique_ptr<CPostEffect> effect = Load(OnePass(
        "<A Type=\"TestProbe\" Name=\"a\" Texture=\"3\"/><B Type=\"TestProbe\" Name=\"b\"/>"));
    ASSERT_NE(nullptr, effect);
    ProgramStandIn program;
    CPostEffectPass* pass = effect->GetPass(0);
    // The program is set by hand, as the pass has no BindShader element.
    pass->SetProgram(&program);
    // Drops the Load entries, so that the log holds the frames alone.
    log.clear();
    for (int frame = 0; frame < 3; ++frame) {
        effect->Render();
        EXPECT_TRUE(pass->GetTextures().empty()) << frame;
        EXPECT_TRUE(pass->GetConstants().empty()) << frame;
    }
    // In each frame all properties are updated before the first AfterDraw.
    EXPECT_EQ((std::vector<std::string>{"a:Update", "b:Update", "a:AfterDraw", "b:AfterDraw",
                                        "a:Update", "b:Update", "a:AfterDraw", "b:AfterDraw",
                                        "a:Update", "b:Update", "a:AfterDraw", "b:AfterDraw"}),
              log);
    // The constants still reached the program before the frame ended.
    Float4 value{};
    // Both probes use register 0: a hands over 3, then b hands over 0, so 0 is left.
    ASSERT_TRUE(program.PixelRegister(0, &value));
    EXPECT_EQ(0.0f, value[0]) << "b, the later of the two, wrote register 0 last";
}

TEST_F(PassTest, AFrameWithoutThisModuleDrawsNothingAndEnds)
{
    harness::SetGameModule(kVelumbraModuleNumber, nullptr);
    // The module manager is gone as well as the module, so the look-up fails at its first step.
    harness::SetGameModuleManagerAvailable(false);
    std::unique_ptr<CPostEffect> effect = Load(OnePass("<A Type=\"TestProbe\" Name=\"a\"/>"));
    ASSERT_NE(nullptr, effect);
    RenderTargetDesc output;
    // With an output target set, it is the missing module that keeps the pass from drawing, not a
    // missing target.
    effect->GetPass(0)->SetOutputTarget(&output);
    log.clear();
    effect->Render();
    // The fixture's TearDown does not switch the manager back on, so the test has to.
    harness::SetGameModuleManagerAvailable(true);
    EXPECT_EQ((std::vector<std::string>{"a:Update", "a:AfterDraw"}), log);
    EXPECT_TRUE(effect->GetPass(0)->GetTextures().empty());
}

TEST_F(PassTest, AFrameWithoutADisplayDrawsNothingAndEnds)
{
    std::unique_ptr<CPostEffect> effect = Load(OnePass("<A Type=\"TestProbe\" Name=\"a\"/>"));
    ASSERT_NE(nullptr, effect);
    // Makes sure of the case under test: the module is found, but it has no display.
    ASSERT_EQ(nullptr, module.GetDisplay());
    RenderTargetDesc output;
    effect->GetPass(0)->SetOutputTarget(&output);
    log.clear();
    effect->Render();
    EXPECT_EQ((std::vector<std::string>{"a:Update", "a:AfterDraw"}), log);
    EXPECT_TRUE(effect->GetPass(0)->GetTextures().empty());
    EXPECT_TRUE(effect->GetPass(0)->GetConstants().empty());
}

TEST_F(PassTest, WithoutADisplayTheTargetsCannotBeMadeOrReleased)
{
    std::unique_ptr<CPostEffect> effect = Load(
        "<Effect><RenderTargets/><Passes><Pass><A Type=\"TestProbe\" Name=\"a\"/></Pass>"
        "<Pass><B Type=\"TestProbe\" Name=\"b\"/></Pass></Passes></Effect>");
    ASSERT_NE(nullptr, effect);
    log.clear();
    EXPECT_FALSE(effect->CreateTargets(false));
    EXPECT_FALSE(effect->IsCreated());
    EXPECT_FALSE(effect->ReleaseTargets(true));
    EXPECT_FALSE(effect->ReleaseTargets(false));
    // The probes log Reset, so an empty log shows that the refused calls left the properties of
    // both passes alone.
    EXPECT_TRUE(log.empty()) << "nothing was reset";
}
