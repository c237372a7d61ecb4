// Define files read from disk and through the host's virtual file system, and the ones that
// must leave the set empty.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "effects/shaderdata/ShaderDefines.h"
#include "harness/include/HarnessControl.h"

namespace {

// Checks what CShaderDefines::Load makes of XML define files, read from disk or through the
// harness's virtual file system. The switch set_vfs_on picks the source, so it has to be set
// before Load. The fixture resets that state around each test and supplies one temporary path,
// which WriteDisk overwrites so that a loop can try many texts. Sets loaded from kThreeDefines go
// to ExpectThreeDefines, and sets whose load failed go to ExpectEmpty.
const char kThreeDefines[] =
    "<?xml version=\"1.0\"?>\n"
    "<ShaderDefines count=\"3\">\n"
    "  <ShaderDefine name=\"BLENDMODE\" min=\"0\" max=\"15\"/>\n"
    "  <Comment name=\"NOT_A_DEFINE\" min=\"0\" max=\"1\"/>\n"
    "  <ShaderDefine name=\"LIGHTS\" min=\"1\" max=\"4\" extra=\"ignored\"/>\n"
    "  <ShaderDefine name=\"FOG\" max=\"1\"/>\n"
    "  <ShaderDefine name=\"PAST_COUNT\" min=\"0\" max=\"1\"/>\n"
    "</ShaderDefines>\n";

class ShaderDefinesFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness::VfsClear();
        harness::SetVfsAvailable(true);
        // Disk is the starting source; a test that wants the VFS turns it on itself.
        set_vfs_on(false);
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        // The process id keeps test processes that run at the same time from overwriting each
        // other's file.
        m_path = std::wstring(folder) + L"velumbra_defines_" +
                 std::to_wstring(GetCurrentProcessId()) + L".xml";
    }
    void TearDown() override
    {
        set_vfs_on(false);
        harness::VfsClear();
        // The result is ignored, since some tests never write the file.
        DeleteFileW(m_path.c_str());
    }
    // Replaces the whole file. Binary mode keeps the line ends and the length as given. A failed
    // ASSERT leaves only this helper, so the calling test goes on.
    void WriteDisk(const std::string& text)
    {
        std::FILE* file = _wfopen(m_path.c_str(), L"wb");
        ASSERT_NE(nullptr, file);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    // The text has four ShaderDefine elements and a count of 3, so PAST_COUNT is left out. The
    // Comment element must not use up the count, or FOG would be missing. Expects a freshly loaded
    // set, because the starting values are checked too.
    static void ExpectThreeDefines(CShaderDefines& defines)
    {
        ASSERT_EQ(3, defines.GetCount());
        EXPECT_STREQ(L"BLENDMODE", defines.GetName(0));
        EXPECT_STREQ(L"LIGHTS", defines.GetName(1));
        EXPECT_STREQ(L"FOG", defines.GetName(2));
        // Neither range contains -1, so a bound that GetRange failed to write would show.
        int min = -1;
        int max = -1;
        defines.GetRange(1, &min, &max);
        EXPECT_EQ(1, min);
        EXPECT_EQ(4, max);
        defines.GetRange(2, &min, &max);
        EXPECT_EQ(0, min);  // absent
        EXPECT_EQ(1, max);
        // Each starts at 0 where its bits hold 0, LIGHTS at its minimum.
        EXPECT_EQ(0, defines.GetValue(0));
        EXPECT_EQ(1, defines.GetValue(1));
        EXPECT_EQ(0, defines.GetValue(2));
        // LIGHTS is 1, yet the key is 0, because values are packed relative to their minimum: 1 -
        // 1 = 0.
        EXPECT_EQ(0u, defines.GetKey());
        EXPECT_EQ(7, defines.GetLayoutBits());  // 4 + 2 + 1
    }
    // Besides the count, this tries to set BLENDMODE. If a failed load had kept the position of an
    // earlier BLENDMODE, the value 5 could reach the key.
    static void ExpectEmpty(CShaderDefines& defines)
    {
        EXPECT_EQ(0, defines.GetCount());
        EXPECT_EQ(0u, defines.GetKey());
        defines.SetWellKnownValue(eWellKnownBlendMode, 5);  // no BLENDMODE: nothing happens
        EXPECT_EQ(0u, defines.GetKey());
    }
    std::wstring m_path;
};

} // namespace

