// The include handler: every include is found in the top "Shaders" folder beside the
// executable, nested ones too, and the current directory is given back on every way out; a
// file already open and a nesting past the bound are refused, so an include loop ends.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "effects/shaders/D3DShader.h"
#include "effects/shaders/DX9IncludeManager.h"
#include "tests/effects/ShaderTestSupport.h"

using namespace shadertest;

namespace {

// Reads in binary so that the size matches the byte count the include handler reports. A file that
// cannot be opened gives an empty string, so callers must check for that before comparing.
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
    // Finding the decoy would fail the compilation and leave no default variant, so these two
    // checks already show which folder was searched.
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
    // Differs from the missing case only in naming an include that exists in the top folder; it is
    // not written to the scratch folder, where the shader itself lies.
    scratch.Write(L"found_ps.hlsl", "#include \"test_colour.hlsli\"\n"
                                    "float4 main() : COLOR0 { return INCLUDED_COLOUR; }\n");
    DirectoryScope elsewhere(scratch.Full());
    // Taken after the scope has moved the current directory, so it is the scratch folder that must
    // be given back.
    const std::wstring before = CurrentDirectory();
    for (const wchar_t* file : {L"missing_ps.hlsl", L"found_ps.hlsl"}) {
        SCOPED_TRACE(testing::Message() << file);
        const long compilations = CompileCounter::Calls();
        Released<CD3DPixelShader> pixel(new CD3DPixelShader(
            file, scratch.Relative().c_str(), display.get(), harness::StandInFileModule()));
        // The constructor compiles once in both cases: a missing include fails inside the compiler
        // call, it does not prevent the call.
        EXPECT_EQ(compilations + 1, CompileCounter::Calls());
        EXPECT_EQ(std::wstring(file) == L"found_ps.hlsl", pixel->HasDefaultVariant());
        EXPECT_EQ(before, CurrentDirectory());
    }
}

namespace {

// How an include names a file of the scratch folder from the top shader folder.
std::string FromShaderFolder(const ScratchFolder& scratch, const std::string& file)
{
    // Climbs out of the Shaders folder to the executable's folder, then down into the scratch
    // folder. The path is narrowed one character at a time, which keeps it intact only while it is
    // plain ASCII.
    return "../" + std::string(scratch.Relative().begin(), scratch.Relative().end()) + "/" + file;
}

} // namespace

