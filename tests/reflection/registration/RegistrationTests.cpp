// The module's start-up registrations as the host sees them: the factory entries, the
// enumeration records and their items, with the records the host held before the load.
#include <gtest/gtest.h>
#include <windows.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "harness/support/ModuleLibrary.h"
#include "host/Reflection.h"
#include "math/Aabb.h"
#include "math/Vector.h"

namespace {

// Code page 936 is GBK, in which each Chinese character of these labels takes two bytes. The
// length of -1 makes the conversion run through the terminator, so the result and its terminator
// have to fit into 256 bytes. Labels are given as wide text with escapes so that they do not
// depend on the encoding of the source.
std::string Gbk(const wchar_t* text)
{
    char buffer[256] = {};
    WideCharToMultiByte(936, 0, text, -1, buffer, sizeof buffer, nullptr, nullptr);
    return buffer;
}

struct Label {
    int value;
    const wchar_t* text;
};

struct EnumRow {
    const char* name;
    int id;
    std::vector<Label> items;  // in registration order
};

// TerrainReaction is left out because its record comes from the host and keeps the host's id and
// size; a test of its own covers it. eMotionCommand is left out because it has no record.
const std::vector<EnumRow>& ModuleEnums()
{
    static const std::vector<EnumRow> rows = {
        {"ERenderOrderOption", 0x400,
         {{0, L"\u666E\u901A\u6A21\u5F0F"}, {1, L"\u524D\u5C42\u6E32\u67D3"},
          {2, L"\u540E\u5C42\u6E32\u67D3"}}},
        {"eEffectMotionAxis", 0x402,
         {{0, L"\u6709\u6548\u8F74_\u65E0"}, {1, L"\u6709\u6548\u8F74_X"},
          {2, L"\u6709\u6548\u8F74_Y"}, {4, L"\u6709\u6548\u8F74_Z"},
          {3, L"\u6709\u6548\u8F74_XY"}, {5, L"\u6709\u6548\u8F74_XZ"},
          {6, L"\u6709\u6548\u8F74_YZ"}, {7, L"\u6709\u6548\u8F74_XYZ"}}},
        {"eMotionModel", 0x403,
         {{0, L"\u666E\u901A\u6A21\u5F0F"}, {1, L"\u5730\u5F62\u6A21\u5F0F"},
          {2, L"\u98DE\u884C\u6A21\u5F0F"}}},
        {"ESkillDamageType", 0x404, {{0, L"\u7269\u7406"}, {1, L"\u9B54\u6CD5"}}},
        {"ESkillStatusAddOption", 0x405,
         {{0, L"\u65E0"}, {1, L"\u5F02\u5E38\u72B6\u6001" L"1"},
          {2, L"\u5F02\u5E38\u72B6\u6001" L"2"}, {3, L"\u5F02\u5E38\u72B6\u6001" L"3"}}},
    };
    return rows;
}

// The host's value-9 item also uses this label, which makes the module's item collide with it by
// name.
const wchar_t* const kIgnoreTerrain = L"\u5FFD\u7565\u5730\u5F62";
const wchar_t* const kStopAtBlock = L"\u9047\u963B\u6321\u505C\u6B62";

// Only the address matters: the tests compare it with the factory's entry. If the module failed to
// replace it, creating an "int" would give null.
IDynamicProperty* HostsOwnIntCreator() { return nullptr; }

// What the host held before the module loaded: its own "int" creator, and a record of
// TerrainReaction with an id, a size and items of its own.
EnumInfo* g_hostTerrainRecord = nullptr;
EnumItem* g_hostStopItem = nullptr;
EnumItem* g_hostOtherItem = nullptr;

class Registration : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, and the order matters. Whether the factory is
    // empty has to be noted before anything is registered, and the host's entries have to exist
    // before the library is loaded, since loading runs the module's registrations.
    static void SetUpTestSuite()
    {
        s_factoryWasEmpty = GetDynamicPropertyFactory().empty();
        GetDynamicPropertyFactory().Register("int", &HostsOwnIntCreator);
        // The id 77 and the size 8 differ from the module's own 0x401 and 4, so a record that was
        // overwritten or rebuilt could not be mistaken for the host's.
        g_hostTerrainRecord = new EnumInfo(77, "TerrainReaction", 8);
        // Each host item clashes with a module item in one key only. This one shares the value 1
        // but not the label; the next shares the label but has the value 9, which the module does
        // not use.
        g_hostStopItem = new EnumItem("old label", 1, g_hostTerrainRecord);
        g_hostOtherItem = new EnumItem(Gbk(kIgnoreTerrain), 9, g_hostTerrainRecord);
        g_hostTerrainRecord->AddItem("old label", g_hostStopItem);
        g_hostTerrainRecord->AddItem(Gbk(kIgnoreTerrain), g_hostOtherItem);
        GetGlobalEnumInfoMap().Add("TerrainReaction", g_hostTerrainRecord);
        s_library = new harness::ModuleLibrary();
    }
    static void TearDownTestSuite()
    {
        delete s_library;
        s_library = nullptr;
    }
    // An assertion that fails here keeps the test body from running, so the tests need no check of
    // their own that the library was loaded.
    void SetUp() override { ASSERT_TRUE(s_library && s_library->Loaded()); }

