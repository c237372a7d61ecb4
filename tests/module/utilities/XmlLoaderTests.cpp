// Loading XML documents from disk and through the host's virtual file system.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <string>

#include <tinyxml.h>

#include "harness/include/HarnessControl.h"
#include "support/DeepXml.h"

namespace {

// Checks that TiXmlDocument::LoadFile reads from disk or from the harness's virtual file system,
// depending on the switch set by set_vfs_on. The fixture starts each test with the switch off and
// the virtual files cleared; a test then writes a real file or adds a virtual one, loads it, and
// inspects the tree, the error flag and the harness's open counters. The switch and the virtual
// files are state outside the fixture, so TearDown resets them too.
const char kGoodXml[] = "<?xml version=\"1.0\"?><Root a=\"1\"><Child/></Root>";

class XmlLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness::VfsClear();
        harness::SetVfsAvailable(true);
        set_vfs_on(false);
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        // The process id keeps two runs at the same time from writing and deleting one another's
        // file.
        m_path = std::string(folder) + "velumbra_xml_" + std::to_string(GetCurrentProcessId()) + ".xml";
    }
    void TearDown() override
    {
        set_vfs_on(false);
        harness::VfsClear();
        // Tests that never call WriteDisk have no file here; the result is ignored, so that case
        // does no harm.
        DeleteFileA(m_path.c_str());
    }
    void WriteDisk(const std::string& text)
    {
        // Binary mode keeps the bytes exactly as given, and opening for writing empties the file,
        // so a loop can call this repeatedly.
        std::FILE* f = std::fopen(m_path.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    static void AddVfs(const wchar_t* path, const std::string& text)
    {
        harness::VfsAddFile(path, text.data(), static_cast<unsigned>(text.size()));
    }
    std::string m_path;
};

} // namespace

TEST_F(XmlLoaderTest, LoadsFromDiskWhenTheVfsIsOff)
{
    WriteDisk(kGoodXml);
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(m_path.c_str(), TIXML_DEFAULT_ENCODING));
    EXPECT_STREQ(m_path.c_str(), document.Value());
    ASSERT_NE(nullptr, document.RootElement());
    EXPECT_STREQ("Root", document.RootElement()->Value());
    // The open count tells which route was taken: a load that touched the virtual file system
    // would have raised it.
    EXPECT_EQ(0, harness::VfsOpenCount());
}

TEST_F(XmlLoaderTest, DiskFailuresAreReported)
{
    TiXmlDocument missing;
    EXPECT_FALSE(missing.LoadFile("no\\such\\file.xml", TIXML_DEFAULT_ENCODING));
    EXPECT_TRUE(missing.Error());
    EXPECT_EQ(TiXmlBase::TIXML_ERROR_OPENING_FILE, missing.ErrorId());

    // The truncated text is the first 49 / 2 = 24 characters: the 21 of the declaration and then
    // "<Ro", so it stops inside a tag.
    struct { const char* name; std::string text; } broken[] = {
        {"malformed", "<Root><Child></Root>"},
        {"truncated", std::string(kGoodXml, sizeof(kGoodXml) / 2)},
        {"empty", ""},
    };
    for (auto& b : broken) {
        WriteDisk(b.text);
        TiXmlDocument document;
        EXPECT_FALSE(document.LoadFile(m_path.c_str(), TIXML_DEFAULT_ENCODING)) << b.name;
        EXPECT_TRUE(document.Error()) << b.name;
    }
}

TEST_F(XmlLoaderTest, LoadsThroughTheVfsWhenItIsOn)
{
    AddVfs(L"Effects\\bloom.eff", kGoodXml);
    set_vfs_on(true);
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile("Effects\\bloom.eff", TIXML_DEFAULT_ENCODING));
    EXPECT_FALSE(document.Error());
    ASSERT_NE(nullptr, document.RootElement());
    EXPECT_STREQ("1", document.RootElement()->Attribute("a"));
    // No handle may stay open once LoadFile returns, on success as on failure.
    EXPECT_EQ(0, harness::VfsOpenHandles());
}