// An include loop would nest without end; it fails the compilation instead, and the next
// compilation works as ever. Includes that merely repeat, or nest within the bound, compile.
TEST_F(ShaderDeviceTest, AnIncludeLoopFailsTheCompilationAndEnds)
{
    ScratchFolder scratch(L"include_loop");
    auto include = [&](const std::string& file) {
        return "#include \"" + FromShaderFolder(scratch, file) + "\"\n";
    };
    // Every program below returns this macro, so it compiles only if the include that defines it
    // was really reached. Times 255 the channels are 63.75, 127.5 and 191.25, hence the 0x4080BF
    // expected further down with a tolerance of 1.
    const std::string colour = "#define INCLUDED_COLOUR float4(0.25, 0.5, 0.75, 1.0)\n";
    // No include guard: the file asks for itself before its define is reached, so nothing in the
    // source ends the loop.
    scratch.Write(L"self.hlsli", include("self.hlsli") + colour);
    // A loop of two files, where neither includes itself directly; it is caught only if all the
    // files open are compared, not just the innermost.
    scratch.Write(L"ping.hlsli", include("pong.hlsli") + colour);
    scratch.Write(L"pong.hlsli", include("ping.hlsli"));
    // Guarded, so the second include adds nothing. The first has been closed by then, which is why
    // the repeat is not taken for a loop.
    scratch.Write(L"twice.hlsli", "#ifndef INCLUDED_COLOUR\n" + colour + "#endif\n");
    // A chain of distinct files: chain0 includes chain1 and so on; the last one defines.
    const int longest = static_cast<int>(CDX9IncludeManager::kMaxDepth);
    // The end is inclusive, so the chain has one file more than the bound. With a bound of 4 it
    // would be chain0 to chain4, five files, and the fifth open is refused.
    for (int i = 0; i <= longest; ++i) {
        const std::string name = "chain" + std::to_string(i) + ".hlsli";
        scratch.Write(std::wstring(name.begin(), name.end()),
                      i == longest ? colour : include("chain" + std::to_string(i + 1) + ".hlsli"));
    }
    scratch.Write(L"inner.hlsli", colour);
    // Starts at 1 because inner.hlsli is the last link. With a bound of 4 that gives inner1,
    // inner2, inner3 and inner.hlsli, exactly four files open at once.
    for (int i = 1; i < longest; ++i) {
        // innerI includes innerI+1 ... up to inner.hlsli: a chain `longest` files deep.
        const std::string name = "inner" + std::to_string(i) + ".hlsli";
        const std::string next =
            i + 1 < longest ? "inner" + std::to_string(i + 1) + ".hlsli" : "inner.hlsli";
        scratch.Write(std::wstring(name.begin(), name.end()), include(next));
    }
    const std::string body = "float4 main() : COLOR0 { return INCLUDED_COLOUR; }\n";
    struct Case {
        const wchar_t* file;
        std::string source;
        bool compiles;
    } cases[] = {
        {L"self_ps.hlsl", include("self.hlsli") + body, false},
        {L"pair_ps.hlsl", include("ping.hlsli") + body, false},
        {L"deep_ps.hlsl", include("chain0.hlsli") + body, false},
        {L"bound_ps.hlsl", include("inner1.hlsli") + body, true},
        {L"twice_ps.hlsl", include("twice.hlsli") + include("twice.hlsli") + body, true},
    };
    const std::wstring before = CurrentDirectory();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file);
        // Written before the shader is constructed, since the constructor reads and compiles the
        // source.
        scratch.Write(c.file, c.source);
        const long compilations = CompileCounter::Calls();
        Released<CD3DPixelShader> pixel(new CD3DPixelShader(
            c.file, scratch.Relative().c_str(), display.get(), harness::StandInFileModule()));
        // One compiler call even for a loop: it ends within that call.
        EXPECT_EQ(compilations + 1, CompileCounter::Calls());
        EXPECT_EQ(c.compiles, pixel->HasDefaultVariant());
        EXPECT_EQ(before, CurrentDirectory());
        if (c.compiles) {
            pixel->Apply(nullptr, nullptr);
            EXPECT_TRUE(harness::ColorNear(DrawnColour() & 0xFFFFFF, 0x4080BF, 1));
        }
    }
}

