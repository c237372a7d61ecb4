// The stand-in common library's property-type factory and enumeration registry, with the
// enumeration records that live in it. Tests read both maps directly.
#include "../../../host/PropertyRegistry.h"

void DynamicPropertyFactory::Register(const std::string& name, DynamicPropertyCreator creator)
{
    // A null creator is ignored and leaves an earlier registration in place; a non-null one
    // replaces it.
    if (creator)
        (*this)[name] = creator;
}

// Naming the owner does not list the item there; AddItem does that.
EnumItem::EnumItem(const std::string& name, int value, EnumInfo* owner)
    : m_strName(name), m_nValue(value), m_pOwner(owner)
{
}

std::string EnumItem::GetName() { return m_strName; }
int EnumItem::GetValue() { return m_nValue; }
EnumInfo* EnumItem::GetOwner() { return m_pOwner; }
void EnumItem::EmptyHook(int, int) {}
void EnumItem::EmptyHook2(int, int) {}

EnumInfo::EnumInfo(int typeId, const std::string& name, int size)
    : m_nTypeId(typeId), m_strName(name), m_nSize(size)
{
}

void EnumInfo::AddItem(const std::string& name, EnumItem* item)
{
    m_ItemsByName[name] = item;
    // When two names share a value, both stay in the name map but the value finds only the item
    // added last.
    m_ItemsByValue[item->GetValue()] = item;
}

EnumInfo* GlobalEnumInfoMap::Find(const std::string& name, int)
{
    auto it = find(name);
    return it == end() ? nullptr : it->second;
}

void GlobalEnumInfoMap::Add(const std::string& name, EnumInfo* info) { (*this)[name] = info; }

DynamicPropertyFactory& GetDynamicPropertyFactory()
{
    // Built on first use, so registrations made during static initialisation find it ready.
    static DynamicPropertyFactory factory;
    return factory;
}

GlobalEnumInfoMap& GetGlobalEnumInfoMap()
{
    static GlobalEnumInfoMap map;
    return map;
}
