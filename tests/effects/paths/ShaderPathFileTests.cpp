// Shader paths from ".shp" files: which elements become entries, what each entry gets, the
// files that cannot be loaded, the virtual file system switch around the load, and Equals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/paths/ShaderPath.h"
#include "effects/shaderdata/ShaderConstant.h"
#include "effects/shaders/D3DShader.h"
#include "tests/effects/paths/AllocationCount.h"
#include "tests/effects/ShaderTestSupport.h"

using namespace shadertest;

namespace {

// Small ".shp" texts and define files are written to a scratch folder, loaded as CShaderPath
// objects, and their vertex and pixel entries compared with an expected shape. The kCases table
// pairs each text with its two shapes; some tests walk the whole table, others pick single rows by
// index. Load writes a file and hands over to Open, which builds the path while the scratch folder
// is the current directory, and ExpectEntry then checks one entry. The file system switch and the
// harness's list of opened paths are shared between tests, so a test that turns the switch on
// turns it off again, and one that reads the list resets it first.
const char kTwoDefines[] =
    "<ShaderDefines count=\"2\"><ShaderDefine name=\"RED\" min=\"0\" max=\"255\"/>"
    "<ShaderDefine name=\"GREEN\" min=\"0\" max=\"255\"/></ShaderDefines>";
const char kOneDefine[] =
    "<ShaderDefines count=\"1\"><ShaderDefine name=\"BLUE\" min=\"0\" max=\"255\"/>"
    "</ShaderDefines>";
// 24 + 16 bits: more than the variant key holds.
const char kTooWideDefines[] =
    "<ShaderDefines count=\"2\"><ShaderDefine name=\"RED\" min=\"0\" max=\"16777215\"/>"
    "<ShaderDefine name=\"GREEN\" min=\"0\" max=\"65535\"/></ShaderDefines>";

// What an entry holds: a shader of the entry's kind, a define set of `defines` defines (-1: no
// set) and a constant set of its own.
struct EntryShape {
    bool shader;
    // -1 and 0 are different results: -1 expects a null Defines pointer, while 0 expects a set
    // that exists and holds no defines, as when the define file cannot be read.
    int defines;
    bool constants;
};
// An entry that was never filled. The ShaderEntry itself still exists, and only its three pointers
// are null.
constexpr EntryShape kEmpty{false, -1, false};
// The usual result of an entry without a define file: a shader and a constant set, but no define
// set.
constexpr EntryShape kPlain{true, -1, true};

// One document and the shape that each of the two entries must have after loading it. The text in
// `what` becomes the trace of a failing row.
struct ShpCase {
    const char* what;
    const char* xml;
    EntryShape vertex;
    EntryShape pixel;
};

// 4,100 characters: more than the conversion to a wide string takes.
#define NAME_100 "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
// Adjacent string literals are joined by the compiler, so LONG_NAME can stand in the middle of an
// XML literal. Its length is 4 * 1,000 + 100 characters.
#define NAME_1000 NAME_100 NAME_100 NAME_100 NAME_100 NAME_100 NAME_100 NAME_100 NAME_100 NAME_100 NAME_100
#define LONG_NAME NAME_1000 NAME_1000 NAME_1000 NAME_1000 NAME_100

// Later tests take rows 0, 1, 5 and 10 by their index, so new rows belong at the end; a row
// inserted earlier would silently give those tests another document.
const ShpCase kCases[] = {
    {"both entries",
     "<ShaderPath><ShaderEntry type=\"vertexshader\" shaderfile=\"sprite_vs.hlsl\"/>"
     "<ShaderEntry type=\"pixelshader\" shaderfile=\"tint_ps.hlsl\"/></ShaderPath>",
     kPlain, kPlain},
    {"a vertex entry only",
     "<ShaderPath><ShaderEntry type=\"vertexshader\" shaderfile=\"sprite_vs.hlsl\"/></ShaderPath>",
     kPlain, kEmpty},
    {"a type in other letter case is no entry",
     "<ShaderPath><ShaderEntry type=\"vertexshader\" shaderfile=\"sprite_vs.hlsl\"/>"
     "<ShaderEntry type=\"PixelShader\" shaderfile=\"tint_ps.hlsl\"/></ShaderPath>",
     kPlain, kEmpty},
    {"an element of another name after the first entry is an entry",
     "<ShaderPath><ShaderEntry type=\"vertexshader\" shaderfile=\"sprite_vs.hlsl\"/>"
     "<Shader type=\"pixelshader\" shaderfile=\"tint_ps.hlsl\"/></ShaderPath>",
     kPlain, kPlain},
    {"an element before the first entry is none",
     "<ShaderPath><Shader type=\"pixelshader\" shaderfile=\"tint_ps.hlsl\"/>"
     "<ShaderEntry type=\"vertexshader\" shaderfile=\"sprite_vs.hlsl\"/></ShaderPath>",
     kPlain, kEmpty},
    {"a define file on the pixel entry only",
     "<ShaderPath><ShaderEntry type=\"vertexshader\" shaderfile=\"sprite_vs.hlsl\"/>"
     "<ShaderEntry type=\"pixelshader\" shaderfile=\"defines_ps.hlsl\" "
     "ShaderDefineFile=\"two_defines.xml\"/></ShaderPath>",
     kPlain, {true, 2, true}},
    {"an empty define file name makes no set",
     "<ShaderPath><ShaderEntry type=\"pixelshader\" shaderfile=\"defines_ps.hlsl\" "
     "ShaderDefineFile=\"\"/></ShaderPath>",
     kEmpty, kPlain},
    {"a define file that cannot be read makes an empty set",
     "<ShaderPath><ShaderEntry type=\"pixelshader\" shaderfile=\"defines_ps.hlsl\" "
     "ShaderDefineFile=\"missing.xml\"/></ShaderPath>",
     kEmpty, {true, 0, true}},
    {"an entry without a type is none",
     "<ShaderPath><ShaderEntry shaderfile=\"sprite_vs.hlsl\"/></ShaderPath>", kEmpty, kEmpty},
    {"an entry without a shader file still has its objects",
     "<ShaderPath><ShaderEntry type=\"pixelshader\"/></ShaderPath>", kEmpty, kPlain},
    {"a later entry of a type replaces the earlier one's shader and constants",
     "<ShaderPath><ShaderEntry type=\"pixelshader\" shaderfile=\"defines_ps.hlsl\" "
     "ShaderDefineFile=\"two_defines.xml\"/>"
     "<ShaderEntry type=\"pixelshader\" shaderfile=\"tint_ps.hlsl\"/></ShaderPath>",
     kEmpty, {true, 2, true}},
    {"a later entry with a define file of its own replaces the earlier set",
     "<ShaderPath><ShaderEntry type=\"pixelshader\" shaderfile=\"defines_ps.hlsl\" "
     "ShaderDefineFile=\"two_defines.xml\"/>"
     "<ShaderEntry type=\"pixelshader\" shaderfile=\"tint_ps.hlsl\" "
     "ShaderDefineFile=\"one_define.xml\"/></ShaderPath>",
     kEmpty, {true, 1, true}},
    {"a shader file name too long to convert gives a shader without source",
     "<ShaderPath><ShaderEntry type=\"vertexshader\" shaderfile=\"" LONG_NAME "\"/></ShaderPath>",
     kPlain, kEmpty},
    {"without ShaderPath there is nothing",
     "<Program><ShaderEntry type=\"vertexshader\" shaderfile=\"sprite_vs.hlsl\"/></Program>",
     kEmpty, kEmpty},
    {"a define file whose defines need more bits than the key makes an empty set",
     "<ShaderPath><ShaderEntry type=\"pixelshader\" shaderfile=\"defines_ps.hlsl\" "
     "ShaderDefineFile=\"too_wide.xml\"/></ShaderPath>",
     kEmpty, {true, 0, true}},
};

// Adds the scratch folder with its three define files to the device fixture. The define files are
// written once per test, and the ".shp" files by the tests themselves.
class ShaderPathFileTest : public ShaderDeviceTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the scratch folder lives
        // entirely within its lifetime.
        ShaderDeviceTest::SetUp();
        scratch = std::make_unique<ScratchFolder>(L"shader_paths");
        scratch->Write(L"two_defines.xml", kTwoDefines);
        scratch->Write(L"one_define.xml", kOneDefine);
        scratch->Write(L"too_wide.xml", kTooWideDefines);
    }
    void TearDown() override
    {
        scratch.reset();
        ShaderDeviceTest::TearDown();
    }

    // The path loaded from a file of the scratch folder (the current directory while it
    // loads, as during the folder scan), with the fixture shaders as its sources.
    std::unique_ptr<CShaderPath> Load(const std::wstring& name, const std::string& xml)
    {
        // An existing file of that name is replaced, which lets a loop reuse "case.shp" for each
        // row. Paths loaded earlier keep what they read.
        scratch->Write(name, xml);
        return Open(name);
    }
    std::unique_ptr<CShaderPath> Open(const std::wstring& name)
    {
        // Both the ".shp" name and the define file names inside it are relative, so they resolve
        // only while this scope holds. The path is fully built before the scope ends, and the
        // former directory is then back.
        DirectoryScope inScratch(scratch->Full());
        return std::make_unique<CShaderPath>(name.c_str(), kFixtureFolder, display.get(),
                                             harness::StandInFileModule());
    }

    // Held by pointer so that SetUp can create it after the base fixture and TearDown can remove
    // it before.
    std::unique_ptr<ScratchFolder> scratch;
};

