// ".shp" files nested too deep for the parser: the path stays without entries, on disk and with
// the host's file system on, and the process lives on.
#include <gtest/gtest.h>

#include "effects/paths/ShaderPath.h"
#include "support/DeepXml.h"
#include "tests/effects/ShaderTestSupport.h"

using namespace shadertest;

namespace {

const char kRootStart[] =
    "<ShaderPath><ShaderEntry type=\"vertexshader\" shaderfile=\"sprite_vs.hlsl\"/>";

void ExpectNoEntry(const char* stage, const ShaderEntry* entry)
{
    SCOPED_TRACE(stage);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(nullptr, entry->Shader);
    EXPECT_EQ(nullptr, entry->Defines);
    EXPECT_EQ(nullptr, entry->Constants);
}

} // namespace

TEST_F(ShaderDeviceTest, ShaderPathNestedTooDeepBehindAnyFormHasNoEntries)
{
    ScratchFolder scratch(L"deep_shader_paths");
    for (const auto& c : xml_test::DeepXmlCases(kRootStart)) {
        scratch.Write(L"deep.shp", c.text);
        for (bool vfsOn : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.form << ", file system " << (vfsOn ? "on" : "off"));
            set_vfs_on(vfsOn);
            DirectoryScope inScratch(scratch.Full());
            CShaderPath path(L"deep.shp", kFixtureFolder, display.get(), harness::StandInFileModule());
            set_vfs_on(false);
            ExpectNoEntry("vertex", path.GetVertexEntry());
            ExpectNoEntry("pixel", path.GetPixelEntry());
        }
    }

    // The same file within the bound gives the entry.
    scratch.Write(L"deep.shp", std::string(kRootStart) + "</ShaderPath>");
    DirectoryScope inScratch(scratch.Full());
    CShaderPath path(L"deep.shp", kFixtureFolder, display.get(), harness::StandInFileModule());
    EXPECT_NE(nullptr, path.GetVertexEntry()->Shader);
}