// Calls the include manager directly, without a compiler, from a current directory that is not the
// shader folder. Each test has its own manager, so its count of open files starts at zero, and
// TearDown checks that the directory is still the one noted in SetUp.
class IncludeManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch = std::make_unique<ScratchFolder>(L"include_manager");
        inScratch = std::make_unique<DirectoryScope>(scratch->Full());
        // Noted after the scope has changed the directory; noted earlier, the check in TearDown
        // would fail.
        before = CurrentDirectory();
    }
    void TearDown() override
    {
        EXPECT_EQ(before, CurrentDirectory()) << "the current directory was not restored";
        // Leaves the scratch folder before the folder is removed, because Windows does not delete
        // a directory that is some process's current one.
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
    // The second name uses a forward slash and a sub folder, as shader sources do, while the path
    // on disk is written with backslashes.
    for (const Case& c : {Case{"test_nested.hlsli", shaders + L"test_nested.hlsli"},
                          Case{"test/test_colour.hlsli", shaders + L"test\\test_colour.hlsli"}}) {
        SCOPED_TRACE(c.name);
        const void* data = nullptr;
        UINT bytes = 0;
        ASSERT_EQ(S_OK, includes.Open(D3DXINC_LOCAL, c.name, nullptr, &data, &bytes));
        const std::string expected = DiskText(c.onDisk);
        // An empty text would mean that the fixture file was not found on disk, and the
        // comparisons would then prove nothing.
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(expected.size(), bytes);
        EXPECT_EQ(expected, std::string(static_cast<const char*>(data), bytes));
        // One past the reported size: the buffer holds an extra NUL that the byte count leaves
        // out.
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
    // Starts at a value other than zero, so the check below shows that Open wrote the size.
    UINT bytes = 7;
    // Asks as a system include, where the other tests ask as a local one; the file is found in the
    // same way.
    ASSERT_EQ(S_OK, includes.Open(D3DXINC_SYSTEM, name.c_str(), nullptr, &data, &bytes));
    EXPECT_EQ(0u, bytes);
    // An empty file still gets a buffer, with just the NUL in it, so a null pointer is left to
    // mean failure.
    ASSERT_NE(nullptr, data);
    EXPECT_EQ('\0', *static_cast<const char*>(data));
    EXPECT_EQ(S_OK, includes.Close(data));
}

TEST_F(IncludeManagerTest, FailuresGiveEFailAndTheDirectoryBack)
{
    // Longer than MAX_PATH, which is 260.
    const std::string tooLong(400, 'x');
    // In turn a missing file, an empty name, a folder that exists under Shaders, and a name too
    // long for a path.
    for (const char* name : {"no_such_include.hlsli", "", "test", tooLong.c_str()}) {
        SCOPED_TRACE(testing::Message() << "'" << std::string(name).substr(0, 30) << "'");
        // Neither null nor zero at the start, so a failing Open must clear both outputs to pass.
        const void* data = reinterpret_cast<const void*>(1);
        UINT bytes = 5;
        EXPECT_EQ(E_FAIL, includes.Open(D3DXINC_LOCAL, name, nullptr, &data, &bytes));
        EXPECT_EQ(nullptr, data);
        EXPECT_EQ(0u, bytes);
        EXPECT_EQ(before, CurrentDirectory());
    }
    const void* data = nullptr;
    UINT bytes = 0;
    // A null name and each null output pointer are refused on their own, with the other arguments
    // valid.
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
    // 17 MiB, or 17825792 bytes. Moving the file pointer and setting the end there gives the size
    // without writing any content.
    size.QuadPart = 17 * 1024 * 1024;
    ASSERT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file));
    // Opened without sharing, so it must be closed first; otherwise Open would fail for that
    // reason and not for the size.
    CloseHandle(file);
    const std::string name = "..\\" + std::string(scratch->Relative().begin(),
                                                   scratch->Relative().end()) + "\\huge.hlsli";
    const void* data = nullptr;
    UINT bytes = 0;
    EXPECT_EQ(E_FAIL, includes.Open(D3DXINC_LOCAL, name.c_str(), nullptr, &data, &bytes));
    EXPECT_EQ(nullptr, data);
    EXPECT_TRUE(DeleteFileW(path.c_str())) << "the include file was left open";
}

