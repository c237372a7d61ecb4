// The scans of the effects and the shader folders: which files they load, the first file of a
// name, sub-folders, linked folders and loops through links, paths too long for a folder, and
// the state they leave behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "effects/IShaderPath.h"
#include "effects/paths/ShaderPath.h"
#include "effects/shaders/D3DShader.h"
#include "harness/include/FileServiceControl.h"

#include "harness/support/TempFolder.h"
#include "support/DeepXml.h"
#include "tests/module/frame/FrameFixture.h"

using namespace frametest;

namespace {

std::string Effect(const std::string& name)
{
    return "<Effect Name=\"" + name + "\"><RenderTargets/><Passes><Pass/></Passes></Effect>";
}

class FolderScanTest : public ModuleTest {
protected:
    FolderScanTest() : folder(L"scan") {}

    void TearDown() override
    {
        if (scanned) {
            scanned->Shutdown();
            scanned.reset();
        }
        harness::SetPaths(L"", L"");
        set_vfs_on(true);
        ModuleTest::TearDown();
    }

    void Write(const std::wstring& path, const std::string& text)
    {
        ASSERT_TRUE(folder.WriteFile(path, text)) << std::string(path.begin(), path.end());
    }

    // A module whose Init scans root\Effects.
    void Scan(const std::wstring& root)
    {
        harness::SetPaths(L"", root.c_str());
        scanned.reset(new CVelumbraModuleImpl());
        const std::wstring before = harness::CurrentDirectory();
        ASSERT_TRUE(scanned->Init());
        EXPECT_EQ(before, harness::CurrentDirectory());
    }
    void Scan() { Scan(folder.Path()); }

    // The declared name of the effect registered under the file name, or "(none)".
    std::wstring Found(const wchar_t* fileName)
    {
        IPostEffect* effect = scanned->GetPostEffect(fileName);
        return effect ? effect->GetName() : L"(none)";
    }

    harness::TempFolder folder;
    std::unique_ptr<CVelumbraModuleImpl> scanned;
};

} // namespace

TEST_F(FolderScanTest, OnlyExactlyEffLoads)
{
    Write(L"Effects\\a.eff", Effect("A"));
    Write(L"Effects\\B.EFF", Effect("B"));
    Write(L"Effects\\c.Eff", Effect("C"));
    Write(L"Effects\\d.eff.bak", Effect("D"));
    Write(L"Effects\\e.effx", Effect("E"));
    Write(L"Effects\\f.shp", Effect("F"));
    Write(L"Effects\\g", Effect("G"));
    Scan();
    EXPECT_EQ(L"A", Found(L"a.eff"));
    EXPECT_EQ(L"A", Found(L"A.EFF")) << "the look-up folds case, the scan does not";
    const wchar_t* skipped[] = {L"b.eff", L"c.eff", L"d.eff.bak", L"d.eff", L"e.effx",
                                L"f.shp", L"g"};
    for (const wchar_t* name : skipped)
        EXPECT_EQ(L"(none)", Found(name)) << name;
}

TEST_F(FolderScanTest, SubFoldersAreScannedAndTheirFilesKeyedByFileNameAlone)
{
    Write(L"Effects\\one\\two\\deep.eff", Effect("Deep"));
    Write(L"Effects\\one\\mid.eff", Effect("Mid"));
    Scan();
    EXPECT_EQ(L"Deep", Found(L"deep.eff"));
    EXPECT_EQ(L"Mid", Found(L"mid.eff"));
    EXPECT_EQ(L"(none)", Found(L"one\\mid.eff"));
    EXPECT_EQ(L"(none)", Found(L"Effects\\one\\mid.eff"));
}

// Of two files of one name the first met keeps it: the scan takes entries in the order the
// file system lists them and enters each sub-folder when it meets it.
TEST_F(FolderScanTest, TheFirstFileOfANameIsRegistered)
{
    Write(L"Effects\\bloom.eff", Effect("Top"));
    Write(L"Effects\\extra\\BLOOM.eff", Effect("Nested"));
    std::vector<std::wstring> listing = folder.List(L"Effects");
    ASSERT_EQ(2u, listing.size());
    const bool fileFirst = listing[0] == L"bloom.eff";
    Scan();
    EXPECT_EQ(fileFirst ? L"Top" : L"Nested", Found(L"bloom.eff"));
}