TEST_F(XmlLoaderTest, AMissingVfsFileFailsWithoutADocumentError)
{
    set_vfs_on(true);
    TiXmlDocument document;
    EXPECT_FALSE(document.LoadFile("Effects\\none.eff", TIXML_DEFAULT_ENCODING));
    // A failed virtual open is reported only by the return value. Callers that look at Error()
    // alone would miss it, unlike on the disk route.
    EXPECT_FALSE(document.Error());
    EXPECT_EQ(1, harness::VfsOpenCount());

    harness::SetVfsAvailable(false);
    EXPECT_FALSE(document.LoadFile("Effects\\none.eff", TIXML_DEFAULT_ENCODING));
    // The count stays at 1: with the file system unavailable, LoadFile gives up before it tries to
    // open anything.
    EXPECT_EQ(1, harness::VfsOpenCount());
}

TEST_F(XmlLoaderTest, VfsTextThatDoesNotParseFails)
{
    struct { const char* name; std::string text; } broken[] = {
        {"malformed", "<Root><Child></Root>"},
        {"truncated", std::string(kGoodXml, sizeof(kGoodXml) / 2)},
        {"not xml", "just words"},
    };
    set_vfs_on(true);
    for (auto& b : broken) {
        AddVfs(L"bad.xml", b.text);
        TiXmlDocument document;
        EXPECT_FALSE(document.LoadFile("bad.xml", TIXML_DEFAULT_ENCODING)) << b.name;
        EXPECT_TRUE(document.Error()) << b.name;
        EXPECT_EQ(0, harness::VfsOpenHandles()) << b.name;
    }
}

TEST_F(XmlLoaderTest, VfsSizesAreCheckedAndTheFileIsAlwaysClosed)
{
    AddVfs(L"a.xml", kGoodXml);
    set_vfs_on(true);
    // Sizes that cannot be used for a buffer must end in failure, but the file is open by then, so
    // the handle count is checked in each round.
    struct { const char* name; int size; } sizes[] = {
        {"error", -1}, {"zero", 0}, {"negative", -5}, {"absurd", 0x7FFFFFFF},
    };
    for (auto& s : sizes) {
        harness::VfsForceFileSize(true, s.size);
        TiXmlDocument document;
        EXPECT_FALSE(document.LoadFile("a.xml", TIXML_DEFAULT_ENCODING)) << s.name;
        EXPECT_EQ(0, harness::VfsOpenHandles()) << s.name;
    }
    // A size larger than the file: the text ends at the bytes actually read.
    harness::VfsForceFileSize(true, sizeof(kGoodXml) + 100);
    TiXmlDocument longer;
    EXPECT_TRUE(longer.LoadFile("a.xml", TIXML_DEFAULT_ENCODING));
    // The real size has to be back before the next step, so that the failure below comes from the
    // read and not from the size.
    harness::VfsForceFileSize(false, 0);

    harness::VfsFailRead(true);
    TiXmlDocument unreadable;
    EXPECT_FALSE(unreadable.LoadFile("a.xml", TIXML_DEFAULT_ENCODING));
    EXPECT_EQ(0, harness::VfsOpenHandles());
}

TEST_F(XmlLoaderTest, ACloseFailureIsPrintedButTheDocumentStands)
{
    AddVfs(L"a.xml", kGoodXml);
    set_vfs_on(true);
    harness::VfsFailClose(true);
    // The close failure shows up only as printed text, so stdout is captured around the load; the
    // flush pushes out buffered text before the capture ends.
    testing::internal::CaptureStdout();
    TiXmlDocument document;
    bool loaded = document.LoadFile("a.xml", TIXML_DEFAULT_ENCODING);
    std::fflush(stdout);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(loaded);
    EXPECT_NE(std::string::npos, printed.find("VFS Close File Failed in tinyxml!\n"));
}

TEST_F(XmlLoaderTest, AReloadThroughTheVfsReplacesTheOldTree)
{
    AddVfs(L"a.xml", "<First/>");
    AddVfs(L"b.xml", "<Second/>");
    set_vfs_on(true);
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile("a.xml", TIXML_DEFAULT_ENCODING));
    ASSERT_TRUE(document.LoadFile("b.xml", TIXML_DEFAULT_ENCODING));
    ASSERT_NE(nullptr, document.RootElement());
    // Had the second load appended to the first tree, the root would still be First.
    EXPECT_STREQ("Second", document.RootElement()->Value());
    EXPECT_EQ(nullptr, document.RootElement()->NextSiblingElement());
}

TEST_F(XmlLoaderTest, TinyXmlsOwnParseStillWorks)
{
    TiXmlDocument document;
    // Parse works on text in memory and uses neither file route.
    document.Parse(kGoodXml);
    EXPECT_FALSE(document.Error());
    EXPECT_STREQ("Child", document.RootElement()->FirstChildElement()->Value());
}