// A file between its Open and its Close is refused, by whatever name it is reached; once closed
// it may be included again, and other files meanwhile.
TEST_F(IncludeManagerTest, AFileAlreadyOpenIsRefusedByAnyName)
{
    scratch->Write(L"loop.hlsli", "// loop\n");
    scratch->Write(L"other.hlsli", "// other\n");
    const std::string folder(scratch->Relative().begin(), scratch->Relative().end());
    std::string upper = folder;
    // Goes through unsigned char because toupper is undefined for negative values other than EOF.
    for (char& c : upper)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    const std::string name = "../" + folder + "/loop.hlsli";
    const void* loop = nullptr;
    UINT bytes = 0;
    ASSERT_EQ(S_OK, includes.Open(D3DXINC_LOCAL, name.c_str(), nullptr, &loop, &bytes));
    EXPECT_EQ(1u, includes.OpenCount());
    // The same file by its first name, with backslashes, with a "." step, in upper case and by a
    // detour through Shaders. Comparing the names as text would miss the last four.
    for (const std::string& again :
         {name, "..\\" + folder + "\\loop.hlsli", "../" + folder + "/./loop.hlsli",
          "../" + upper + "/LOOP.HLSLI", "../Shaders/../" + folder + "/loop.hlsli"}) {
        SCOPED_TRACE(again);
        const void* data = reinterpret_cast<const void*>(1);
        bytes = 5;
        EXPECT_EQ(E_FAIL, includes.Open(D3DXINC_LOCAL, again.c_str(), loop, &data, &bytes));
        EXPECT_EQ(nullptr, data);
        EXPECT_EQ(0u, bytes);
        EXPECT_EQ(before, CurrentDirectory());
    }
    const void* other = nullptr;
    const std::string otherName = "../" + folder + "/other.hlsli";
    EXPECT_EQ(S_OK, includes.Open(D3DXINC_LOCAL, otherName.c_str(), loop, &other, &bytes));
    EXPECT_EQ(2u, includes.OpenCount());
    // Closed while the file opened after it is still open: Close goes by the buffer it is given,
    // not by the order of opening.
    EXPECT_EQ(S_OK, includes.Close(loop));
    EXPECT_EQ(1u, includes.OpenCount());
    const void* reopened = nullptr;
    // The first name again, accepted now because its file was closed, though another one is still
    // open.
    EXPECT_EQ(S_OK, includes.Open(D3DXINC_LOCAL, name.c_str(), other, &reopened, &bytes));
    EXPECT_EQ(S_OK, includes.Close(reopened));
    EXPECT_EQ(S_OK, includes.Close(other));
    EXPECT_EQ(0u, includes.OpenCount());
}

// Distinct files nest up to the bound; one more is refused until one of them closes.
TEST_F(IncludeManagerTest, ANestingDeeperThanTheBoundIsRefused)
{
    const std::string folder(scratch->Relative().begin(), scratch->Relative().end());
    auto name = [&](size_t i) { return "../" + folder + "/n" + std::to_string(i) + ".hlsli"; };
    // Inclusive, so there is one file more than may be open at once, for the refused open.
    for (size_t i = 0; i <= CDX9IncludeManager::kMaxDepth; ++i)
        scratch->Write(L"n" + std::to_wstring(i) + L".hlsli", "// " + std::to_string(i) + "\n");
    // Used as a stack: the last buffer is the parent handed to the next Open, as the compiler does
    // for nested includes.
    std::vector<const void*> open;
    UINT bytes = 0;
    for (size_t i = 0; i < CDX9IncludeManager::kMaxDepth; ++i) {
        const void* data = nullptr;
        ASSERT_EQ(S_OK, includes.Open(D3DXINC_LOCAL, name(i).c_str(),
                                      open.empty() ? nullptr : open.back(), &data, &bytes))
            << i;
        open.push_back(data);
    }
    // Not null at the start, so the refusal has to clear it.
    const void* deepest = reinterpret_cast<const void*>(1);
    const std::string past = name(CDX9IncludeManager::kMaxDepth);
    EXPECT_EQ(E_FAIL, includes.Open(D3DXINC_LOCAL, past.c_str(), open.back(), &deepest, &bytes));
    EXPECT_EQ(nullptr, deepest);
    EXPECT_EQ(S_OK, includes.Close(open.back()));
    open.pop_back();
    // The same file that was just refused, so only the number of open files was against it. The
    // parent is read after the pop, which needs a bound of at least 2.
    EXPECT_EQ(S_OK, includes.Open(D3DXINC_LOCAL, past.c_str(), open.back(), &deepest, &bytes));
    open.push_back(deepest);
    // Closed outermost first, the reverse of what a compiler does; the count must still come down
    // to zero.
    for (const void* data : open)
        EXPECT_EQ(S_OK, includes.Close(data));
    EXPECT_EQ(0u, includes.OpenCount());
}

TEST(IncludeManagerFolder, IsShadersBesideTheExecutable)
{
    wchar_t folder[MAX_PATH];
    ASSERT_TRUE(CDX9IncludeManager::ShaderFolder(folder));
    // The folder has no trailing backslash, while ExecutableFolder ends with one.
    EXPECT_EQ(ExecutableFolder() + L"Shaders", std::wstring(folder));
}