// Twin is the concrete shader class expected for the stage. The entry must match the shape in both
// directions: a pointer that should be null is as much a failure as one that is missing.
template <class Twin>
void ExpectEntry(const char* stage, const ShaderEntry* entry, const EntryShape& shape)
{
    SCOPED_TRACE(stage);
    // A fatal failure leaves only this helper, not the calling test, so callers go on to their
    // next check.
    ASSERT_NE(nullptr, entry) << "an entry is never null";
    EXPECT_EQ(0, entry->Reserved);
    EXPECT_EQ(shape.shader, entry->Shader != nullptr);
    if (entry->Shader) {
        // The entry holds its shader through a pointer that does not tell the kind, so the cast at
        // run time is what shows a pixel shader stored in the vertex entry or the reverse.
        EXPECT_NE(nullptr, dynamic_cast<Twin*>(entry->Shader)) << "a shader of the other kind";
    }
    EXPECT_EQ(shape.defines >= 0, entry->Defines != nullptr);
    if (entry->Defines) {
        EXPECT_EQ(shape.defines, entry->Defines->GetCount());
    }
    EXPECT_EQ(shape.constants, entry->Constants != nullptr);
    if (entry->Constants) {
        // The vector starts with one made-up register, so it can only end up empty if GetAll
        // replaces its content. With an empty vector, a GetAll that did nothing would pass too.
        std::vector<ShaderConstantEntry> registers{{1, {0, 0, 0, 0}}};
        entry->Constants->GetAll(registers);
        EXPECT_TRUE(registers.empty()) << "a new constant set holds no registers";
    }
}

} // namespace

