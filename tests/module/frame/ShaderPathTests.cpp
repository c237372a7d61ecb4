// Real shader paths in the module's registry: found by name, drawn in a frame, and deleted
// with their device shaders after the display at Shutdown.
#include <gtest/gtest.h>

#include "effects/IShaderConstant.h"
#include "effects/paths/ShaderPath.h"
#include "tests/effects/SolidTexture.h"
#include "tests/module/frame/FrameFixture.h"

using namespace frametest;

namespace {

class ShaderPathModuleTest : public DeviceModuleTest {
protected:
    // A fixture program, loaded as the folder scan loads it: from its own folder.
    CShaderPath* LoadFixture(const wchar_t* name)
    {
        wchar_t executable[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, executable, MAX_PATH);
        std::wstring folder = executable;
        folder = folder.substr(0, folder.find_last_of(L"\\/") + 1) + L"Shaders\\test";
        wchar_t saved[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, saved);
        EXPECT_TRUE(SetCurrentDirectoryW(folder.c_str()));
        auto* path = new CShaderPath(name, L"Shaders\\test", display, &fileService);
        SetCurrentDirectoryW(saved);
        return path;
    }

    TextureHandle White() { return shadertest::SolidTexture(display, 4, 0xFFFFFFFF); }

    void DrawScreen(IDisplay* target, TextureHandle texture, IShaderPath* program)
    {
        const float w = static_cast<float>(kWidth), h = static_cast<float>(kHeight);
        const float corners[8] = {0, 0, w, 0, w, h, 0, h};
        target->DrawTexturedQuad(corners, texture, nullptr, 0x71, nullptr, program);
    }
};

} // namespace

TEST_F(ShaderPathModuleTest, ARegisteredPathIsFoundByNameAndDrawsInTheFrame)
{
    // Entered under a name of its own: the folder scan may have entered the fixture's.
    CShaderPath* path = LoadFixture(L"test_tint.shp");
    ASSERT_TRUE(module->RegisterShaderPath(L"registered_tint.shp", path));
    EXPECT_EQ(path, Interface()->GetShaderPath(L"REGISTERED_TINT.SHP"));
    EXPECT_EQ(nullptr, Interface()->GetShaderPath(L"test\\registered_tint.shp"));

    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    ASSERT_TRUE(path->GetPixelEntry()->Constants->Set(0, green));
    const TextureHandle white = White();
    ASSERT_NE(0, white);
    IShaderPath* found = Interface()->GetShaderPath(L"registered_tint.shp");
    Submit("tinted", [&](IDisplay* target) { DrawScreen(target, white, found); });
    module->RenderFrame(false);
    harness::CpuImage image = CaptureBackBuffer();
    EXPECT_TRUE(harness::PixelNear(image, kWidth / 2, kHeight / 2, 0x00FF00, 1, true));
    display->ReleaseTexture(white);
}

// Commands of the batcher still point at the program when Shutdown begins; the program goes
// last, and with it the device shaders that kept the device alive.
TEST_F(ShaderPathModuleTest, PathsAreDeletedWithTheirShadersAfterTheDisplay)
{
    CShaderPath* path = LoadFixture(L"test_tint.shp");
    ASSERT_TRUE(module->RegisterShaderPath(L"registered_tint.shp", path));
    const TextureHandle white = White();
    Submit("queued", [&](IDisplay* target) { DrawScreen(target, white, path); });
    module->RenderQueue();   // queued in the batcher, never flushed
    module->Shutdown();
    EXPECT_EQ(nullptr, module->GetShaderPath(L"registered_tint.shp"));
    // The fixture checks that the device's last reference went with the module.
}