    // Properties of the module are never destroyed by the module; these stay with the test.
    static IDynamicProperty* Create(const char* key)
    {
        // A lookup with find leaves the factory unchanged. Indexing with a missing key would add
        // an empty entry and upset the test that compares the exact set of keys.
        auto it = GetDynamicPropertyFactory().find(key);
        return it == GetDynamicPropertyFactory().end() ? nullptr : it->second();
    }

    static bool s_factoryWasEmpty;
    static harness::ModuleLibrary* s_library;
};

bool Registration::s_factoryWasEmpty = false;
harness::ModuleLibrary* Registration::s_library = nullptr;

} // namespace

TEST_F(Registration, TheFactoryHoldsExactlyTheTwentyFiveTypeKeys)
{
    // The factory held nothing before the host's "int" went in, so the other keys all come from
    // the load. That "int" is replaced under the same key and does not raise the count.
    EXPECT_TRUE(s_factoryWasEmpty);
    std::set<std::string> keys;
    for (auto& entry : GetDynamicPropertyFactory())
        keys.insert(entry.first);
    const std::set<std::string> expected = {
        "void", "bool", "char", "unsigned char", "short", "unsigned short", "int",
        "unsigned int", "long long", "unsigned long long", "float", "double", "Vector2",
        "Vector3", "Aabb", "std::string", "std::wstring", "DWORD", "ERenderOrderOption",
        "TerrainReaction", "eEffectMotionAxis", "eMotionModel", "eMotionCommand",
        "ESkillDamageType", "ESkillStatusAddOption"};
    EXPECT_EQ(expected, keys);
}

TEST_F(Registration, EachKeyCreatesAPropertyOfItsOwnType)
{
    // An unsigned type has the id of its signed partner plus 0x800: char is 0x602 and unsigned
    // char 0xE02. Enumerations count up from 0x400, so the one that draws its id late gets 0x406,
    // after the six from 0x400 to 0x405. Another enumeration drawing an id before it would change
    // that number.
    const std::map<std::string, int> ids = {
        {"void", 0}, {"bool", 0x601}, {"char", 0x602}, {"unsigned char", 0xE02},
        {"short", 0x603}, {"unsigned short", 0xE03}, {"int", 0x604}, {"unsigned int", 0xE04},
        {"long long", 0x605}, {"unsigned long long", 0xE05}, {"float", 0x606},
        {"double", 0x607}, {"std::string", 0x608}, {"std::wstring", 0x609}, {"DWORD", 0x60A},
        {"Vector2", 0x60B}, {"Vector3", 0x60C}, {"Aabb", 0x60D}, {"ERenderOrderOption", 0x400},
        {"TerrainReaction", 0x401}, {"eEffectMotionAxis", 0x402}, {"eMotionModel", 0x403},
        {"ESkillDamageType", 0x404}, {"ESkillStatusAddOption", 0x405},
        // Registered without items, so its id is drawn at this first use after load.
        {"eMotionCommand", 0x406}};
    for (auto& entry : ids) {
        IDynamicProperty* property = Create(entry.first.c_str());
        ASSERT_NE(nullptr, property) << entry.first;
        EXPECT_EQ(entry.first, property->GetTypeName());
        EXPECT_EQ(entry.second, property->GetTypeId()) << entry.first;
        // The second request matters most for an id drawn at first use: it must be kept, not drawn
        // again.
        EXPECT_EQ(entry.second, property->GetTypeId()) << entry.first << ", asked again";
    }
}