TEST_F(ShaderPathFileTest, EntriesAsTheFileGivesThem)
{
    for (const ShpCase& c : kCases) {
        SCOPED_TRACE(c.what);
        auto path = Load(L"case.shp", c.xml);
        // Holds for each row, even for the one without a ShaderPath element: a path without
        // entries still counts as valid.
        EXPECT_TRUE(path->IsValid());
        EXPECT_EQ(L"case.shp", path->GetFileName());
        ExpectEntry<CD3DVertexShader>("vertex", path->GetVertexEntry(), c.vertex);
        ExpectEntry<CD3DPixelShader>("pixel", path->GetPixelEntry(), c.pixel);
    }
}

// "vertexshader" and "pixelshader" are compared exactly: a type that differs in the case of any
// letter, or by a space, makes no entry of either kind.
TEST_F(ShaderPathFileTest, TheTypeMatchesOnlyInItsExactLetters)
{
    const char* vertexTypes[] = {"VertexShader", "VERTEXSHADER",  "vertexShader", "Vertexshader",
                                 "vertexshadeR", "vertexshader ", " vertexshader", "vertex"};
    const char* pixelTypes[] = {"PixelShader", "PIXELSHADER",  "pixelShader",
                                "Pixelshader", "pixelshader ", "pixel",       ""};
    // Which file the entry names and which of the two entries it should fill. With both flags
    // false, neither entry may be touched.
    struct Case {
        const char* type;
        const char* file;
        bool vertex;
        bool pixel;
    };
    // The two exact spellings come first as a control: they use the same document form as the
    // rejected ones, so a rejection can only come from the type text.
    std::vector<Case> cases = {{"vertexshader", "sprite_vs.hlsl", true, false},
                               {"pixelshader", "tint_ps.hlsl", false, true}};
    for (const char* type : vertexTypes)
        cases.push_back({type, "sprite_vs.hlsl", false, false});
    for (const char* type : pixelTypes)
        cases.push_back({type, "tint_ps.hlsl", false, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.type << "'");
        auto path = Load(L"case.shp", std::string("<ShaderPath><ShaderEntry type=\"") + c.type +
                                          "\" shaderfile=\"" + c.file + "\"/></ShaderPath>");
        ExpectEntry<CD3DVertexShader>("vertex", path->GetVertexEntry(),
                                      c.vertex ? kPlain : kEmpty);
        ExpectEntry<CD3DPixelShader>("pixel", path->GetPixelEntry(), c.pixel ? kPlain : kEmpty);
    }
}