TEST_F(ShaderDefinesFileTest, ReadsDefinesFromDiskInFileOrder)
{
    WriteDisk(kThreeDefines);
    CShaderDefines defines;
    ASSERT_TRUE(defines.Load(m_path.c_str()));
    ExpectThreeDefines(defines);
    EXPECT_EQ(0, harness::VfsOpenCount());

    // BLENDMODE is well known; Find is exact and case-sensitive.
    EXPECT_EQ(0, defines.Find(L"BLENDMODE"));
    EXPECT_EQ(-1, defines.Find(L"blendmode"));
    EXPECT_EQ(-1, defines.Find(L"PAST_COUNT"));
    EXPECT_EQ(-1, defines.Find(L"NOT_A_DEFINE"));
    EXPECT_EQ(-1, defines.Find(nullptr));
    defines.SetWellKnownValue(eWellKnownBlendMode, 9);
    defines.SetValue(1, 3);
    EXPECT_EQ(9, defines.GetValue(0));
    // BLENDMODE fills bits 0 to 3 with 9. LIGHTS is stored from bit 4 as 3 - 1 = 2, which adds 32,
    // so the key is 41.
    EXPECT_EQ(9u | (2u << 4), defines.GetKey());
}

TEST_F(ShaderDefinesFileTest, ReadsThroughTheVfsWhenItIsOn)
{
    const wchar_t* name = L"Shaders\\Sprite.def";
    // The size leaves out the string's terminating zero, which is not part of the XML.
    harness::VfsAddFile(name, kThreeDefines, sizeof(kThreeDefines) - 1);
    set_vfs_on(true);
    CShaderDefines defines;
    ASSERT_TRUE(defines.Load(name));
    ExpectThreeDefines(defines);
    EXPECT_EQ(1, harness::VfsOpenCount());
    // Load must close its handle after a successful read as well.
    EXPECT_EQ(0, harness::VfsOpenHandles());
}

TEST_F(ShaderDefinesFileTest, UsesNoMoreThanCountAndNoMoreThanThereAre)
{
    // The count attribute is an upper limit, not a promise. Zero, a negative number and text that
    // is no number all load successfully with no defines. A define without a name still counts.
    struct { const char* text; int count; } cases[] = {
        {"<ShaderDefines count=\"1\"><ShaderDefine name=\"A\"/><ShaderDefine name=\"B\"/>"
         "</ShaderDefines>", 1},
        {"<ShaderDefines count=\"3\"><ShaderDefine name=\"A\"/><ShaderDefine name=\"B\"/>"
         "</ShaderDefines>", 2},
        {"<ShaderDefines count=\"0\"><ShaderDefine name=\"A\"/></ShaderDefines>", 0},
        {"<ShaderDefines count=\"-4\"><ShaderDefine name=\"A\"/></ShaderDefines>", 0},
        {"<ShaderDefines count=\"many\"><ShaderDefine name=\"A\"/></ShaderDefines>", 0},
        {"<ShaderDefines count=\"2\"><ShaderDefine min=\"2\" max=\"3\"/></ShaderDefines>", 1},
    };
    for (const auto& c : cases) {
        WriteDisk(c.text);
        CShaderDefines defines;
        EXPECT_TRUE(defines.Load(m_path.c_str())) << c.text;
        EXPECT_EQ(c.count, defines.GetCount()) << c.text;
    }
    // The file still holds the text of the last case above, the define without a name, so that
    // case has to stay last.
    CShaderDefines unnamed;
    ASSERT_TRUE(unnamed.Load(m_path.c_str()));
    EXPECT_STREQ(L"", unnamed.GetName(0));
    EXPECT_EQ(2, unnamed.GetValue(0)) << "a range above 0 starts at its minimum";
}

