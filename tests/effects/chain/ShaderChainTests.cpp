// Post effects that draw with shader programs of the "Shaders" folder: a negative compared
// pixel by pixel, a grade that the host steers through a global constant, a blur through a
// half-size target, and constants that reach the vertex or the pixel shader or neither.
#include "effects/IShaderPath.h"
#include "tests/effects/chain/ChainFixture.h"

using namespace chaintest;

namespace {

constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;

std::string ProgramPass(const std::string& program, const std::string& more = "")
{
    return "<Pass><O Type=\"SetRenderTarget\" Tex=\"*OutputTarget\"/>"
           "<I Type=\"BindTexture\" Tex=\"*InputTarget\"/>"
           "<P Type=\"BindShader\" ShaderPath=\"" + program + "\"/>" + more + "</Pass>";
}

// A constant of the file for the vertex (0), the pixel (1) or no shader (2).
std::string UsageEffect(int usage)
{
    return EffectFile("Usage" + std::to_string(usage), "",
                      "<Pass><O Type=\"SetRenderTarget\" Tex=\"*OutputTarget\"/>"
                      "<P Type=\"BindShader\" ShaderPath=\"fx_vertex_colour.shp\"/>"
                      "<C Type=\"ShaderConstant\" Usage=\"" + std::to_string(usage) +
                          "\" RegStartIndex=\"4\" Constant=\"0,1,0,1\"/></Pass>");
}

class ShaderChainTest : public ChainTest {
protected:
    std::map<std::wstring, std::string> EffectFiles() const override
    {
        return {
            {L"invert.eff", EffectFile("Invert", "", ProgramPass("fx_invert.shp"))},
            {L"grade.eff",
             EffectFile("Grade", "",
                        ProgramPass("fx_grade.shp",
                                    "<G Type=\"ShaderConstantRef\" Name=\"Gain\" Usage=\"1\"/>"
                                    "<L Type=\"ShaderConstantRef\" Name=\"Lift\" Usage=\"1\""
                                    " RegStartIndex=\"1\"/>"),
                        "<Constant Name=\"Gain\" Value=\"1,1,1,1\"/>"
                        "<Constant Name=\"Lift\" Value=\"0,0,0,0\"/>")},
            {L"blur.eff",
             EffectFile("Blur",
                        "<RenderTarget Name=\"Half\" Format=\"2\" bScale=\"1\" Size=\"0.5,0.5\"/>",
                        "<Pass><O Type=\"SetRenderTarget\" Tex=\"Half\"/>"
                        "<I Type=\"BindTexture\" Tex=\"*InputTarget\"/>"
                        "<E Type=\"SetEffect\" Effect=\"1\"/></Pass>"
                        "<Pass><O Type=\"SetRenderTarget\" Tex=\"*OutputTarget\"/>"
                        "<I Type=\"BindTexture\" Tex=\"Half\"/>"
                        "<E Type=\"SetEffect\" Effect=\"1\"/></Pass>")},
            {L"ramp.eff",
             EffectFile("Ramp", "",
                        "<Pass><O Type=\"SetRenderTarget\" Tex=\"*OutputTarget\"/>"
                        "<P Type=\"BindShader\" ShaderPath=\"fx_value.shp\"/>"
                        "<D Type=\"ShaderConstantDelta\" Usage=\"1\"/></Pass>")},
            {L"usage0.eff", UsageEffect(0)},
            {L"usage1.eff", UsageEffect(1)},
            {L"usage2.eff", UsageEffect(2)},
        };
    }

    static D3DCOLOR Negative(D3DCOLOR c) { return 0xFF000000 | (~c & 0x00FFFFFF); }
};

// Four quadrants of pure colours and a band of grey.
void DrawQuadrants(IDisplay* d)
{
    const float w = d->GetWidth(), h = d->GetHeight();
    d->FillRect(0, 0, w / 2, h / 2, 0xFFFF0000);
    d->FillRect(w / 2, 0, w / 2, h / 2, 0xFF00FF00);
    d->FillRect(0, h / 2, w / 2, h / 2, 0xFF0000FF);
    d->FillRect(w / 2, h / 2, w / 2, h / 2, 0xFFFFFFFF);
    d->FillRect(w / 4, h / 4, w / 2, h / 8, 0xFF406080);
}

} // namespace

TEST_F(ShaderChainTest, EveryProgramOfTheFolderCompiled)
{
    const wchar_t* programs[] = {L"fx_invert.shp", L"fx_grade.shp", L"fx_mix.shp",
                                 L"fx_value.shp", L"fx_vertex_colour.shp"};
    for (const wchar_t* name : programs) {
        IShaderPath* program = module->GetShaderPath(name);
        ASSERT_NE(nullptr, program) << name;
        EXPECT_TRUE(program->IsValid()) << name;
    }
}