TEST_F(FolderScanTest, FilesThatAreNoEffectsAreSkipped)
{
    Write(L"Effects\\good.eff", Effect("Good"));
    Write(L"Effects\\nopasses.eff", "<Effect><RenderTargets/></Effect>");
    Write(L"Effects\\notargets.eff", "<Effect><Passes/></Effect>");
    Write(L"Effects\\other.eff", "<Shader/>");
    Write(L"Effects\\broken.eff", "<Effect><RenderTargets><Passes></Effect>");
    Write(L"Effects\\empty.eff", "");
    Write(L"Effects\\binary.eff", std::string("\x00\xFF\x10<", 4));
    Write(L"Effects\\deep.eff", xml_test::DeepXmlCases("<Effect><RenderTargets/>")[0].text);
    Write(L"Effects\\later.eff", Effect("Later"));
    Scan();
    EXPECT_EQ(L"Good", Found(L"good.eff"));
    EXPECT_EQ(L"Later", Found(L"later.eff"));
    const wchar_t* skipped[] = {L"nopasses.eff", L"notargets.eff", L"other.eff", L"broken.eff",
                                L"empty.eff",    L"binary.eff",    L"deep.eff"};
    for (const wchar_t* name : skipped)
        EXPECT_EQ(L"(none)", Found(name)) << name;
}

TEST_F(FolderScanTest, AnEmptyFolderLoadsNothing)
{
    ASSERT_TRUE(folder.MakeFolder(L"Effects\\empty"));
    Scan();
    EXPECT_EQ(L"(none)", Found(L"empty"));
    EXPECT_EQ(L"(none)", Found(L"a.eff"));
}

// The effects are files on disk whatever the host's file system is set to, and its switch is
// back as it was when Init returns.
TEST_F(FolderScanTest, EffectsAreReadFromDiskWithTheFileSystemOff)
{
    Write(L"Effects\\disk.eff", Effect("Disk"));
    harness::VfsClear();
    const std::string inVfs = Effect("Vfs");
    harness::VfsAddFile(L"disk.eff", inVfs.data(), static_cast<unsigned>(inVfs.size()));
    set_vfs_on(true);
    Scan();
    EXPECT_TRUE(is_using_vfs());
    EXPECT_EQ(L"Disk", Found(L"disk.eff"));
    EXPECT_EQ(0, harness::VfsOpenCount());
    harness::VfsClear();
}

// A sub-folder whose path would not fit a path of MAX_PATH characters is passed over; the scan
// goes on with the next entry and the current directory is restored.
TEST_F(FolderScanTest, AFolderTooDeepForAPathIsSkipped)
{
    Write(L"Effects\\a\\near.eff", Effect("Near"));
    std::wstring deep = L"\\\\?\\" + folder.PathOf(L"Effects\\a");
    while (deep.size() < MAX_PATH + 20) {
        deep += L"\\" + std::wstring(40, L'd');
        ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr) ||
                    GetLastError() == ERROR_ALREADY_EXISTS);
    }
    const std::wstring tooDeep = deep + L"\\far.eff";
    HANDLE file =
        CreateFileW(tooDeep.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    const std::string text = Effect("Far");
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    Write(L"Effects\\z.eff", Effect("Z"));
    Scan();
    EXPECT_EQ(L"Near", Found(L"near.eff"));
    EXPECT_EQ(L"Z", Found(L"z.eff"));
    EXPECT_EQ(L"(none)", Found(L"far.eff"));
    // The tree is too deep for the plain removal; take it apart from the bottom.
    DeleteFileW(tooDeep.c_str());
    while (deep.size() > folder.PathOf(L"Effects\\a").size() + 4) {
        RemoveDirectoryW(deep.c_str());
        deep.erase(deep.rfind(L'\\'));
    }
}