TEST_F(ShaderDefinesFileTest, UnusableFilesLeaveTheSetEmpty)
{
    const std::string longName(5000, 'N');
    // A missing count is refused, unlike the unreadable count in the test above, which loads as
    // zero. The over-long name comes second, after a valid BLENDMODE, so that a define already
    // read must be dropped as well.
    struct { const char* what; std::string text; } cases[] = {
        {"not well-formed", "<ShaderDefines count=\"1\"><ShaderDefine name=\"A\">"},
        {"truncated", std::string(kThreeDefines, sizeof(kThreeDefines) / 2)},
        {"empty", ""},
        {"other root", "<Defines count=\"1\"><ShaderDefine name=\"BLENDMODE\"/></Defines>"},
        {"no count", "<ShaderDefines><ShaderDefine name=\"BLENDMODE\"/></ShaderDefines>"},
        {"over-long name", "<ShaderDefines count=\"2\"><ShaderDefine name=\"BLENDMODE\"/>"
                           "<ShaderDefine name=\"" + longName + "\"/></ShaderDefines>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteDisk(c.text);
        CShaderDefines defines;
        EXPECT_FALSE(defines.Load(L"nothing\\here.xml"));  // missing
        // A set that held defines before loses them, BLENDMODE included.
        defines.Add(L"BLENDMODE", 0, 15);
        // The layout gives the old BLENDMODE its four bits. If Load left it in place, ExpectEmpty
        // would see a count of 1 and a key of 5.
        defines.Layout();
        EXPECT_FALSE(defines.Load(m_path.c_str()));
        ExpectEmpty(defines);
    }

    CShaderDefines defines;
    EXPECT_FALSE(defines.Load(nullptr));
    ExpectEmpty(defines);
    EXPECT_FALSE(defines.Load(std::wstring(3000, L'x').c_str()));  // name too long to convert
    ExpectEmpty(defines);
}

namespace {

// Builds a file with one define per range, named D0, D1 and so on. The count equals the number of
// ranges, so none is cut off and only the bits decide whether the file loads.
std::string DefineFile(const std::vector<std::pair<int, int>>& ranges)
{
    std::string text = "<ShaderDefines count=\"" + std::to_string(ranges.size()) + "\">";
    for (size_t i = 0; i < ranges.size(); ++i)
        text += "<ShaderDefine name=\"D" + std::to_string(i) + "\" min=\"" +
                std::to_string(ranges[i].first) + "\" max=\"" + std::to_string(ranges[i].second) +
                "\"/>";
    return text + "</ShaderDefines>";
}

} // namespace

// The key has 32 bits. A file whose defines need more would drop every value given to a define
// past them without a word, so it is refused whole; one that needs 32 keeps every value.
TEST_F(ShaderDefinesFileTest, ADefineSetNeedingMoreThanTheKeysBitsIsRefused)
{
    // The refused sets need 40, 33, 64 and 33 bits; the accepted ones need exactly 32. In the last
    // case 0..65535 and 5..65540 take 16 bits each, while 3..3 and the reversed 9..2 take none.
    struct {
        const char* what;
        std::vector<std::pair<int, int>> ranges;
        bool loads;
    } cases[] = {
        {"five defines of 8 bits", {{0, 255}, {0, 255}, {0, 255}, {0, 255}, {0, 255}}, false},
        {"30 bits, then 3", {{0, (1 << 30) - 1}, {0, 7}}, false},
        {"two whole-int ranges", {{INT_MIN, INT_MAX}, {INT_MIN, INT_MAX}}, false},
        {"33 bits of one-bit defines", std::vector<std::pair<int, int>>(33, {0, 1}), false},
        {"four defines of 8 bits", {{0, 255}, {0, 255}, {0, 255}, {0, 255}}, true},
        {"30 bits, then 2", {{0, (1 << 30) - 1}, {-2, 1}}, true},
        {"one whole-int range", {{INT_MIN, INT_MAX}}, true},
        {"32 bits, then defines of one value", {{0, 65535}, {5, 65540}, {3, 3}, {9, 2}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteDisk(DefineFile(c.ranges));
        CShaderDefines defines;
        defines.Add(L"BLENDMODE", 0, 15);  // what a set held before goes either way
        defines.Layout();
        EXPECT_EQ(c.loads, defines.Load(m_path.c_str()));
        if (!c.loads) {
            ExpectEmpty(defines);
            // The defines that would have fitted are gone too, not just the one that went past the
            // key.
            EXPECT_EQ(-1, defines.Find(L"D0"));
            continue;
        }
        ASSERT_EQ(static_cast<int>(c.ranges.size()), defines.GetCount());
        EXPECT_LE(defines.GetLayoutBits(), 32);
        // Every define keeps the highest value of its range, and the key gives each back.
        for (int i = 0; i < defines.GetCount(); ++i)
            defines.SetValue(i, std::max(c.ranges[i].first, c.ranges[i].second));
        // For 30 bits, then 2, the second define's 1 is stored as 1 - (-2) = 3 in the top two
        // bits, and the key is 0xFFFFFFFF. The reversed range 9..2 stays at 9, which is also what
        // std::max gives.
        const unsigned key = defines.GetKey();
        // Without the reset, the check below would pass on the values still in place even if
        // SetFromKey did nothing.
        defines.ResetValues();
        defines.SetFromKey(&key);
        for (int i = 0; i < defines.GetCount(); ++i)
            EXPECT_EQ(std::max(c.ranges[i].first, c.ranges[i].second), defines.GetValue(i))
                << defines.GetName(i);
    }
}

TEST_F(ShaderDefinesFileTest, VfsFailuresLeaveTheSetEmpty)
{
    const wchar_t* name = L"Shaders\\Broken.def";
    harness::VfsAddFile(name, kThreeDefines, sizeof(kThreeDefines) - 1);
    set_vfs_on(true);
    CShaderDefines defines;
    EXPECT_FALSE(defines.Load(L"Shaders\\Missing.def"));
    ExpectEmpty(defines);

    // The file is registered, so it is the read that fails here, not the lookup. The handle count
    // below shows that Load closes the file on this path too.
    harness::VfsFailRead(true);
    EXPECT_FALSE(defines.Load(name));
    harness::VfsFailRead(false);
    ExpectEmpty(defines);
    EXPECT_EQ(0, harness::VfsOpenHandles());

    // The file is only looked for in the VFS while it is on.
    WriteDisk(kThreeDefines);
    // The same text loads from disk in another test, so a fallback from the VFS to disk would make
    // this succeed.
    EXPECT_FALSE(defines.Load(m_path.c_str()));
    ExpectEmpty(defines);
}
