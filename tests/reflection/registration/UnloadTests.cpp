// Unloading the module takes out of the host's registries exactly what still points at its
// code, so nothing there can call into a library that is gone; loading it again registers
// everything anew.
#include <gtest/gtest.h>
#include <windows.h>
#include <set>
#include <string>

#include "harness/support/ModuleLibrary.h"
#include "host/Reflection.h"
#include "math/Vector.h"

namespace {

IDynamicProperty* HostsOwnCreator() { return nullptr; }

const std::set<std::string>& ModuleKeys()
{
    static const std::set<std::string> keys = {
        "void", "bool", "char", "unsigned char", "short", "unsigned short", "int",
        "unsigned int", "long long", "unsigned long long", "float", "double", "Vector2",
        "Vector3", "Aabb", "std::string", "std::wstring", "DWORD", "ERenderOrderOption",
        "TerrainReaction", "eEffectMotionAxis", "eMotionModel", "eMotionCommand",
        "ESkillDamageType", "ESkillStatusAddOption"};
    return keys;
}

std::set<std::string> FactoryKeys()
{
    std::set<std::string> keys;
    for (auto& entry : GetDynamicPropertyFactory())
        keys.insert(entry.first);
    return keys;
}

bool InLibrary(HMODULE library, const void* address)
{
    HMODULE owner = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR>(address), &owner) &&
           owner == library;
}

IDynamicProperty* Create(const char* key)
{
    auto it = GetDynamicPropertyFactory().find(key);
    return it == GetDynamicPropertyFactory().end() ? nullptr : it->second();
}

} // namespace

TEST(RegistrationAtUnload, OnlyWhatPointsAtTheLibraryGoesAndAReloadBringsItBack)
{
    // The host's own entries: a key of its own, and an item of its own in a record that the
    // module adds to.
    GetDynamicPropertyFactory().Register("HostOnly", &HostsOwnCreator);
    EnumInfo* hostRecord = new EnumInfo(90, "ESkillDamageType", 4);
    EnumItem* hostItem = new EnumItem("host label", 40, hostRecord);
    hostRecord->AddItem("host label", hostItem);
    EnumInfo* previous = GetGlobalEnumInfoMap().Find("ESkillDamageType", 0);
    GetGlobalEnumInfoMap().Add("ESkillDamageType", hostRecord);

    EnumItem* hostOne = new EnumItem("host one", 1, nullptr);
    std::set<const void*> moduleItems;
    {
        harness::ModuleLibrary library;
        ASSERT_TRUE(library.Loaded());
        for (auto& record : GetGlobalEnumInfoMap())
            for (auto& item : record.second->m_ItemsByValue)
                if (InLibrary(library.Handle(), *reinterpret_cast<void* const*>(item.second)))
                    moduleItems.insert(item.second);
        EXPECT_EQ(22u, moduleItems.size());  // the items of six enumerations
        for (const std::string& key : ModuleKeys()) {
            ASSERT_EQ(1u, GetDynamicPropertyFactory().count(key)) << key;
            EXPECT_TRUE(InLibrary(library.Handle(),
                                  reinterpret_cast<const void*>(GetDynamicPropertyFactory()[key])))
                << key;
        }
        EXPECT_EQ(3u, hostRecord->m_ItemsByValue.size());  // 0 and 1 of the module, 40 the host's

        // What the host (or a module loaded later) puts in place of the module's own entries
        // while it is loaded no longer points at the library, and stays.
        GetDynamicPropertyFactory()["double"] = &HostsOwnCreator;
        EnumInfo* order = GetGlobalEnumInfoMap().Find("ERenderOrderOption", 0);
        ASSERT_NE(nullptr, order);
        order->AddItem("host one", hostOne);
    }

    // Every key that still named the module's creator is gone; the host's keys stay.
    std::set<std::string> expected = {"HostOnly", "double"};
    EXPECT_EQ(expected, FactoryKeys());
    EXPECT_EQ(&HostsOwnCreator, GetDynamicPropertyFactory()["double"]);
    EnumInfo* order = GetGlobalEnumInfoMap().Find("ERenderOrderOption", 0);
    ASSERT_NE(nullptr, order);
    ASSERT_EQ(1u, order->m_ItemsByValue.size());
    EXPECT_EQ(hostOne, order->m_ItemsByValue[1]);
    ASSERT_EQ(1u, order->m_ItemsByName.size());
    EXPECT_EQ(hostOne, order->m_ItemsByName["host one"]);
    // No item left anywhere is the module's, and the host's item is where it was.
    for (auto& record : GetGlobalEnumInfoMap()) {
        SCOPED_TRACE(record.first);
        for (auto& item : record.second->m_ItemsByName)
            EXPECT_EQ(0u, moduleItems.count(item.second));
        for (auto& item : record.second->m_ItemsByValue)
            EXPECT_EQ(0u, moduleItems.count(item.second));
    }
    ASSERT_EQ(1u, hostRecord->m_ItemsByName.size());
    EXPECT_EQ(hostItem, hostRecord->m_ItemsByName["host label"]);
    EXPECT_EQ(hostItem, hostRecord->m_ItemsByValue[40]);
    EXPECT_EQ("host label", hostItem->GetName());

    // Loaded again, the module registers everything anew and its properties work.
    {
        harness::ModuleLibrary library;
        ASSERT_TRUE(library.Loaded());
        for (const std::string& key : ModuleKeys()) {
            IDynamicProperty* property = Create(key.c_str());
            ASSERT_NE(nullptr, property) << key;
            EXPECT_EQ(key, property->GetTypeName());
        }
        IDynamicProperty* point = Create("Vector3");
        EXPECT_TRUE(point->SetValue(nullptr, Vector3(4, 5, 6)));
        Vector3 out;
        EXPECT_TRUE(point->GetValue(nullptr, &out));
        EXPECT_EQ(Vector3(4, 5, 6), out);

        ASSERT_EQ(3u, order->m_ItemsByValue.size());
        EXPECT_EQ(std::string("\xC6\xD5\xCD\xA8\xC4\xA3\xCA\xBD"), order->m_ItemsByValue[0]->GetName());
        EXPECT_EQ(3u, hostRecord->m_ItemsByValue.size());
    }

    GetDynamicPropertyFactory().erase("HostOnly");
    order->m_ItemsByName.erase("host one");
    delete hostOne;
    GetGlobalEnumInfoMap().Add("ESkillDamageType", previous);
    if (!previous)
        GetGlobalEnumInfoMap().erase("ESkillDamageType");
    delete hostItem;
    delete hostRecord;
}