// Runs over the whole table, so replaced shaders, replaced define sets and sets left empty by a
// failed read are covered as well as plain entries.
TEST_F(ShaderPathFileTest, DestructionReleasesEverythingTheEntriesHold)
{
    for (const ShpCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // The file is written before the count is taken, so that only the loading and the
        // destruction of the path lie between the two readings.
        scratch->Write(L"case.shp", c.xml);
        const long live = allocations::Live();
        // The path is created and destroyed within this one statement, so nothing of it should be
        // left when the count is read again.
        Open(L"case.shp").reset();
        EXPECT_EQ(live, allocations::Live()) << "the path left memory of its own behind";
    }
}

TEST_F(ShaderPathFileTest, AShaderFileNameTooLongToConvertIsNeitherReadNorCompiled)
{
    // Clears the list of opened paths, which would otherwise still hold those of earlier loads and
    // break the exact comparison at the end.
    harness::FileServiceReset();
    const long before = CompileCounter::Calls();
    auto path = Load(L"case.shp", "<ShaderPath><ShaderEntry type=\"vertexshader\" shaderfile=\""
                                  LONG_NAME "\"/></ShaderPath>");
    auto* shader = static_cast<CD3DVertexShader*>(path->GetVertexEntry()->Shader);
    ASSERT_NE(nullptr, shader);
    // The shader object exists, as the entry shape demands, but it has nothing compiled in it.
    EXPECT_FALSE(shader->HasDefaultVariant());
    EXPECT_EQ(before, CompileCounter::Calls());
    // The only path asked for is the folder with nothing behind it: the name that could not be
    // converted counts as empty, and no part of the long name reaches the file service.
    EXPECT_EQ((std::vector<std::wstring>{L"Shaders\\test\\"}), harness::FileServiceOpenedPaths());
}

TEST_F(ShaderPathFileTest, ShadersAreReadThroughTheFileServiceAndCompiledAtOnce)
{
    harness::FileServiceReset();
    auto path = Load(L"case.shp", kCases[0].xml);
    // The whole list is compared, so the order counts too: shaders are opened in the order of
    // their entries in the file, each once, with the fixture folder put before the name.
    EXPECT_EQ((std::vector<std::wstring>{L"Shaders\\test\\sprite_vs.hlsl",
                                         L"Shaders\\test\\tint_ps.hlsl"}),
              harness::FileServiceOpenedPaths());
    // Nothing but the load has run so far, so a default variant that exists here must have been
    // compiled during it.
    EXPECT_TRUE(static_cast<CD3DVertexShader*>(path->GetVertexEntry()->Shader)->HasDefaultVariant());
    EXPECT_TRUE(static_cast<CD3DPixelShader*>(path->GetPixelEntry()->Shader)->HasDefaultVariant());
}