namespace {

// A tree that the build makes with links (tests/module/CMakeLists.txt): in the scanned folder
// "self" (to itself), "linked" and "again" (both to the folder beside it); in that folder "back"
// (to the scanned folder) and "inner\up" (to the tree's root).
std::wstring LinkTree(const wchar_t* name)
{
    wchar_t executable[MAX_PATH];
    GetModuleFileNameW(nullptr, executable, MAX_PATH);
    std::wstring root = executable;
    return root.substr(0, root.rfind(L'\\')) + L"\\fixtures\\" + name;
}

// Files written into a tree of the build for one test and removed afterwards.
class TreeFiles {
public:
    ~TreeFiles()
    {
        for (const std::wstring& path : m_paths)
            DeleteFileW(path.c_str());
    }
    bool Write(const std::wstring& path, const std::string& text)
    {
        HANDLE file =
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        m_paths.push_back(path);
        DWORD written = 0;
        const bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written,
                                  nullptr) && written == text.size();
        CloseHandle(file);
        return ok;
    }

private:
    std::vector<std::wstring> m_paths;
};

} // namespace

// A linked folder is scanned like any other; links back up the tree and a second link to a
// folder already read end the scan's way there, so the scan ends.
TEST_F(FolderScanTest, LinkedFoldersAreFollowedAndLoopsEnd)
{
    const std::wstring root = LinkTree(L"scan_links");
    for (const wchar_t* link : {L"Effects\\self", L"Effects\\linked", L"Outside\\inner\\up"}) {
        const DWORD attributes = GetFileAttributesW((root + L"\\" + link).c_str());
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes) << "the build makes the links";
        EXPECT_TRUE(attributes & FILE_ATTRIBUTE_REPARSE_POINT) << "a link carries a reparse mark";
    }
    TreeFiles files;
    ASSERT_TRUE(files.Write(root + L"\\Effects\\own.eff", Effect("Own")));
    ASSERT_TRUE(files.Write(root + L"\\Outside\\outside.eff", Effect("Outside")));
    ASSERT_TRUE(files.Write(root + L"\\Outside\\inner\\inner.eff", Effect("Inner")));
    Scan(root);
    EXPECT_EQ(L"Own", Found(L"own.eff"));
    EXPECT_EQ(L"Outside", Found(L"outside.eff"));
    EXPECT_EQ(L"Inner", Found(L"inner.eff"));
}

namespace {

std::string Program(const std::string& vertexFile)
{
    return "<ShaderPath><ShaderEntry type=\"vertexshader\" shaderfile=\"" + vertexFile +
           "\"/></ShaderPath>";
}

// The shader scan of the current directory, as InitDisplay runs it in the shader folder.
class ShaderScanTest : public ModuleTest {
protected:
    ShaderScanTest() : folder(L"shader_scan") {}

    void TearDown() override
    {
        harness::FileServiceReset();
        ModuleTest::TearDown();
    }

    void Write(const std::wstring& path, const std::string& text)
    {
        ASSERT_TRUE(folder.WriteFile(L"Shaders\\" + path, text));
    }

    void Scan()
    {
        harness::FileServiceReset();
        const std::wstring before = harness::CurrentDirectory();
        ASSERT_TRUE(SetCurrentDirectoryW(folder.PathOf(L"Shaders").c_str()));
        module->LoadShaderPaths(L"Shaders");
        EXPECT_EQ(folder.PathOf(L"Shaders"), harness::CurrentDirectory())
            << "every sub-folder gives the current directory back";
        SetCurrentDirectoryW(before.c_str());
    }

    harness::TempFolder folder;
};

} // namespace