// The negative of every pixel but the top row and the right column, which the pass's quad,
// shifted one pixel left and down, does not cover.
TEST_F(ShaderChainTest, ANegativeEffectInvertsEveryPixel)
{
    Submit("scene", DrawQuadrants);
    module->RenderFrame(false);
    harness::CpuImage scene = CaptureBackBuffer();
    ASSERT_TRUE(module->ActivatePostEffect(L"invert.eff", 0));
    Submit("scene", DrawQuadrants);
    module->RenderFrame(false);
    harness::CpuImage negative = CaptureBackBuffer();
    ASSERT_FALSE(scene.Empty());
    ASSERT_FALSE(negative.Empty());
    int wrong = 0;
    for (int y = 1; y < scene.height; ++y)
        for (int x = 0; x + 1 < scene.width; ++x)
            if (!harness::ColorsClose(negative.At(x, y), Negative(scene.At(x, y)), 1, true) &&
                ++wrong <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << negative.At(x, y)
                              << " for " << scene.At(x, y);
    EXPECT_EQ(0, wrong);
}

TEST_F(ShaderChainTest, TheHostSteersAGradeThroughAGlobalConstant)
{
    ASSERT_TRUE(module->ActivatePostEffect(L"grade.eff", 0));
    EXPECT_TRUE(Halves(Frame(kRed, kWhite), kRed, kWhite));
    IPostEffect* grade = module->GetPostEffect(L"grade.eff");
    ASSERT_NE(nullptr, grade);
    const float gain[4] = {0.5f, 1.0f, 0.25f, 1.0f};
    const float lift[4] = {0.0f, 0.0f, 0.5f, 0.0f};
    grade->SetGlobalConstant(L"Gain", gain);
    grade->SetGlobalConstant(L"Lift", lift);
    EXPECT_TRUE(Halves(Frame(kRed, kWhite), 0xFF800080, 0xFF80FFBF));
}

// The input goes through a target of half the size and back: inside the halves the colours
// stay, across their border they mix.
TEST_F(ShaderChainTest, ABlurThroughAHalfSizeTarget)
{
    ASSERT_TRUE(module->ActivatePostEffect(L"blur.eff", 0));
    harness::CpuImage image = Frame(kRed, kBlue);
    ASSERT_TRUE(Halves(image, kRed, kBlue));
    EXPECT_TRUE(harness::PixelNear(image, 8, kHeight / 2, kRed, 2, true));
    EXPECT_TRUE(harness::PixelNear(image, kWidth - 8, kHeight / 2, kBlue, 2, true));
    EXPECT_TRUE(harness::PixelNear(image, kWidth / 4, 8, kRed, 2, true));
    EXPECT_TRUE(harness::PixelNear(image, 3 * kWidth / 4, kHeight - 8, kBlue, 2, true));
    int mixed = 0;
    for (int x = kWidth / 2 - 3; x <= kWidth / 2 + 2; ++x) {
        const uint32_t c = image.At(x, kHeight / 2);
        const int red = (c >> 16) & 0xFF, blue = c & 0xFF;
        mixed += red > 16 && blue > 16;
    }
    EXPECT_GT(mixed, 0) << "no pixel at the border mixes both halves";

    // The same scene through a plain copy stays sharp.
    module->DeactivateAllPostEffects();
    harness::CpuImage sharp = Frame(kRed, kBlue);
    for (int x = kWidth / 2 - 3; x <= kWidth / 2 + 2; ++x) {
        const uint32_t c = sharp.At(x, kHeight / 2) & 0xFFFFFF;
        EXPECT_TRUE(c == 0xFF0000 || c == 0x0000FF) << x << ": " << std::hex << c;
    }
}

// A ramp of 250 ms ticks reaches the pixel shader's c0 frame by frame.
TEST_F(ShaderChainTest, ARampDrivesThePixelShaderFrameByFrame)
{
    ASSERT_TRUE(module->ActivatePostEffect(L"ramp.eff", 0));
    const D3DCOLOR expected[] = {0xFF400000, 0xFF800000, 0xFFBF0000, 0xFFFF0000, 0xFFFF0000};
    unsigned now = 0;
    for (D3DCOLOR colour : expected) {
        now += 250;
        harness::Tick(now, 250);
        EXPECT_TRUE(Halves(Frame(kBlue), colour, colour, 2));
    }
}

// Usage 2 and 1 leave the vertex shader's c4 alone (the quad stays black); Usage 0 sets it.
TEST_F(ShaderChainTest, UsageChoosesTheShaderOfTheConstant)
{
    const struct {
        const wchar_t* file;
        const wchar_t* name;
        D3DCOLOR colour;
    } cases[] = {{L"usage2.eff", L"Usage2", 0xFF000000},
                 {L"usage1.eff", L"Usage1", 0xFF000000},
                 {L"usage0.eff", L"Usage0", 0xFF00FF00}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file);
        ASSERT_TRUE(module->ActivatePostEffect(c.file, 0));
        EXPECT_TRUE(Halves(Frame(kRed), c.colour, c.colour));
        EXPECT_TRUE(module->DeactivatePostEffect(c.name));
    }
}
