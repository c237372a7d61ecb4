// Define files nested too deep for the parser: the set stays empty, on disk and through the
// host's virtual file system, and the process lives on.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <string>

#include "effects/shaderdata/ShaderDefines.h"
#include "harness/include/HarnessControl.h"
#include "support/DeepXml.h"

namespace {

// Loads define files with very deep nesting, which must be refused, and large shallow ones, which
// must load. The helpers in xml_test build both kinds from this opening, which leaves the root
// element unclosed. It already holds a valid BLENDMODE, so a load that fails further on has a
// define to discard, and ExpectEmpty looks for exactly that one.
const char kRootStart[] =
    "<ShaderDefines count=\"2\"><ShaderDefine name=\"BLENDMODE\" min=\"0\" max=\"15\"/>";

std::wstring ScratchPath()
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"velumbra_deep_defines_" +
           std::to_wstring(GetCurrentProcessId()) + L".xml";
}

void Write(const std::wstring& path, const std::string& text)
{
    std::FILE* file = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(nullptr, file);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

void ExpectEmpty(CShaderDefines& defines)
{
    EXPECT_EQ(0, defines.GetCount());
    EXPECT_EQ(-1, defines.Find(L"BLENDMODE"));
    defines.SetWellKnownValue(eWellKnownBlendMode, 5);
    EXPECT_EQ(0u, defines.GetKey());
}

} // namespace

TEST(ShaderDefinesNesting, DeepNestingBehindAnyFormLeavesTheSetEmpty)
{
    const std::wstring path = ScratchPath();
    harness::VfsClear();
    for (const auto& c : xml_test::DeepXmlCases(kRootStart)) {
        SCOPED_TRACE(c.form);
        Write(path, c.text);
        // The previous round left the VFS on, and while it is on Load does not look on disk.
        set_vfs_on(false);
        CShaderDefines fromDisk;
        EXPECT_FALSE(fromDisk.Load(path.c_str()));
        ExpectEmpty(fromDisk);

        harness::VfsAddFile(L"Shaders\\deep.def", c.text.data(), static_cast<unsigned>(c.text.size()));
        set_vfs_on(true);
        CShaderDefines fromVfs;
        EXPECT_FALSE(fromVfs.Load(L"Shaders\\deep.def"));
        ExpectEmpty(fromVfs);
    }
    // The next test loads from disk without setting the switch itself, so it must be off again
    // here.
    set_vfs_on(false);
    harness::VfsClear();
    DeleteFileW(path.c_str());
}

TEST(ShaderDefinesNesting, LargeShallowFilesStillLoad)
{
    const std::wstring path = ScratchPath();
    // Guards against refusing files for their size instead of their depth. BLENDMODE is the first
    // define, hence index 0.
    for (const auto& c : xml_test::WideXmlCases(kRootStart, "</ShaderDefines>")) {
        SCOPED_TRACE(c.form);
        Write(path, c.text);
        CShaderDefines defines;
        EXPECT_TRUE(defines.Load(path.c_str()));
        EXPECT_EQ(0, defines.Find(L"BLENDMODE"));
    }
    DeleteFileW(path.c_str());
}
