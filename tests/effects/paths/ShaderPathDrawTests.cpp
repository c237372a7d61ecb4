// Draws through the display that carry a shader path: the batcher applies the path's shaders
// with their defines and constants, and the pixels show what the HLSL computes, in joined
// batches and after a device reset.
#include <gtest/gtest.h>

#include <functional>

#include "display/sprites/SpriteQueue.h"
#include "effects/IShaderConstant.h"
#include "effects/IShaderDefines.h"
#include "effects/paths/ShaderPath.h"
#include "tests/effects/ShaderTestSupport.h"
#include "tests/effects/SolidTexture.h"

using namespace shadertest;

namespace {

constexpr D3DCOLOR kBackground = 0xFF102030;

class ShaderPathDrawTest : public ShaderDeviceTest {
protected:
    std::unique_ptr<CShaderPath> Program(const wchar_t* name)
    {
        DirectoryScope inFixtures(ExecutableFolder() + kFixtureFolder);
        auto path = std::make_unique<CShaderPath>(name, kFixtureFolder, display.get(),
                                                  harness::StandInFileModule());
        EXPECT_NE(nullptr, path->GetVertexEntry()->Shader) << "the fixture program is whole";
        return path;
    }

    TextureHandle Solid(D3DCOLOR colour)
    {
        const TextureHandle handle = shadertest::SolidTexture(display.get(), 8, colour);
        EXPECT_NE(0, handle);
        return handle;
    }

    // A square of `size` pixels at (x, y).
    void Quad(float x, float y, TextureHandle texture, DWORD blend, IShaderPath* program,
              float size = 40.0f)
    {
        const float corners[8] = {x, y, x + size, y, x + size, y + size, x, y + size};
        display->DrawTexturedQuad(corners, texture, nullptr, blend, nullptr, program);
    }

    harness::CpuImage Frame(const std::function<void()>& draws)
    {
        EXPECT_EQ(S_OK, display->BeginScene());
        display->Clear(kBackground, D3DCLEAR_TARGET);
        draws();
        display->EndScene(false);
        return BackBuffer();
    }

    static void SetRegister(IShaderConstant* constants, unsigned shaderRegister, float r, float g,
                            float b)
    {
        const float value[4] = {r, g, b, 1.0f};
        ASSERT_TRUE(constants->Set(shaderRegister, value));
    }

    int Commands() const { return display->GetSpriteRender()->Queue().CommandCount(); }
    int DrawCalls() const { return display->GetSpriteRender()->DrawCallCount(); }
};

} // namespace

TEST_F(ShaderPathDrawTest, AQuadWithAProgramShowsWhatItsShadersCompute)
{
    auto tint = Program(L"test_tint.shp");
    SetRegister(tint->GetPixelEntry()->Constants, 0, 1.0f, 128 / 255.0f, 64 / 255.0f);
    const TextureHandle white = Solid(0xFFFFFFFF);
    const TextureHandle cyan = Solid(0xFF00FFFF);
    harness::CpuImage image = Frame([&] {
        Quad(20, 20, white, 0x71, tint.get());
        Quad(80, 20, cyan, 0x00, tint.get());
        Quad(140, 20, white, 0x00, nullptr);   // the built-in program: the texture as it is
    });
    EXPECT_TRUE(harness::PixelNear(image, 40, 40, 0xFF8040, 1, true));
    EXPECT_TRUE(harness::PixelNear(image, 100, 40, 0x008040, 1, true));
    EXPECT_TRUE(harness::PixelNear(image, 160, 40, 0xFFFFFF, 1, true));
    EXPECT_TRUE(harness::PixelNear(image, 40, 100, kBackground, 0, true)) << "outside the quads";
}

TEST_F(ShaderPathDrawTest, DrawsWithEqualConstantsJoinAndEachCommandKeepsItsOwn)
{
    auto tint = Program(L"test_tint.shp");
    IShaderConstant* constants = tint->GetPixelEntry()->Constants;
    const TextureHandle white = Solid(0xFFFFFFFF);

    int drawCalls = 0;
    harness::CpuImage joined = Frame([&] {
        SetRegister(constants, 0, 1.0f, 0.0f, 0.0f);
        Quad(20, 20, white, 0x71, tint.get());
        Quad(80, 20, white, 0x71, tint.get());
        EXPECT_EQ(1, Commands()) << "the second draw joins the first";
        drawCalls = DrawCalls();
    });
    EXPECT_EQ(drawCalls + 1, DrawCalls());
    EXPECT_TRUE(harness::PixelNear(joined, 40, 40, 0xFF0000, 1, true));
    EXPECT_TRUE(harness::PixelNear(joined, 100, 40, 0xFF0000, 1, true));

    harness::CpuImage split = Frame([&] {
        SetRegister(constants, 0, 1.0f, 0.0f, 0.0f);
        Quad(20, 20, white, 0x71, tint.get());
        SetRegister(constants, 0, 0.0f, 0.0f, 1.0f);
        Quad(80, 20, white, 0x71, tint.get());
        EXPECT_EQ(2, Commands()) << "other constants open a command of their own";
    });
    EXPECT_TRUE(harness::PixelNear(split, 40, 40, 0xFF0000, 1, true)) << "constants at the draw";
    EXPECT_TRUE(harness::PixelNear(split, 100, 40, 0x0000FF, 1, true));
}

