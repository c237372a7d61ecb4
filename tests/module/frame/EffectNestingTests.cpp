// Effect files nested too deep for the parser, behind every form that is no element: the scan
// at Init enters none of them, enters the good file beside them, and the process lives on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "harness/support/TempFolder.h"
#include "support/DeepXml.h"
#include "tests/module/frame/FrameFixture.h"

using namespace frametest;

TEST_F(ModuleTest, EffectFilesNestedTooDeepAreNotEntered)
{
    harness::TempFolder folder(L"deep_effects");
    const auto cases = xml_test::DeepXmlCases("<Effect Name=\"Deep\"><RenderTargets/>");
    for (size_t i = 0; i < cases.size(); ++i)
        ASSERT_TRUE(folder.WriteFile(L"Effects\\deep" + std::to_wstring(i) + L".eff", cases[i].text));
    ASSERT_TRUE(folder.WriteFile(L"Effects\\good.eff",
                                 "<Effect Name=\"Good\"><RenderTargets/><Passes><Pass/></Passes></Effect>"));

    harness::SetPaths(L"", folder.Path().c_str());
    std::unique_ptr<CVelumbraModuleImpl> scanned(new CVelumbraModuleImpl());
    ASSERT_TRUE(scanned->Init());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(nullptr, scanned->GetPostEffect((L"deep" + std::to_wstring(i) + L".eff").c_str()))
            << cases[i].form;
    IPostEffect* good = scanned->GetPostEffect(L"good.eff");
    ASSERT_NE(nullptr, good);
    EXPECT_EQ(std::wstring(L"Good"), good->GetName());
    scanned->Shutdown();
    harness::SetPaths(L"", L"");
}