// The programs' sources are asked of the file service under the folder in which each ".shp"
// file lies, relative to the shader folder's parent.
TEST_F(ShaderScanTest, ProgramsOfEverySubFolderAreEnteredWithTheirRelativeFolder)
{
    Write(L"top.shp", Program("top_vs.hlsl"));
    Write(L"water\\deep\\wave.shp", Program("wave_vs.hlsl"));
    Write(L"UPPER.SHP", Program("upper_vs.hlsl"));
    Write(L"notes.txt", "");
    Scan();
    EXPECT_NE(nullptr, module->GetShaderPath(L"top.shp"));
    EXPECT_NE(nullptr, module->GetShaderPath(L"wave.shp"));
    EXPECT_EQ(nullptr, module->GetShaderPath(L"upper.shp")) << "A.SHP is no .shp file";
    EXPECT_EQ(nullptr, module->GetShaderPath(L"water\\deep\\wave.shp"));
    std::vector<std::wstring> opened = harness::FileServiceOpenedPaths();
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ((std::vector<std::wstring>{L"Shaders\\top_vs.hlsl",
                                         L"Shaders\\water\\deep\\wave_vs.hlsl"}),
              opened);
}

TEST_F(ShaderScanTest, TheFirstProgramOfANameIsKept)
{
    Write(L"same.shp", Program("outer_vs.hlsl"));
    Write(L"inner\\SAME.shp", Program("inner_vs.hlsl"));
    std::vector<std::wstring> listing = folder.List(L"Shaders");
    ASSERT_EQ(2u, listing.size());
    const bool fileFirst = listing[0] == L"same.shp";
    Scan();
    ASSERT_NE(nullptr, module->GetShaderPath(L"same.shp"));
    // Both files are read; the later program is deleted.
    std::vector<std::wstring> opened = harness::FileServiceOpenedPaths();
    ASSERT_EQ(2u, opened.size());
    EXPECT_EQ(fileFirst ? L"Shaders\\outer_vs.hlsl" : L"Shaders\\inner\\inner_vs.hlsl",
              opened[0]);
    auto* kept = dynamic_cast<CShaderPath*>(module->GetShaderPath(L"SAME.SHP"));
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(fileFirst ? L"same.shp" : L"SAME.shp", kept->GetFileName());
}

// Programs of a linked folder are entered under the link's name; each program is read once,
// through the first way the scan meets its folder, however many links lead there.
TEST_F(ShaderScanTest, LinkedFoldersAreFollowedAndEachProgramReadOnce)
{
    const std::wstring root = LinkTree(L"shader_links");
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((root + L"\\Shaders\\self").c_str()))
        << "the build makes the links";
    TreeFiles files;
    ASSERT_TRUE(files.Write(root + L"\\Shaders\\top.shp", Program("top_vs.hlsl")));
    ASSERT_TRUE(files.Write(root + L"\\Mods\\mod.shp", Program("mod_vs.hlsl")));
    ASSERT_TRUE(files.Write(root + L"\\Mods\\inner\\wave.shp", Program("wave_vs.hlsl")));
    harness::FileServiceReset();
    const std::wstring before = harness::CurrentDirectory();
    ASSERT_TRUE(SetCurrentDirectoryW((root + L"\\Shaders").c_str()));
    module->LoadShaderPaths(L"Shaders");
    EXPECT_EQ(root + L"\\Shaders", harness::CurrentDirectory());
    SetCurrentDirectoryW(before.c_str());

    for (const wchar_t* program : {L"top.shp", L"mod.shp", L"wave.shp"})
        EXPECT_NE(nullptr, module->GetShaderPath(program)) << program;
    std::vector<std::wstring> opened = harness::FileServiceOpenedPaths();
    std::sort(opened.begin(), opened.end());
    ASSERT_EQ(3u, opened.size());
    // The linked folder is reached as "linked" or "again", whichever the listing gives first.
    const std::wstring link = opened[0].substr(0, opened[0].find(L'\\', 8) + 1);
    EXPECT_TRUE(link == L"Shaders\\linked\\" || link == L"Shaders\\again\\") << link;
    EXPECT_EQ(link + L"inner\\wave_vs.hlsl", opened[0]);
    EXPECT_EQ(link + L"mod_vs.hlsl", opened[1]);
    EXPECT_EQ(L"Shaders\\top_vs.hlsl", opened[2]);
}