TEST_F(ShaderPathDrawTest, TheBlendWordGivesThePixelShaderItsBlendModeDefine)
{
    auto program = Program(L"test_blendmode.shp");
    ASSERT_NE(nullptr, program->GetPixelEntry()->Defines);
    const TextureHandle green = Solid(0xFF00FF00);
    auto draws = [&] {
        Quad(20, 20, green, 0x71, program.get());
        Quad(80, 20, green, 0x72, program.get());
        Quad(140, 20, green, 0x70, program.get());
    };
    const long before = CompileCounter::Calls();
    harness::CpuImage first = Frame(draws);
    EXPECT_EQ(before + 3, CompileCounter::Calls()) << "one variant for each blend mode";
    for (const harness::CpuImage& image : {first, Frame(draws)}) {
        // Red from the blend mode, green from the texture, blue from the white vertices.
        EXPECT_TRUE(harness::PixelNear(image, 40, 40, 0x10FFFF, 1, true));
        EXPECT_TRUE(harness::PixelNear(image, 100, 40, 0x20FFFF, 1, true));
        EXPECT_TRUE(harness::PixelNear(image, 160, 40, 0x00FFFF, 1, true));
    }
    EXPECT_EQ(before + 3, CompileCounter::Calls()) << "the variants are kept";
}

TEST_F(ShaderPathDrawTest, DefinesOfThePixelEntryChooseItsVariant)
{
    auto program = Program(L"test_defines.shp");
    IShaderDefines* defines = program->GetPixelEntry()->Defines;
    ASSERT_NE(nullptr, defines);
    ASSERT_EQ(2, defines->GetCount());
    const TextureHandle white = Solid(0xFFFFFFFF);
    harness::CpuImage image = Frame([&] {
        defines->SetValue(defines->Find(L"RED"), 0x40);
        defines->SetValue(defines->Find(L"GREEN"), 0x80);
        Quad(20, 20, white, 0x71, program.get());
    });
    EXPECT_TRUE(harness::PixelNear(image, 40, 40, 0x408000, 1, true));
}

TEST_F(ShaderPathDrawTest, AVertexProgramAloneDrawsWithTheBuiltInPixelProgram)
{
    auto colour = Program(L"test_colour.shp");
    ASSERT_EQ(nullptr, colour->GetPixelEntry()->Shader);
    SetRegister(colour->GetVertexEntry()->Constants, 4, 1.0f, 128 / 255.0f, 0.0f);
    const TextureHandle white = Solid(0xFFFFFFFF);
    harness::CpuImage image = Frame([&] {
        Quad(20, 20, white, 0x00, colour.get());   // texture x colour
        Quad(80, 20, white, 0x71, colour.get());   // the texture alone
    });
    EXPECT_TRUE(harness::PixelNear(image, 40, 40, 0xFF8000, 1, true));
    EXPECT_TRUE(harness::PixelNear(image, 100, 40, 0xFFFFFF, 1, true));
}

TEST_F(ShaderPathDrawTest, AProgramDrawsTheSameAfterADeviceReset)
{
    auto tint = Program(L"test_tint.shp");
    SetRegister(tint->GetPixelEntry()->Constants, 0, 64 / 255.0f, 1.0f, 128 / 255.0f);
    const TextureHandle white = Solid(0xFFFFFFFF);
    auto draw = [&] { Quad(20, 20, white, 0x71, tint.get()); };
    EXPECT_TRUE(harness::PixelNear(Frame(draw), 40, 40, 0x40FF80, 1, true));

    const long compilations = CompileCounter::Calls();
    ASSERT_EQ(S_OK, display->OnWindowResized());
    EXPECT_TRUE(harness::PixelNear(Frame(draw), 40, 40, 0x40FF80, 1, true));
    EXPECT_EQ(compilations, CompileCounter::Calls()) << "device shaders outlive a reset";
}
