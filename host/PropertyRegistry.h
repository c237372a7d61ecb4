#pragma once
// The host common library's registries of property types and enumerations, and the enumeration
// records kept in them. Both registries are ordered maps that the host reads directly; what is
// added to them passes into the host's keeping and is never removed. The fields of EnumInfo
// and EnumItem, and the slot order of IEnum, are the host's.
#include <map>
#include <string>
#include "HostApi.h"
#include "Property.h"

// Property creators by type name ("int", "Vector3", "ERenderOrderOption", ...).
class DynamicPropertyFactory : public std::map<std::string, DynamicPropertyCreator> {
public:
    // Stores the creator under name, replacing an earlier entry; a null creator is ignored.
    HOST_COMMON_API void Register(const std::string& name, DynamicPropertyCreator creator);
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

class HOST_COMMON_API EnumItem : public IEnum {
public:
    EnumItem(const std::string& name, int value, EnumInfo* owner);

    std::string GetName() override;
    int GetValue() override;
    EnumInfo* GetOwner() override;
    void EmptyHook(int a, int b) override;
    void EmptyHook2(int a, int b) override;

    std::string m_strName;   // the label, narrow GBK text
    int m_nValue;
    EnumInfo* m_pOwner;
};

// The record of one enumeration type.
class HOST_COMMON_API EnumInfo {
public:
    EnumInfo(int typeId, const std::string& name, int size);

    // Stores item under name and under the value it reports; each replaces an earlier entry
    // (which stays allocated: other holders may still use it).
    void AddItem(const std::string& name, EnumItem* item);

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
    HOST_COMMON_API EnumInfo* Find(const std::string& name, int typeId);
    // Stores info under name, replacing an earlier entry.
    HOST_COMMON_API void Add(const std::string& name, EnumInfo* info);
};

// The process-wide registries.
HOST_COMMON_API DynamicPropertyFactory& GetDynamicPropertyFactory();
HOST_COMMON_API GlobalEnumInfoMap& GetGlobalEnumInfoMap();