TEST_F(ShaderScanTest, AnEmptyFolderOrABrokenFileStillScans)
{
    ASSERT_TRUE(folder.MakeFolder(L"Shaders\\empty"));
    Write(L"broken.shp", "<ShaderPath><ShaderEntry");
    Scan();
    // A program is entered whatever its file gave: a broken one has empty entries.
    IShaderPath* broken = module->GetShaderPath(L"broken.shp");
    ASSERT_NE(nullptr, broken);
    EXPECT_EQ(nullptr, broken->GetVertexEntry()->Shader);
    EXPECT_EQ(nullptr, broken->GetPixelEntry()->Shader);
    EXPECT_TRUE(harness::FileServiceOpenedPaths().empty());
}

namespace {

std::wstring ExecutableFolder()
{
    wchar_t executable[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, executable, MAX_PATH);
    std::wstring folder = executable;
    return folder.substr(0, folder.rfind(L'\\'));
}

// The shader scan on the device, over programs of a folder beside the executable: their
// sources and includes are reached from the top shader folder by a relative path.
class ShaderCompileScanTest : public DeviceModuleTest {
protected:
    ShaderCompileScanTest() : folder(L"compile_scan", ExecutableFolder()) {}

    // The folder's name as a path from the top shader folder, with forward slashes for an
    // include and backslashes for a ".shp" file.
    std::string FromShaders(char slash) const
    {
        const std::wstring path = folder.Path();
        const std::wstring name = path.substr(path.rfind(L'\\') + 1);
        return std::string("..") + slash + std::string(name.begin(), name.end()) + slash +
               "Shaders" + slash;
    }
    void Write(const std::wstring& path, const std::string& text)
    {
        ASSERT_TRUE(folder.WriteFile(L"Shaders\\" + path, text));
    }
    void WriteProgram(const std::wstring& name, const std::string& pixelSource)
    {
        Write(name, "<ShaderPath><ShaderEntry type=\"pixelshader\" shaderfile=\"" +
                        FromShaders('\\') + pixelSource + "\"/></ShaderPath>");
    }
    std::string Include(const std::string& file) const
    {
        return "#include \"" + FromShaders('/') + file + "\"\n";
    }
    // Whether the program's pixel shader compiled its default variant.
    bool Compiled(const wchar_t* program)
    {
        IShaderPath* path = module->GetShaderPath(program);
        EXPECT_NE(nullptr, path) << "every program is entered";
        auto* shader = path ? dynamic_cast<CD3DPixelShader*>(path->GetPixelEntry()->Shader)
                            : nullptr;
        EXPECT_NE(nullptr, shader);
        return shader && shader->HasDefaultVariant();
    }

    harness::TempFolder folder;
};

} // namespace

// A program whose includes loop fails its compilation; the scan goes on and compiles the
// programs after it, whatever the order in which the folder lists them.
TEST_F(ShaderCompileScanTest, AProgramWhoseIncludesLoopFailsAndTheScanGoesOn)
{
    const std::string body = "float4 main() : COLOR0 { return float4(0, 1, 0, 1); }\n";
    Write(L"self.hlsli", Include("self.hlsli"));
    Write(L"ping.hlsli", Include("pong.hlsli"));
    Write(L"pong.hlsli", Include("ping.hlsli"));
    Write(L"self_ps.hlsl", Include("self.hlsli") + body);
    Write(L"pair_ps.hlsl", Include("ping.hlsli") + body);
    Write(L"plain_ps.hlsl", body);
    WriteProgram(L"a_self.shp", "self_ps.hlsl");
    WriteProgram(L"b_plain.shp", "plain_ps.hlsl");
    WriteProgram(L"c_pair.shp", "pair_ps.hlsl");
    WriteProgram(L"d_plain.shp", "plain_ps.hlsl");
    const std::wstring before = harness::CurrentDirectory();
    ASSERT_TRUE(SetCurrentDirectoryW(folder.PathOf(L"Shaders").c_str()));
    module->LoadShaderPaths(L"Shaders");
    SetCurrentDirectoryW(before.c_str());
    EXPECT_FALSE(Compiled(L"a_self.shp"));
    EXPECT_FALSE(Compiled(L"c_pair.shp"));
    EXPECT_TRUE(Compiled(L"b_plain.shp"));
    EXPECT_TRUE(Compiled(L"d_plain.shp"));
}
