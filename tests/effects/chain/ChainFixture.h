#pragma once
// The module on the real device with post effects read from ".eff" files of a test folder
// through its own scan, a scene of flat colours drawn by a render item each frame, and the
// final image read back from the back buffer.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "harness/include/HarnessResources.h"
#include "harness/support/TempFolder.h"
#include "tests/module/frame/FrameFixture.h"

namespace chaintest {

// A pass that copies the effect's input into its output.
constexpr char kCopyPass[] =
    "<Pass><O Type=\"SetRenderTarget\" Tex=\"*OutputTarget\"/>"
    "<I Type=\"BindTexture\" Tex=\"*InputTarget\"/></Pass>";

inline std::string EffectFile(const std::string& name, const std::string& targets,
                              const std::string& passes, const std::string& constants = "")
{
    return "<?xml version=\"1.0\"?>\n<Effect Name=\"" + name + "\"><RenderTargets>" + targets +
           "</RenderTargets>" +
           (constants.empty() ? "" : "<GlobalConstants>" + constants + "</GlobalConstants>") +
           "<Passes>" + passes + "</Passes></Effect>\n";
}

class ChainTest : public frametest::DeviceModuleTest {
protected:
    ChainTest() : folder(L"chain") {}

    // The effect files that Init will find, by file name.
    virtual std::map<std::wstring, std::string> EffectFiles() const = 0;

    void ConfigureModule() override
    {
        for (const auto& file : EffectFiles())
            ASSERT_TRUE(folder.WriteFile(L"Effects\\" + file.first, file.second));
        harness::SetPaths(L"", folder.Path().c_str());
        harness::SetGameModule(kVelumbraModuleNumber, module);
    }

    void TearDown() override
    {
        frametest::DeviceModuleTest::TearDown();
        harness::SetGameModule(kVelumbraModuleNumber, nullptr);
        harness::SetGameModule(41, nullptr);
        harness::ClearResources();
        harness::SetPaths(L"", L"");
    }

    // One frame whose scene is the left half in `left` and the right half in `right`; the
    // final image that it leaves in the back buffer.
    harness::CpuImage Frame(D3DCOLOR left, D3DCOLOR right)
    {
        Submit("scene", [left, right](IDisplay* d) {
            const float half = d->GetWidth() / 2.0f;
            d->FillRect(0.0f, 0.0f, half, static_cast<float>(d->GetHeight()), left);
            d->FillRect(half, 0.0f, half, static_cast<float>(d->GetHeight()), right);
        });
        module->RenderFrame(false);
        return CaptureBackBuffer();
    }
    harness::CpuImage Frame(D3DCOLOR color) { return Frame(color, color); }

    // The colours of the two halves, read well inside each.
    static ::testing::AssertionResult Halves(const harness::CpuImage& image, D3DCOLOR left,
                                             D3DCOLOR right, int tolerance = 2)
    {
        if (image.Empty())
            return ::testing::AssertionFailure() << "no image";
        const int y = image.height / 2;
        ::testing::AssertionResult l =
            harness::PixelNear(image, image.width / 4, y, left, tolerance, true);
        if (!l)
            return l << " (left half)";
        ::testing::AssertionResult r =
            harness::PixelNear(image, 3 * image.width / 4, y, right, tolerance, true);
        if (!r)
            return r << " (right half)";
        return ::testing::AssertionSuccess();
    }

    harness::TempFolder folder;
};

} // namespace chaintest