TEST_F(Registration, TheModulesCreatorReplacesTheHostsOwn)
{
    // Registering under a key that exists replaces the creator, so the later registration, the
    // module's, wins.
    EXPECT_NE(&HostsOwnIntCreator, GetDynamicPropertyFactory()["int"]);
}

// As the host passes them: the class values as whole objects through SetValue's `...`, the
// numbers in their promoted forms, everything read back through a pointer to a T.
TEST_F(Registration, ValuesCrossTheBoundaryInTheAgreedForms)
{
    IDynamicProperty* flat = Create("Vector2");
    ASSERT_NE(nullptr, flat);
    EXPECT_TRUE(flat->SetValue(nullptr, Vector2(0.5f, -4.0f)));
    Vector2 flatOut;
    EXPECT_TRUE(flat->GetValue(nullptr, &flatOut));
    EXPECT_EQ(0.5f, flatOut.x);
    EXPECT_EQ(-4.0f, flatOut.y);

    IDynamicProperty* vector = Create("Vector3");
    ASSERT_NE(nullptr, vector);
    Vector3 in(1, 2, 3);
    EXPECT_TRUE(vector->SetValue(nullptr, in));
    Vector3 out;
    EXPECT_TRUE(vector->GetValue(nullptr, &out));
    EXPECT_EQ(in, out);

    IDynamicProperty* box = Create("Aabb");
    ASSERT_NE(nullptr, box);
    const Aabb boxIn(1, 2, 3, 4, 6, 8);
    EXPECT_TRUE(box->SetValue(nullptr, boxIn));
    Aabb boxOut;
    EXPECT_TRUE(box->GetValue(nullptr, &boxOut));
    EXPECT_EQ(boxIn, boxOut);
    // The first three numbers are the centre and the last three the full extents, so this corner
    // adds half of each extent: 1 + 4/2 = 3, 2 + 6/2 = 5 and 3 + 8/2 = 7. It shows that the
    // corners crossed the boundary along with the six numbers.
    EXPECT_EQ(Vector3(3, 5, 7), boxOut.GetCorners()[5]);

    IDynamicProperty* text = Create("std::string");
    ASSERT_NE(nullptr, text);
    // A hundred characters do not fit into the string object itself, so this value needs heap
    // memory on its way through the module and back.
    const std::string textIn(100, 't');
    EXPECT_TRUE(text->SetValue(nullptr, textIn));
    std::string textOut;
    EXPECT_TRUE(text->GetValue(nullptr, &textOut));
    EXPECT_EQ(textIn, textOut);

    IDynamicProperty* wide = Create("std::wstring");
    ASSERT_NE(nullptr, wide);
    EXPECT_TRUE(wide->SetValue(nullptr, std::wstring(L"\u4E2D\u6587 and more than fits in place")));
    std::wstring wideOut;
    EXPECT_TRUE(wide->GetValue(nullptr, &wideOut));
    EXPECT_EQ(L"\u4E2D\u6587 and more than fits in place", wideOut);

    IDynamicProperty* number = Create("float");
    ASSERT_NE(nullptr, number);
    // A float passed through `...` is promoted to double, so the property has to take a double
    // here. GetValue then writes through the pointer, where nothing is promoted, and must store a
    // float.
    EXPECT_TRUE(number->SetValue(nullptr, 0.5));
    float f = 0;
    EXPECT_TRUE(number->GetValue(nullptr, &f));
    EXPECT_EQ(0.5f, f);
}