TEST_F(ShaderPathFileTest, ALaterEntryReleasesTheDeviceShaderItReplaces)
{
    // Must come before the load, since the test needs the device shaders that are created while
    // the file is read, including the one that the path itself no longer refers to.
    faults->HoldShaders();
    auto path = Load(L"case.shp",
                     "<ShaderPath><ShaderEntry type=\"pixelshader\" shaderfile=\"defines_ps.hlsl\"/>"
                     "<ShaderEntry type=\"pixelshader\" shaderfile=\"tint_ps.hlsl\"/></ShaderPath>");
    // One device shader for each of the two entries, in file order. The check is fatal because the
    // lines below index the list.
    ASSERT_EQ(2u, faults->HeldShaders().size());
    // 2 is the count when the path holds no reference, and 3 is that plus the reference of the
    // live entry. The last check confirms this: once the path is gone, the second shader falls
    // from 3 to 2.
    EXPECT_EQ(2u, harness::RefCount(faults->HeldShaders()[0])) << "the replaced one is released";
    EXPECT_EQ(3u, harness::RefCount(faults->HeldShaders()[1])) << "the entry's own one is kept";
    // The pointer belongs to the path, so it must be used before the reset below.
    auto* kept = static_cast<CD3DPixelShader*>(path->GetPixelEntry()->Shader);
    EXPECT_EQ(L"Shaders\\test\\tint_ps.hlsl", kept->GetPath());
    path.reset();
    EXPECT_EQ(2u, harness::RefCount(faults->HeldShaders()[1]));
}

TEST_F(ShaderPathFileTest, ALaterEntryWithoutADefineFileKeepsTheEarlierSet)
{
    // Row 10: the first pixel entry names two_defines.xml, the second only another shader file.
    auto path = Load(L"case.shp", kCases[10].xml);
    IShaderDefines* defines = path->GetPixelEntry()->Defines;
    ASSERT_NE(nullptr, defines);
    // RED is the first define in two_defines.xml, so finding it at 0 shows that the set is still
    // the first entry's, while the path below shows that the shader is the second's.
    EXPECT_EQ(0, defines->Find(L"RED"));
    EXPECT_EQ(L"Shaders\\test\\tint_ps.hlsl",
              static_cast<CD3DPixelShader*>(path->GetPixelEntry()->Shader)->GetPath());
}

// Covers a missing file, a folder, broken XML, a file without content, an overlong name and an
// empty name. Each must end the same way, whatever stage of the load it stops at.
TEST_F(ShaderPathFileTest, AFileThatCannotBeLoadedGivesEmptyEntriesAndTheSwitchBack)
{
    scratch->MakeFolder(L"folder.shp");
    scratch->Write(L"malformed.shp", "<ShaderPath><ShaderEntry type=\"vertexshader\"");
    scratch->Write(L"empty.shp", "");
    const std::wstring tooLong(3000, L'n');
    for (const std::wstring& name : {std::wstring(L"missing.shp"), std::wstring(L"folder.shp"),
                                     std::wstring(L"malformed.shp"), std::wstring(L"empty.shp"),
                                     tooLong, std::wstring()}) {
        // Both settings are needed: a load that always left the switch off would pass with false
        // alone, and one that always left it on would pass with true alone.
        for (bool vfsOn : {false, true}) {
            // Copying wide characters one by one into a narrow string works here because the names
            // are plain ASCII. The cut to 20 keeps the name of 3,000 characters out of the output.
            SCOPED_TRACE(testing::Message() << "'" << std::string(name.begin(), name.end()).substr(0, 20)
                                            << "', file system " << (vfsOn ? "on" : "off"));
            set_vfs_on(vfsOn);
            auto path = Open(name);
            EXPECT_EQ(vfsOn, is_using_vfs());
            // Turned off before the entry checks, so the setting does not carry over to the next
            // round or the next test.
            set_vfs_on(false);
            ExpectEntry<CD3DVertexShader>("vertex", path->GetVertexEntry(), kEmpty);
            ExpectEntry<CD3DPixelShader>("pixel", path->GetPixelEntry(), kEmpty);
        }
    }
}

