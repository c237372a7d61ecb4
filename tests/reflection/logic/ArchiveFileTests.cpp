// Archive files end to end: every property type saved to a file and loaded back (from disk and
// through the host's file system), and archives whose files are malformed.
#include <gtest/gtest.h>
#include <cfloat>
#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include "ArchiveTestTypes.h"
#include "harness/include/HarnessControl.h"
#include "reflection/GameEnums.h"
#include "support/DeepXml.h"
#include "reflection/XmlArchive.h"

using namespace reflection_test;

namespace {

// One property of every type.
class AllTypes : public BaseObject {
public:
    // TypeScope registers this record by address, so it has to be a static that outlives the
    // scope. The id must differ from Node's 101 and Record's 102: the fixture holds all three
    // scopes at once, and each erases its entry by id as well as by name, so a shared id would let
    // one scope take out another's entry.
    static TypeInfo& Type()
    {
        static TypeInfo type("class AllTypes", nullptr, &Create, 0, 0);
        type.m_uTypeId = 103;
        return type;
    }
    // Reached through the type record when a loading archive meets the type's name. The caller
    // owns the result; ReadAll puts it in a unique_ptr.
    static BaseObject* Create() { return new AllTypes(); }

    // The archive takes the TypeName it writes from this record. Without it the attribute would be
    // empty, and loading would create no object from the element.
    AllTypes() { m_pTypeInfo = &Type(); }

    // Gives the valued properties contents that a wrong conversion would change: the ends of the
    // integer ranges, negative numbers, and text that XML has to escape. The void property has
    // nothing to assign.
    void Fill()
    {
        Assign(*flag, true);
        Assign(*letter, 'Q');
        Assign(*byte, static_cast<unsigned char>('z'));
        Assign(*small, static_cast<short>(-12345));
        Assign(*usmall, static_cast<unsigned short>(65535));
        // The magnitude, 2147483648, is one more than INT_MAX, so a reader that parsed the digits
        // into an int and negated them afterwards would overflow. LLONG_MIN below asks the same of
        // 64 bits.
        Assign(*number, INT_MIN);
        Assign(*unumber, 4294967295u);
        Assign(*big, LLONG_MIN);
        Assign(*ubig, ULLONG_MAX);
        // The fractions here and below are sums of powers of two (1234.125 is 1234 + 1/8), so they
        // are held exactly and can be compared with plain equality after the trip through text.
        Assign(*real, -2.5f);
        Assign(*precise, 1234.125);
        Assign(*flat, Vector2(0.5f, -0.25f));
        Assign(*point, Vector3(1, -2, 3.75f));
        Assign(*box, Aabb(1, 2, 3, 4, 5, 6));
        // The angle brackets, the ampersand and the quotes have a meaning in XML; written
        // unescaped, the brackets would read back as a tag.
        Assign(*text, std::string("a <b> & 'c'"));
        Assign(*wide, std::wstring(L"wide text"));
        // Above 2147483647, so it comes back right only if the text is read as an unsigned number.
        Assign(*word, static_cast<DWORD>(4000000000ul));
        Assign(*order, RENDER_ORDER_BACK);
        Assign(*terrain, TERRAIN_REACTION_STOP_AT_BLOCK);
        Assign(*axis, EFFECT_MOTION_AXIS_XZ);
        Assign(*model, MOTION_MODEL_FLYING);
        Assign(*command, static_cast<eMotionCommand>(12));
        Assign(*damage, SKILL_DAMAGE_MAGIC);
        Assign(*status, SKILL_STATUS_ADD_ABNORMAL_2);
    }

    // Runs in both directions: the archive's mode decides whether a property writes its value or
    // takes one. The string is the name of the value's element, so it has to be the same for
    // saving and loading and unique within the object.
    void Serialize(Archive* a) override
    {
        none->Serialize(a, "none");
        flag->Serialize(a, "flag");
        letter->Serialize(a, "letter");
        byte->Serialize(a, "byte");
        small->Serialize(a, "small");
        usmall->Serialize(a, "usmall");
        number->Serialize(a, "number");
        unumber->Serialize(a, "unumber");
        big->Serialize(a, "big");
        ubig->Serialize(a, "ubig");
        real->Serialize(a, "real");
        precise->Serialize(a, "precise");
        flat->Serialize(a, "flat");
        point->Serialize(a, "point");
        box->Serialize(a, "box");
        text->Serialize(a, "text");
        wide->Serialize(a, "wide");
        word->Serialize(a, "word");
        order->Serialize(a, "order");
        terrain->Serialize(a, "terrain");
        axis->Serialize(a, "axis");
        model->Serialize(a, "model");
        command->Serialize(a, "command");
        damage->Serialize(a, "damage");
        status->Serialize(a, "status");
    }