TEST_F(Registration, SixEnumerationsHaveRecordsAndTheOneWithoutItemsHasNone)
{
    std::set<std::string> names;
    for (auto& entry : GetGlobalEnumInfoMap())
        names.insert(entry.first);
    const std::set<std::string> expected = {"ERenderOrderOption", "TerrainReaction",
                                            "eEffectMotionAxis", "eMotionModel",
                                            "ESkillDamageType", "ESkillStatusAddOption"};
    EXPECT_EQ(expected, names);
    // The type has a factory entry and an id, yet drawing that id makes no record. The 0 is just a
    // filler, because Find goes by the name.
    EXPECT_EQ(nullptr, GetGlobalEnumInfoMap().Find("eMotionCommand", 0));
}

TEST_F(Registration, RecordsHoldTheirItemsByGbkLabelAndByValue)
{
    for (const EnumRow& row : ModuleEnums()) {
        SCOPED_TRACE(row.name);
        EnumInfo* info = GetGlobalEnumInfoMap().Find(row.name, row.id);
        ASSERT_NE(nullptr, info);
        EXPECT_EQ(row.id, info->m_nTypeId);
        EXPECT_EQ(row.name, info->m_strName);
        EXPECT_EQ(4, info->m_nSize);
        // The sizes are asserted before the maps are indexed, since indexing a missing key would
        // insert a null item and change the count. The count by label in the loop guards its
        // lookup in the same way.
        ASSERT_EQ(row.items.size(), info->m_ItemsByName.size());
        ASSERT_EQ(row.items.size(), info->m_ItemsByValue.size());
        for (const Label& label : row.items) {
            const std::string gbk = Gbk(label.text);
            ASSERT_EQ(1u, info->m_ItemsByName.count(gbk)) << label.value;
            EnumItem* item = info->m_ItemsByName[gbk];
            // One item serves both maps, so the two lookups have to give the same pointer.
            EXPECT_EQ(item, info->m_ItemsByValue[label.value]);
            EXPECT_EQ(gbk, item->GetName());
            // Name and owner are read through the getters and directly from the fields, and both
            // ways must agree.
            EXPECT_EQ(gbk, item->m_strName);
            EXPECT_EQ(label.value, item->GetValue());
            EXPECT_EQ(info, item->GetOwner());
            EXPECT_EQ(info, item->m_pOwner);
        }
    }
}

TEST_F(Registration, LabelsAreTheGamesGbkBytes)
{
    EnumInfo* info = GetGlobalEnumInfoMap().Find("ERenderOrderOption", 0);
    ASSERT_NE(nullptr, info);
    ASSERT_EQ(1u, info->m_ItemsByValue.count(0));
    // The bytes are spelled out instead of going through the Gbk helper, so a mistake in the
    // helper could not hide here. Four characters give eight bytes.
    EXPECT_EQ(std::string("\xC6\xD5\xCD\xA8\xC4\xA3\xCA\xBD"), info->m_ItemsByValue[0]->GetName());
}

TEST_F(Registration, ItemsByValueAreOrderedByValueWhateverTheRegistrationOrder)
{
    EnumInfo* info = GetGlobalEnumInfoMap().Find("eEffectMotionAxis", 0);
    ASSERT_NE(nullptr, info);
    std::vector<int> values;
    for (auto& entry : info->m_ItemsByValue)
        values.push_back(entry.first);
    // The items are registered as 0, 1, 2, 4, 3, 5, 6, 7, because the single axes come before the
    // pairs and XY is 1 + 2 = 3. The map sorts them by key.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}), values);
}

TEST_F(Registration, ALabelSharedByTwoEnumerationsMakesTwoDistinctItems)
{
    const std::string normalMode = Gbk(L"\u666E\u901A\u6A21\u5F0F");
    EnumInfo* order = GetGlobalEnumInfoMap().Find("ERenderOrderOption", 0);
    EnumInfo* model = GetGlobalEnumInfoMap().Find("eMotionModel", 0);
    ASSERT_TRUE(order && model);
    EnumItem* a = order->m_ItemsByName[normalMode];
    EnumItem* b = model->m_ItemsByName[normalMode];
    ASSERT_TRUE(a && b);
    // Items belong to their own record. A store shared by label would give both enumerations one
    // item, and one of the two owners would be wrong.
    EXPECT_NE(a, b);
    EXPECT_EQ(order, a->GetOwner());
    EXPECT_EQ(model, b->GetOwner());
}