TEST_F(ShaderPathFileTest, TheFileIsReadFromDiskWhileTheFileSystemIsOn)
{
    scratch->Write(L"both.shp", kCases[5].xml);   // vertex, and pixel with two defines
    const std::string packed = kCases[1].xml;    // vertex only
    // The same name now stands for two documents. Read from the file system, the pixel entry would
    // be empty; read from disk, it has a shader and a define set.
    harness::VfsAddFile(L"both.shp", packed.data(), static_cast<unsigned>(packed.size()));
    // 26 is the length of this text without its terminating zero. This copy of the define file
    // declares no defines, so a count of 2 at the end proves that the define file came from disk
    // as well.
    harness::VfsAddFile(L"two_defines.xml", "<ShaderDefines count=\"0\"/>", 26);
    set_vfs_on(true);
    auto path = Open(L"both.shp");
    EXPECT_TRUE(is_using_vfs());
    // The switch and the added files are cleared before the entry check, so that a failure there
    // leaves nothing behind for other tests.
    set_vfs_on(false);
    harness::VfsClear();
    ExpectEntry<CD3DPixelShader>("pixel", path->GetPixelEntry(), {true, 2, true});
}

TEST_F(ShaderPathFileTest, EqualsComparesTheFileNameAndTheConstants)
{
    const char* xml = kCases[0].xml;
    auto a = Load(L"a.shp", xml);
    // Opened from the file that was just written, so both paths have the same name and content but
    // hold separate objects. Equality therefore cannot rest on shared pointers.
    auto same = Open(L"a.shp");
    // The content is the same as in a.shp, which leaves the name as the only difference.
    auto other = Load(L"b.shp", xml);
    const float one[4] = {1, 1, 1, 1};
    // Differs from `one` only in the last component, so a comparison that stops before the fourth
    // value would be caught.
    const float two[4] = {1, 1, 1, 2};

    EXPECT_TRUE(a->Equals(a.get()));
    EXPECT_TRUE(a->Equals(same.get())) << "the same file and no registers";
    EXPECT_FALSE(a->Equals(other.get())) << "another file name";
    EXPECT_FALSE(a->Equals(nullptr));

    // First a register that exists on one side only, then the same register with different values,
    // then equal ones. Equality must come back in the last step.
    same->GetPixelEntry()->Constants->Set(3, one);
    EXPECT_FALSE(a->Equals(same.get()));
    a->GetPixelEntry()->Constants->Set(3, two);
    EXPECT_FALSE(a->Equals(same.get())) << "one register value differs";
    a->GetPixelEntry()->Constants->Set(3, one);
    EXPECT_TRUE(a->Equals(same.get()));
    EXPECT_TRUE(same->Equals(a.get()));

    // The pixel constants are equal at this point, so the result depends on the vertex set alone.
    a->GetVertexEntry()->Constants->Set(4, one);
    EXPECT_FALSE(a->Equals(same.get())) << "the vertex constants differ";
    same->GetVertexEntry()->Constants->Set(4, one);
    EXPECT_TRUE(a->Equals(same.get()));

    // Entries without constants are alike when both have none.
    auto emptyA = Load(L"empty_a.shp", "<ShaderPath/>");
    auto emptyB = Open(L"empty_a.shp");
    EXPECT_TRUE(emptyA->Equals(emptyB.get()));
    // Overwrites empty_a.shp after the two empty paths were loaded, so the names still match and
    // only the constants can make the difference. Both directions are checked because the null
    // side changes with the caller.
    auto vertexOnly = Load(L"empty_a.shp", kCases[1].xml);
    EXPECT_FALSE(emptyA->Equals(vertexOnly.get())) << "null constants against a set";
    EXPECT_FALSE(vertexOnly->Equals(emptyA.get()));
}

TEST_F(ShaderPathFileTest, EqualsIsFalseForAnotherImplementation)
{
    // Another class behind the same interface. It returns one entry for both stages and has no
    // file name of its own, so Equals has to cope with an object that is not a CShaderPath.
    class OtherPath : public IShaderPath {
    public:
        bool IsValid() override { return true; }
        ShaderEntry* GetVertexEntry() override { return &m_entry; }
        ShaderEntry* GetPixelEntry() override { return &m_entry; }
        bool Equals(IShaderPath* other) override { return other == this; }

    private:
        ShaderEntry m_entry;
    } other;
    auto path = Load(L"a.shp", "<ShaderPath/>");
    EXPECT_FALSE(path->Equals(&other));
}
