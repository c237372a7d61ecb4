// The include handler: every include is found in the top "Shaders" folder beside the
// executable, nested ones too, and the current directory is given back on every way out.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "effects/shaders/D3DShader.h"
#include "effects/shaders/DX9IncludeManager.h"
#include "tests/effects/ShaderTestSupport.h"

using namespace shadertest;

namespace {

std::string DiskText(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(ShaderDeviceTest, IncludesOfASubFolderShaderResolveInTheTopFolderNestedToo)
{
    // Shaders\test holds a decoy of the same name that does not compile.
    Released<CD3DVertexShader> vertex(new CD3DVertexShader(
        L"sprite_vs.hlsl", kFixtureFolder, display.get(), harness::StandInFileModule()));
    Released<CD3DPixelShader> pixel(new CD3DPixelShader(
        L"include_ps.hlsl", kFixtureFolder, display.get(), harness::StandInFileModule()));
    ASSERT_TRUE(vertex->HasDefaultVariant());
    ASSERT_TRUE(pixel->HasDefaultVariant());
    vertex->Apply(nullptr, nullptr);
    pixel->Apply(nullptr, nullptr);
    EXPECT_TRUE(harness::ColorNear(DrawnColour() & 0xFFFFFF, 0x4080C0, 1));
}

TEST_F(ShaderDeviceTest, AMissingIncludeFailsTheCompilationAndTheDirectoryIsRestored)
{
    ScratchFolder scratch(L"shader_include");
    scratch.Write(L"missing_ps.hlsl", "#include \"no_such_include.hlsli\"\n"
                                      "float4 main() : COLOR0 { return float4(1, 1, 1, 1); }\n");
    scratch.Write(L"found_ps.hlsl", "#include \"test_colour.hlsli\"\n"
                                    "float4 main() : COLOR0 { return INCLUDED_COLOUR; }\n");
    DirectoryScope elsewhere(scratch.Full());
    const std::wstring before = CurrentDirectory();
    for (const wchar_t* file : {L"missing_ps.hlsl", L"found_ps.hlsl"}) {
        SCOPED_TRACE(testing::Message() << file);
        const long compilations = CompileCounter::Calls();
        Released<CD3DPixelShader> pixel(new CD3DPixelShader(
            file, scratch.Relative().c_str(), display.get(), harness::StandInFileModule()));
        EXPECT_EQ(compilations + 1, CompileCounter::Calls());
        EXPECT_EQ(std::wstring(file) == L"found_ps.hlsl", pixel->HasDefaultVariant());
        EXPECT_EQ(before, CurrentDirectory());
    }
}

class IncludeManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch = std::make_unique<ScratchFolder>(L"include_manager");
        inScratch = std::make_unique<DirectoryScope>(scratch->Full());
        before = CurrentDirectory();
    }
    void TearDown() override
    {
        EXPECT_EQ(before, CurrentDirectory()) << "the current directory was not restored";
        inScratch.reset();
        scratch.reset();
    }

    std::unique_ptr<ScratchFolder> scratch;
    std::unique_ptr<DirectoryScope> inScratch;
    std::wstring before;
    CDX9IncludeManager includes;
};

TEST_F(IncludeManagerTest, OpenGivesTheWholeFileWithATerminatingNul)
{
    struct Case {
        const char* name;
        std::wstring onDisk;
    };
    const std::wstring shaders = ExecutableFolder() + L"Shaders\\";
    for (const Case& c : {Case{"test_nested.hlsli", shaders + L"test_nested.hlsli"},
                          Case{"test/test_colour.hlsli", shaders + L"test\\test_colour.hlsli"}}) {
        SCOPED_TRACE(c.name);
        const void* data = nullptr;
        UINT bytes = 0;
        ASSERT_EQ(S_OK, includes.Open(D3DXINC_LOCAL, c.name, nullptr, &data, &bytes));
        const std::string expected = DiskText(c.onDisk);
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(expected.size(), bytes);
        EXPECT_EQ(expected, std::string(static_cast<const char*>(data), bytes));
        EXPECT_EQ('\0', static_cast<const char*>(data)[bytes]);
        EXPECT_EQ(before, CurrentDirectory());
        EXPECT_EQ(S_OK, includes.Close(data));
    }
}

TEST_F(IncludeManagerTest, AnEmptyFileGivesAnEmptyBuffer)
{
    scratch->Write(L"empty.hlsli", "");
    const std::string name = "..\\" + std::string(scratch->Relative().begin(),
                                                  scratch->Relative().end()) + "\\empty.hlsli";
    const void* data = nullptr;
    UINT bytes = 7;
    ASSERT_EQ(S_OK, includes.Open(D3DXINC_SYSTEM, name.c_str(), nullptr, &data, &bytes));
    EXPECT_EQ(0u, bytes);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ('\0', *static_cast<const char*>(data));
    EXPECT_EQ(S_OK, includes.Close(data));
}

TEST_F(IncludeManagerTest, FailuresGiveEFailAndTheDirectoryBack)
{
    const std::string tooLong(400, 'x');
    for (const char* name : {"no_such_include.hlsli", "", "test", tooLong.c_str()}) {
        SCOPED_TRACE(testing::Message() << "'" << std::string(name).substr(0, 30) << "'");
        const void* data = reinterpret_cast<const void*>(1);
        UINT bytes = 5;
        EXPECT_EQ(E_FAIL, includes.Open(D3DXINC_LOCAL, name, nullptr, &data, &bytes));
        EXPECT_EQ(nullptr, data);
        EXPECT_EQ(0u, bytes);
        EXPECT_EQ(before, CurrentDirectory());
    }
    const void* data = nullptr;
    UINT bytes = 0;
    EXPECT_EQ(E_FAIL, includes.Open(D3DXINC_LOCAL, nullptr, nullptr, &data, &bytes));
    EXPECT_EQ(E_FAIL, includes.Open(D3DXINC_LOCAL, "test_nested.hlsli", nullptr, nullptr, &bytes));
    EXPECT_EQ(E_FAIL, includes.Open(D3DXINC_LOCAL, "test_nested.hlsli", nullptr, &data, nullptr));
    EXPECT_EQ(S_OK, includes.Close(nullptr));
}

// A file beyond any shader source is refused by its size; the file is closed again (so it can
// be deleted) and the directory given back.
TEST_F(IncludeManagerTest, AFileTooLargeForASourceIsRefusedAndClosed)
{
    const std::wstring path = scratch->PathOf(L"huge.hlsli");
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    LARGE_INTEGER size;
    size.QuadPart = 17 * 1024 * 1024;
    ASSERT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file));
    CloseHandle(file);
    const std::string name = "..\\" + std::string(scratch->Relative().begin(),
                                                   scratch->Relative().end()) + "\\huge.hlsli";
    const void* data = nullptr;
    UINT bytes = 0;
    EXPECT_EQ(E_FAIL, includes.Open(D3DXINC_LOCAL, name.c_str(), nullptr, &data, &bytes));
    EXPECT_EQ(nullptr, data);
    EXPECT_TRUE(DeleteFileW(path.c_str())) << "the include file was left open";
}

TEST(IncludeManagerFolder, IsShadersBesideTheExecutable)
{
    wchar_t folder[MAX_PATH];
    ASSERT_TRUE(CDX9IncludeManager::ShaderFolder(folder));
    EXPECT_EQ(ExecutableFolder() + L"Shaders", std::wstring(folder));
}
