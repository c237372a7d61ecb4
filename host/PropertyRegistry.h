#pragma once
// The host common library's registries of property types and enumerations, and the enumeration
// records kept in them. Both registries are ordered maps that the host reads directly; the
// common library gives only their accessors, and whoever adds to them does so with the map
// code below, compiled into that module. The fields of EnumInfo and EnumItem, and the slot order
// of IEnum, are the host's.
#include <map>
#include <string>
#include "HostApi.h"
#include "Property.h"

// Property creators by type name ("int", "Vector3", "ERenderOrderOption", ...).
class DynamicPropertyFactory : public std::map<std::string, DynamicPropertyCreator> {
public:
    // Stores the creator under name, replacing an earlier entry; a null creator is ignored.
    void Register(const std::string& name, DynamicPropertyCreator creator)
    {
        if (creator)
            (*this)[name] = creator;
    }
};

class EnumInfo;

// One named value of an enumeration. No virtual destructor: items are never deleted through it.
class IEnum {
public:
    virtual std::string GetName() = 0;                 // slot 0
    virtual int GetValue() = 0;                        // slot 1
    virtual EnumInfo* GetOwner() = 0;                  // slot 2
    virtual void EmptyHook(int a, int b) = 0;          // slot 3
    virtual void EmptyHook2(int a, int b) = 0;         // slot 4
};

class EnumItem final : public IEnum {
public:
    EnumItem(const std::string& name, int value, EnumInfo* owner)
        : m_strName(name), m_nValue(value), m_pOwner(owner)
    {
    }

    std::string GetName() override { return m_strName; }
    int GetValue() override { return m_nValue; }
    EnumInfo* GetOwner() override { return m_pOwner; }
    void EmptyHook(int, int) override {}
    void EmptyHook2(int, int) override {}

    std::string m_strName;   // the label, narrow GBK text
    int m_nValue;
    EnumInfo* m_pOwner;
};

// The record of one enumeration type.
class EnumInfo {
public:
    EnumInfo(int typeId, const std::string& name, int size)
        : m_nTypeId(typeId), m_strName(name), m_nSize(size)
    {
    }

    // Stores item under name and under the value it reports; each replaces an earlier entry
    // (which stays allocated: other holders may still use it).
    void AddItem(const std::string& name, EnumItem* item)
    {
        m_ItemsByName[name] = item;
        m_ItemsByValue[item->GetValue()] = item;
    }

    int m_nTypeId;
    std::string m_strName;
    int m_nSize;
    std::map<std::string, EnumItem*> m_ItemsByName;
    std::map<int, EnumItem*> m_ItemsByValue;
};

// Enumeration records by enumeration name.
class GlobalEnumInfoMap : public std::map<std::string, EnumInfo*> {
public:
    // The record under name, or null. The type id is accepted and not used.
    EnumInfo* Find(const std::string& name, int)
    {
        auto it = find(name);
        return it == end() ? nullptr : it->second;
    }
    // Stores info under name, replacing an earlier entry.
    void Add(const std::string& name, EnumInfo* info) { (*this)[name] = info; }
};

// The process-wide registries.
HOST_COMMON_API DynamicPropertyFactory& GetDynamicPropertyFactory();
HOST_COMMON_API GlobalEnumInfoMap& GetGlobalEnumInfoMap();