    PropertyPtr<void> none = MakeProperty<void>();
    PropertyPtr<bool> flag = MakeProperty<bool>();
    PropertyPtr<char> letter = MakeProperty<char>();
    PropertyPtr<unsigned char> byte = MakeProperty<unsigned char>();
    PropertyPtr<short> small = MakeProperty<short>();
    PropertyPtr<unsigned short> usmall = MakeProperty<unsigned short>();
    PropertyPtr<int> number = MakeProperty<int>();
    PropertyPtr<unsigned int> unumber = MakeProperty<unsigned int>();
    PropertyPtr<long long> big = MakeProperty<long long>();
    PropertyPtr<unsigned long long> ubig = MakeProperty<unsigned long long>();
    PropertyPtr<float> real = MakeProperty<float>();
    PropertyPtr<double> precise = MakeProperty<double>();
    PropertyPtr<Vector2> flat = MakeProperty<Vector2>();
    PropertyPtr<Vector3> point = MakeProperty<Vector3>();
    PropertyPtr<Aabb> box = MakeProperty<Aabb>();
    PropertyPtr<std::string> text = MakeProperty<std::string>();
    PropertyPtr<std::wstring> wide = MakeProperty<std::wstring>();
    // DWORD is unsigned long, a type of its own to the compiler although it is as wide as unsigned
    // int on Windows, so it needs a property type beside unumber's.
    PropertyPtr<DWORD> word = MakeProperty<DWORD>();
    PropertyPtr<ERenderOrderOption> order = MakeProperty<ERenderOrderOption>();
    PropertyPtr<TerrainReaction> terrain = MakeProperty<TerrainReaction>();
    PropertyPtr<eEffectMotionAxis> axis = MakeProperty<eEffectMotionAxis>();
    PropertyPtr<eMotionModel> model = MakeProperty<eMotionModel>();
    PropertyPtr<eMotionCommand> command = MakeProperty<eMotionCommand>();
    PropertyPtr<ESkillDamageType> damage = MakeProperty<ESkillDamageType>();
    PropertyPtr<ESkillStatusAddOption> status = MakeProperty<ESkillStatusAddOption>();
};

// Uses EXPECT throughout, so one run reports each type that went wrong and not just the first. The
// void property is left out, as it has no value to compare; a property added to AllTypes has to be
// added here and in Fill too, or its loss goes unnoticed.
void ExpectSameValues(const AllTypes& a, const AllTypes& b)
{
    EXPECT_EQ(a.flag->m_Value, b.flag->m_Value);
    EXPECT_EQ(a.letter->m_Value, b.letter->m_Value);
    EXPECT_EQ(a.byte->m_Value, b.byte->m_Value);
    EXPECT_EQ(a.small->m_Value, b.small->m_Value);
    EXPECT_EQ(a.usmall->m_Value, b.usmall->m_Value);
    EXPECT_EQ(a.number->m_Value, b.number->m_Value);
    EXPECT_EQ(a.unumber->m_Value, b.unumber->m_Value);
    EXPECT_EQ(a.big->m_Value, b.big->m_Value);
    EXPECT_EQ(a.ubig->m_Value, b.ubig->m_Value);
    EXPECT_EQ(a.real->m_Value, b.real->m_Value);
    EXPECT_EQ(a.precise->m_Value, b.precise->m_Value);
    EXPECT_EQ(a.flat->m_Value.x, b.flat->m_Value.x);
    EXPECT_EQ(a.flat->m_Value.y, b.flat->m_Value.y);
    EXPECT_EQ(a.point->m_Value, b.point->m_Value);
    EXPECT_EQ(a.box->m_Value, b.box->m_Value);
    EXPECT_EQ(a.text->m_Value, b.text->m_Value);
    EXPECT_EQ(a.wide->m_Value, b.wide->m_Value);
    EXPECT_EQ(a.word->m_Value, b.word->m_Value);
    EXPECT_EQ(a.order->m_Value, b.order->m_Value);
    EXPECT_EQ(a.terrain->m_Value, b.terrain->m_Value);
    EXPECT_EQ(a.axis->m_Value, b.axis->m_Value);
    EXPECT_EQ(a.model->m_Value, b.model->m_Value);
    EXPECT_EQ(a.command->m_Value, b.command->m_Value);
    EXPECT_EQ(a.damage->m_Value, b.damage->m_Value);
    EXPECT_EQ(a.status->m_Value, b.status->m_Value);
}

// Returns the text of a saved, filled AllTypes, so that a test can place it on disk or in the
// host's file system under a name of its own choice.
std::string SavedAllTypes(const char* fileName)
{
    ScratchFile file(fileName);
    AllTypes saved;
    saved.Fill();
    {
        // The archive writes its file when it is destroyed, so the block has to close before the
        // file is read; nothing here calls Save.
        XmlArchive archive(file.Name(), true, "UTF-8");
        archive.WriteObject(&saved, "all");
    }
    return file.Read();
}

class ArchiveFileTest : public ::testing::Test {
protected:
    // Both settings are global to the process. Google Test calls this after a failed ASSERT as
    // well, so a test that stops early does not leave its files or the switch to the next one.
    void TearDown() override
    {
        set_vfs_on(false);
        harness::VfsClear();
    }

