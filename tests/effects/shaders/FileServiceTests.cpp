// The stand-in host's file service, game module 43, as the shaders use it.
#include <gtest/gtest.h>

#include "tests/effects/ShaderTestSupport.h"

using namespace shadertest;

namespace {

class FileServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness::FileServiceReset();
        scratch = std::make_unique<ScratchFolder>(L"file_service");
        // The length is given because a string built from the literal alone would stop at the NUL,
        // after four bytes. The CR LF pair and the NUL expose text translation and C string
        // handling.
        scratch->Write(L"bytes.bin", std::string("a\r\nb\0c", 6));
    }
    void TearDown() override
    {
        // Checked before the reset below, so the count is still this test's own.
        EXPECT_EQ(0, harness::FileServiceOpenFiles()) << "a file was left open";
        set_vfs_on(false);
        harness::VfsClear();
        harness::FileServiceReset();
        scratch.reset();
    }

    // The whole file read through the service, or "(none)" / "(unread)".
    std::string Read(const std::wstring& path, int mode = eFileOpenRead, const char* encoding = "")
    {
        IFile* file = service->OpenFile(path.c_str(), mode);
        if (!file)
            return "(none)";
        std::string text = "(unread)";
        if (!file->ReadAll(&text, encoding))
            text = "(unread)";
        // Closed after a failed read too, or TearDown would count the file as open.
        file->Close();
        return text;
    }

    IFileModule* service = harness::StandInFileModule();
    std::unique_ptr<ScratchFolder> scratch;
};

} // namespace

TEST_F(FileServiceTest, IsGameModuleFortyThree)
{
    EXPECT_EQ(43, service->GetModuleType());
}

TEST_F(FileServiceTest, RelativePathsStartAtTheExecutablesFolderWhateverIsCurrent)
{
    // The current directory now holds bytes.bin itself, so a service that looked there would find
    // the bare name below.
    DirectoryScope elsewhere(scratch->Full());
    const std::wstring relative = scratch->Relative() + L"\\bytes.bin";
    EXPECT_EQ(std::string("a\r\nb\0c", 6), Read(relative)) << "bytes as stored, no translation";
    EXPECT_EQ(std::string("a\r\nb\0c", 6), Read(scratch->PathOf(L"bytes.bin")));
    EXPECT_EQ("(none)", Read(L"bytes.bin")) << "resolved against the current directory";
}

TEST_F(FileServiceTest, WhatCannotBeOpenedGivesNull)
{
    struct Case {
        const char* what;
        std::wstring path;
        int mode;
    };
    // The last two rows name a file that exists, so only the mode can be the reason for the null.
    const Case cases[] = {
        {"a missing file", scratch->Relative() + L"\\missing.bin", eFileOpenRead},
        {"a folder", scratch->Relative(), eFileOpenRead},
        {"an empty path", L"", eFileOpenRead},
        {"another mode", scratch->Relative() + L"\\bytes.bin", 2},
        {"mode 0", scratch->Relative() + L"\\bytes.bin", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nullptr, service->OpenFile(c.path.c_str(), c.mode));
    }
    // Apart from the table, since a std::wstring cannot be built from null.
    EXPECT_EQ(nullptr, service->OpenFile(nullptr, eFileOpenRead));
    // Five rows and the null path make 6: a refused open is counted as well.
    EXPECT_EQ(6, harness::FileServiceOpenCount());
}

TEST_F(FileServiceTest, ReadFailuresLeaveTheStringAsItWas)
{
    const std::wstring path = scratch->Relative() + L"\\bytes.bin";
    EXPECT_EQ("(unread)", Read(path, eFileOpenRead, "utf-8")) << "an unknown conversion";
    EXPECT_EQ("(unread)", Read(path, eFileOpenRead, nullptr));
    harness::FileServiceFailRead(true);
    IFile* file = service->OpenFile(path.c_str(), eFileOpenRead);
    ASSERT_NE(nullptr, file);
    std::string text = "kept";
    EXPECT_FALSE(file->ReadAll(&text, ""));
    EXPECT_EQ("kept", text);
    EXPECT_FALSE(file->ReadAll(nullptr, ""));
    file->Close();
}

TEST_F(FileServiceTest, CountsItsOpensAndItsOpenFiles)
{
    const std::wstring path = scratch->Relative() + L"\\bytes.bin";
    IFile* first = service->OpenFile(path.c_str(), eFileOpenRead);
    IFile* second = service->OpenFile(path.c_str(), eFileOpenRead);
    // No such file, so it adds to the opens counted, 3, but not to the files open, 2.
    service->OpenFile((path + L"x").c_str(), eFileOpenRead);
    EXPECT_EQ(3, harness::FileServiceOpenCount());
    EXPECT_EQ(2, harness::FileServiceOpenFiles());
    first->Close();
    second->Close();
    EXPECT_EQ((std::vector<std::wstring>{path, path, path + L"x"}),
              harness::FileServiceOpenedPaths());
}

TEST_F(FileServiceTest, ThroughTheVirtualFileSystemWhileItIsOn)
{
    const std::wstring path = scratch->Relative() + L"\\bytes.bin";
    // The same path as the file on disk but other bytes, so the text read tells which of the two
    // answered.
    harness::VfsAddFile(path.c_str(), "packed", 6);
    harness::VfsAddFile(L"only\\in\\vfs.txt", "", 0);
    set_vfs_on(true);
    EXPECT_EQ("packed", Read(path));
    // An empty file gives "", which differs from the "(none)" of a file that is not there.
    EXPECT_EQ("", Read(L"only\\in\\vfs.txt"));
    EXPECT_EQ("(none)", Read(scratch->Relative() + L"\\missing.bin"));
    EXPECT_EQ(0, harness::VfsOpenHandles()) << "the service closed its handles";
    set_vfs_on(false);
    EXPECT_EQ(std::string("a\r\nb\0c", 6), Read(path));
}