// Every text of the table nests far too deep: on disk, through the VFS and in a direct parse
// each fails with a parse error and leaves no nodes, and the process lives on.
TEST_F(XmlLoaderTest, DeepNestingFailsCleanlyBehindEveryForm)
{
    for (const auto& c : xml_test::DeepXmlCases("<root>")) {
        SCOPED_TRACE(c.form);
        WriteDisk(c.text);
        set_vfs_on(false);
        TiXmlDocument fromDisk;
        EXPECT_FALSE(fromDisk.LoadFile(m_path.c_str(), TIXML_DEFAULT_ENCODING));
        EXPECT_TRUE(fromDisk.Error());
        EXPECT_EQ(nullptr, fromDisk.FirstChild());

        AddVfs(L"deep.xml", c.text);
        set_vfs_on(true);
        TiXmlDocument fromVfs;
        EXPECT_FALSE(fromVfs.LoadFile("deep.xml", TIXML_DEFAULT_ENCODING));
        EXPECT_TRUE(fromVfs.Error());
        EXPECT_EQ(nullptr, fromVfs.FirstChild());
        EXPECT_EQ(0, harness::VfsOpenHandles());

        TiXmlDocument parsed;
        parsed.Parse(c.text.c_str());
        EXPECT_TRUE(parsed.Error());
        EXPECT_EQ(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, parsed.ErrorId());
    }
}

TEST_F(XmlLoaderTest, DocumentsThatAreLargeButShallowStillLoad)
{
    for (const auto& c : xml_test::WideXmlCases("<root>", "</root>")) {
        SCOPED_TRACE(c.form);
        WriteDisk(c.text);
        TiXmlDocument document;
        EXPECT_TRUE(document.LoadFile(m_path.c_str(), TIXML_DEFAULT_ENCODING));
        ASSERT_NE(nullptr, document.RootElement());
        EXPECT_STREQ("root", document.RootElement()->Value());
    }
}

TEST_F(XmlLoaderTest, NestingUpToTheBoundLoadsAndOneLevelMoreFails)
{
    set_vfs_on(true);
    struct { int depth; bool loads; } cases[] = {
        {kMaxXmlNestingDepth - 1, true},
        {kMaxXmlNestingDepth, true},
        {kMaxXmlNestingDepth + 1, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.depth);
        AddVfs(L"nested.xml", "<?xml version=\"1.0\"?>" + xml_test::Nested(c.depth));
        TiXmlDocument document;
        EXPECT_EQ(c.loads, document.LoadFile("nested.xml", TIXML_DEFAULT_ENCODING));
        int depth = 0;
        for (const TiXmlNode* n = document.RootElement(); n; n = n->FirstChildElement())
            ++depth;
        EXPECT_EQ(c.loads ? c.depth : 0, depth);
    }
    // A failed document leaves the count where it was: the next one loads in full.
    AddVfs(L"nested.xml", xml_test::Nested(kMaxXmlNestingDepth));
    TiXmlDocument after;
    EXPECT_TRUE(after.LoadFile("nested.xml", TIXML_DEFAULT_ENCODING));
}

// A document that fails to load keeps no nodes of what it held before, nor of what TinyXML
// built before the error.
TEST_F(XmlLoaderTest, AFailedLoadLeavesNoNodes)
{
    WriteDisk("<Root><Child/><Other></Root>");
    TiXmlDocument document;
    document.Parse(kGoodXml);
    ASSERT_NE(nullptr, document.FirstChild());
    EXPECT_FALSE(document.LoadFile(m_path.c_str(), TIXML_DEFAULT_ENCODING));
    EXPECT_EQ(nullptr, document.FirstChild());

    document.Parse(kGoodXml);
    EXPECT_FALSE(document.LoadFile("no\\such\\file.xml", TIXML_DEFAULT_ENCODING));
    EXPECT_EQ(nullptr, document.FirstChild());

    AddVfs(L"bad.xml", "<Root><Child/><Other></Root>");
    set_vfs_on(true);
    document.Parse(kGoodXml);
    EXPECT_FALSE(document.LoadFile("bad.xml", TIXML_DEFAULT_ENCODING));
    EXPECT_EQ(nullptr, document.FirstChild());
}