TEST_F(Registration, AnExistingRecordIsReusedAndItsEqualItemsReplaced)
{
    EnumInfo* info = GetGlobalEnumInfoMap().Find("TerrainReaction", 0);
    // The same pointer means that the module added its items to the host's record instead of
    // putting a new one in the map.
    ASSERT_EQ(g_hostTerrainRecord, info);
    EXPECT_EQ(77, info->m_nTypeId);
    EXPECT_EQ(8, info->m_nSize);
    EXPECT_EQ("TerrainReaction", info->m_strName);

    // The module's items took the label of the host's value-9 item and the value of its
    // "old label" item; each host item keeps the entry the module did not touch.
    const std::string ignore = Gbk(kIgnoreTerrain);
    const std::string stop = Gbk(kStopAtBlock);
    // The host's two labels plus the module's two, with one in common, make three. The values work
    // out alike: 1 and 9 from the host, 0 and 1 from the module.
    EXPECT_EQ(3u, info->m_ItemsByName.size());
    // The host's item lost its place under the value 1 but is still reachable by its label, so
    // replacing an entry must not delete the item it held.
    EXPECT_EQ(g_hostStopItem, info->m_ItemsByName["old label"]);
    ASSERT_NE(nullptr, info->m_ItemsByName[ignore]);
    EXPECT_EQ(0, info->m_ItemsByName[ignore]->GetValue());
    EXPECT_EQ(info, info->m_ItemsByName[ignore]->GetOwner());
    ASSERT_NE(nullptr, info->m_ItemsByName[stop]);
    EXPECT_EQ(1, info->m_ItemsByName[stop]->GetValue());

    EXPECT_EQ(3u, info->m_ItemsByValue.size());
    EXPECT_EQ(info->m_ItemsByName[ignore], info->m_ItemsByValue[0]);
    EXPECT_EQ(info->m_ItemsByName[stop], info->m_ItemsByValue[1]);
    EXPECT_EQ(g_hostOtherItem, info->m_ItemsByValue[9]);
}

TEST(RegistryMapCode, TheFactoryIgnoresANullCreatorAndReplacesAnEntry)
{
    DynamicPropertyFactory factory;
    // A null creator leaves no entry behind, so whoever finds a key can call its creator without a
    // null check.
    factory.Register("x", nullptr);
    EXPECT_TRUE(factory.empty());
    factory.Register("x", &HostsOwnIntCreator);
    EXPECT_EQ(&HostsOwnIntCreator, factory["x"]);
    // A lambda without captures converts to a plain function pointer, which gives a second creator
    // with an address of its own.
    auto other = []() -> IDynamicProperty* { return nullptr; };
    factory.Register("x", other);
    EXPECT_EQ(1u, factory.size());
    EXPECT_NE(&HostsOwnIntCreator, factory["x"]);
}

TEST(RegistryMapCode, TheEnumerationMapFindsByNameAndReplacesOnAdd)
{
    GlobalEnumInfoMap map;
    EXPECT_EQ(nullptr, map.Find("E", 1));
    // The records are local objects and end before the map does. The map therefore must not own
    // them: neither replacing an entry nor destroying the map may delete a record.
    EnumInfo first(1, "E", 4);
    EnumInfo second(2, "E", 4);
    map.Add("E", &first);
    // The record's id is 1, but 999 finds it too: the id plays no part in the lookup.
    EXPECT_EQ(&first, map.Find("E", 999));
    map.Add("E", &second);
    EXPECT_EQ(&second, map.Find("E", 1));
    // Names are compared with their case, so "e" does not find "E".
    EXPECT_EQ(nullptr, map.Find("e", 1));
}
