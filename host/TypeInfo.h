#pragma once
// The host's reflected objects and their type records. The host builds and reads these records
// with its own code, so the fields, their order and the container types are shared with it.
// The records' members are implemented by the module itself (reflection/TypeInfo.cpp); the
// host common library gives the registry and the root type.
#include <map>
#include <string>
#include <vector>
#include "HostApi.h"
#include "Property.h"

class Archive;
class TypeInfo;

class BaseObject {
public:
    virtual ~BaseObject() {}                          // slot 0
    // Writes or reads the object's members through the archive.
    virtual void Serialize(Archive*) {}               // slot 1

    // The tag of BaseObject's own type record.
    int GetBaseTag();
    // The type record of BaseObject itself.
    HOST_COMMON_API static TypeInfo* sGetTypeInfo();

    TypeInfo* m_pTypeInfo = nullptr;
};

typedef BaseObject* (*TypeCreateFunction)();
typedef std::map<std::string, IProperty*> PropertyMap;

// Maps hold property pointers without owning them.
class TypeInfo {
public:
    // The name is rawName after its first blank ("class Player" gives "Player"), or all of it
    // when it has none. The record joins parent's children unless it is its own parent.
    TypeInfo(const char* rawName, TypeInfo* parent, TypeCreateFunction create, int param1,
             int param2);
    ~TypeInfo();
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    unsigned GetTypeId() const { return m_uTypeId; }
    int GetTag() const { return m_nTag; }
    PropertyMap* GetMemberMap() { return &m_MemberMap; }
    PropertyMap::iterator PropertyBegin() { return m_PropertyMap.begin(); }
    PropertyMap::iterator PropertyEnd() { return m_PropertyMap.end(); }

    // A new object from the creator, or null without one.
    BaseObject* CreateInstance();
    // The member under name, or null; the second argument is not used.
    IProperty* FindMember(const std::string& name, int unused);
    // Hands every member down the tree below this record, depth first; a name that a class
    // already has keeps its own property, so the nearest definition wins.
    void PropagateMembers();

    unsigned m_uTypeId;
    unsigned m_uReserved;
    std::string m_strName;
    int m_nParam1;
    TypeInfo* m_pParent;
    TypeCreateFunction m_pfnCreate;
    int m_nParam2;
    std::vector<TypeInfo*> m_Children;
    int m_nTag;
    PropertyMap m_PropertyMap;
    std::map<std::string, void*> m_ExtraMap;
    PropertyMap m_MemberMap;
};

// Type records by id and by name; it holds them without owning them.
class TypeInfoManager {
public:
    // Stores type under its name and its id, replacing what either map held; true.
    bool Register(TypeInfo* type);
    TypeInfo* FindById(unsigned id);
    TypeInfo* FindByName(const std::string& name);

    std::map<unsigned, TypeInfo*> m_ById;
    std::map<std::string, TypeInfo*> m_ByName;
};

// Look-ups in the host's registry.
TypeInfo* GetTypeInfo(const char* name);
TypeInfo* GetTypeInfo(unsigned id);

// Copies every member of the source's type onto the target's member of the same name (as the
// source's property reports it); names the target's type lacks are skipped. Null objects: nothing.
void CopyMatchingProperties(BaseObject* source, BaseObject* target);

class AttributeSet {
public:
    typedef std::map<std::string, std::string> StringMap;
    // out becomes the attributes, overlaid by the value-type name of every property of the type.
    void FillStringMap(StringMap& out);

    StringMap m_Attributes;
    TypeInfo* m_pTypeInfo = nullptr;
};

// The process-wide type registry.
HOST_COMMON_API TypeInfoManager& GetTypeInfoManager();