    // Members of the fixture, so the types are registered afresh for each test and taken out after
    // TearDown.
    TypeScope m_all{AllTypes::Type()};
    TypeScope m_record{Record::Type()};
    TypeScope m_node{Node::Type()};
};

} // namespace

TEST_F(ArchiveFileTest, EveryTypeSurvivesSavingToAFileAndLoadingFromDisk)
{
    ScratchFile file("reflection_all_types.xml");
    file.Write(SavedAllTypes("reflection_all_types_save.xml"));
    AllTypes expected;
    expected.Fill();

    XmlArchive archive(file.Name(), false, "UTF-8");
    auto objects = ReadAll(archive);
    // Has to stop the test on failure: the next line indexes the first object. The cast there
    // relies on the file holding a single object, of type AllTypes.
    ASSERT_EQ(1u, objects.size());
    ExpectSameValues(expected, *static_cast<AllTypes*>(objects[0].get()));
}

TEST_F(ArchiveFileTest, EveryTypeSurvivesLoadingThroughTheHostsFileSystem)
{
    const std::string text = SavedAllTypes("reflection_all_types_vfs.xml");
    harness::VfsAddFile(L"archives\\all.xml", text.data(), static_cast<unsigned>(text.size()));
    // Switched on after SavedAllTypes has finished, so the save and the read of its result go to
    // disk, and the loading below is the part that goes through the host's file system.
    set_vfs_on(true);
    AllTypes expected;
    expected.Fill();

    XmlArchive archive("archives\\all.xml", false, "UTF-8");
    auto objects = ReadAll(archive);
    ASSERT_EQ(1u, objects.size());
    ExpectSameValues(expected, *static_cast<AllTypes*>(objects[0].get()));
}

TEST_F(ArchiveFileTest, MalformedArchivesFailCleanly)
{
    // Well formed, with each of its 100000 tags closed, so its depth is the sole reason to refuse
    // it. It and unclosedDeep are named locals because the table below keeps bare pointers into
    // them.
    const std::string deep = [] {
        std::string text;
        for (int i = 0; i < 100000; ++i)
            text += "<Obj TypeName=\"Node\">";
        for (int i = 0; i < 100000; ++i)
            text += "</Obj>";
        return text;
    }();
    const std::string unclosedDeep = [] {
        std::string text;
        for (int i = 0; i < 100000; ++i)
            text += "<a>";
        return text;
    }();

    // Archives that give no object at all leave an empty document behind.
    struct Unreadable {
        const char* what;
        const char* file;  // null: the file does not exist
    } unreadable[] = {
        {"missing file", nullptr},
        {"empty file", ""},
        {"not XML", "hello"},
        {"unclosed object", "<Obj Name=\"a\" TypeName=\"Record\"><level Type=\"int\">3</level>"},
        {"mismatched end tag", "<Obj Name=\"a\" TypeName=\"Record\"></Objx>"},
        {"broken attribute", "<Obj Name=\"a TypeName=\"Record\"/>"},
        {"deeply nested objects", deep.c_str()},
        {"deeply nested and unclosed", unclosedDeep.c_str()},
    };
    // In the broken attribute case the quote after TypeName= closes the value of Name, which
    // becomes "a TypeName=", and the rest of the tag no longer parses. The unclosed object has a
    // complete level element inside, so a parser that kept what it had read so far would fail
    // here.
    for (auto& c : unreadable) {
        SCOPED_TRACE(c.what);
        ScratchFile file("reflection_malformed.xml");
        if (c.file)
            file.Write(c.file);
        XmlArchive archive(file.Name(), false, "UTF-8");
        // The document object exists even after a failed load; it is its tree that has to be
        // empty.
        EXPECT_EQ(nullptr, archive.m_pDocument->FirstChild());
        EXPECT_TRUE(ReadAll(archive).empty());
    }

    // Archives whose object reads, with values that do not: the record keeps its own.
    struct BadValues {
        const char* what;
        const char* file;
    } badValues[] = {
        {"wrong Type", "<Obj TypeName=\"Record\"><bytes Type=\"string\"> 01 02 03 04</bytes>"
                       "<name Type=\"int\">x</name></Obj>"},
        {"short struct text", "<Obj TypeName=\"Record\"><bytes Type=\"struct\"> 01 02 03</bytes>"
                              "</Obj>"},
        {"struct text without digits", "<Obj TypeName=\"Record\">"
                                       "<bytes Type=\"struct\"> 01 02 03 -4</bytes></Obj>"},
        {"number without digits", "<Obj TypeName=\"Record\"><level Type=\"int\">-</level></Obj>"},
    };
    // Each pass checks the three fields against the values Record's constructor sets: 0xAA bytes,
    // "unset" and -1. A field whose element is absent from the text has to keep its value just
    // like one whose element is refused.
    for (auto& c : badValues) {
        SCOPED_TRACE(c.what);
        ScratchFile file("reflection_bad_values.xml");
        file.Write(c.file);
        XmlArchive archive(file.Name(), false, "UTF-8");
        auto objects = ReadAll(archive);
        ASSERT_EQ(1u, objects.size());
        const Record& record = *static_cast<Record*>(objects[0].get());
        // A block is taken whole or not at all: " 01 02 03" holds three good bytes for a block of
        // four, yet none of them may reach the record. The same goes for the three good bytes
        // before "-4".
        for (unsigned char b : record.m_bytes)
            EXPECT_EQ(0xAA, b);
        EXPECT_EQ("unset", record.m_name->m_Value);
        EXPECT_EQ(-1, record.m_level->m_Value);
    }
}

TEST_F(ArchiveFileTest, AMalformedFileThroughTheHostsFileSystemLeavesNothingEither)
{
    set_vfs_on(true);
    // Two objects are opened and neither is closed, while the id inside the first is complete. The
    // finished part must not stay behind as a partial tree.
    const std::string broken = "<Obj TypeName=\"Node\"><id>1</id><Obj TypeName=\"Node\">";
    harness::VfsAddFile(L"broken.xml", broken.data(), static_cast<unsigned>(broken.size()));
    XmlArchive archive("broken.xml", false, "UTF-8");
    EXPECT_TRUE(archive.m_pDocument->Error());
    EXPECT_EQ(nullptr, archive.m_pDocument->FirstChild());
    EXPECT_TRUE(ReadAll(archive).empty());
}

// Pins the exact edge of the limit from both sides, so a check that is off by one fails one half
// or the other.
TEST_F(ArchiveFileTest, NestingUpToTheLimitLoadsAndOneLevelMoreIsRefused)
{
    ScratchFile file("reflection_nesting.xml");
    file.Write(xml_test::Nested(kMaxXmlNestingDepth));
    XmlArchive within(file.Name(), false, "UTF-8");
    EXPECT_FALSE(within.m_pDocument->Error());
    EXPECT_NE(nullptr, within.m_pDocument->FirstChild());

    file.Write(xml_test::Nested(kMaxXmlNestingDepth + 1));
    XmlArchive beyond(file.Name(), false, "UTF-8");
    EXPECT_TRUE(beyond.m_pDocument->Error());
    EXPECT_EQ(nullptr, beyond.m_pDocument->FirstChild());
}

// No form before or inside the objects hides how deep they nest, on disk or through the host's
// file system; the archive is left empty and reads nothing.
TEST_F(ArchiveFileTest, DeepNestingBehindAnyFormLeavesAnEmptyArchive)
{
    for (const auto& c : xml_test::DeepXmlCases("<Obj Name=\"n\" TypeName=\"Node\">")) {
        SCOPED_TRACE(c.form);
        ScratchFile file("reflection_deep.xml");
        file.Write(c.text);
        // The pass before left the host's file system on; without this line the second and later
        // passes would not look for the file on disk.
        set_vfs_on(false);
        XmlArchive fromDisk(file.Name(), false, "UTF-8");
        EXPECT_TRUE(fromDisk.m_pDocument->Error());
        EXPECT_EQ(nullptr, fromDisk.m_pDocument->FirstChild());
        EXPECT_TRUE(ReadAll(fromDisk).empty());

        harness::VfsAddFile(L"deep.xml", c.text.data(), static_cast<unsigned>(c.text.size()));
        set_vfs_on(true);
        XmlArchive fromVfs("deep.xml", false, "UTF-8");
        EXPECT_EQ(nullptr, fromVfs.m_pDocument->FirstChild());
        EXPECT_TRUE(ReadAll(fromVfs).empty());
    }
}

// The counterpart of the depth tests: the limit is on nesting, so a large document whose elements
// lie side by side must not be refused. Each text holds one object at the top.
TEST_F(ArchiveFileTest, LargeShallowArchivesStillLoad)
{
    for (const auto& c : xml_test::WideXmlCases("<Obj Name=\"n\" TypeName=\"Node\">", "</Obj>")) {
        SCOPED_TRACE(c.form);
        ScratchFile file("reflection_wide.xml");
        file.Write(c.text);
        XmlArchive archive(file.Name(), false, "UTF-8");
        EXPECT_FALSE(archive.m_pDocument->Error());
        EXPECT_EQ(1u, ReadAll(archive).size());
    }
}
