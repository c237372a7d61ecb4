// The members of the host's type records, carried by the module so that its own code can
// create objects by type and find types by name and id.
#include "host/TypeInfo.h"

#include <cstring>

TypeInfo::TypeInfo(const char* rawName, TypeInfo* parent, TypeCreateFunction create, int param1,
                   int param2)
    : m_uTypeId(0), m_uReserved(0), m_nParam1(param1), m_pParent(parent), m_pfnCreate(create),
      m_nParam2(param2), m_nTag(0)
{
    // Run-time type names read "class Player"; a name without a blank is used whole.
    const char* name = rawName ? rawName : "";
    if (const char* blank = std::strchr(name, ' '))
        name = blank + 1;
    m_strName = name;
    if (parent && parent != this)
        parent->m_Children.push_back(this);
}

// Nothing the maps or the child list point to belongs to the record.
TypeInfo::~TypeInfo()
{
    m_MemberMap.clear();
    m_ExtraMap.clear();
    m_PropertyMap.clear();
}

BaseObject* TypeInfo::CreateInstance() { return m_pfnCreate ? m_pfnCreate() : nullptr; }

IProperty* TypeInfo::FindMember(const std::string& name, int)
{
    auto it = m_MemberMap.find(name);
    return it == m_MemberMap.end() ? nullptr : it->second;
}

void TypeInfo::PropagateMembers()
{
    for (TypeInfo* child : m_Children) {
        if (!child)
            continue;
        for (auto& member : m_MemberMap)
            if (member.second)
                child->m_MemberMap.emplace(member.second->GetName(), member.second);
        child->PropagateMembers();
    }
}

bool TypeInfoManager::Register(TypeInfo* type)
{
    m_ByName[type->m_strName] = type;
    m_ById[type->m_uTypeId] = type;
    return true;
}

TypeInfo* TypeInfoManager::FindById(unsigned id)
{
    auto it = m_ById.find(id);
    return it == m_ById.end() ? nullptr : it->second;
}

TypeInfo* TypeInfoManager::FindByName(const std::string& name)
{
    auto it = m_ByName.find(name);
    return it == m_ByName.end() ? nullptr : it->second;
}

TypeInfo* GetTypeInfo(const char* name)
{
    return GetTypeInfoManager().FindByName(std::string(name ? name : ""));
}

TypeInfo* GetTypeInfo(unsigned id) { return GetTypeInfoManager().FindById(id); }

int BaseObject::GetBaseTag() { return sGetTypeInfo()->m_nTag; }

// An object without a type record has no members to copy or to receive.
void CopyMatchingProperties(BaseObject* source, BaseObject* target)
{
    if (!source || !target || !source->m_pTypeInfo || !target->m_pTypeInfo)
        return;
    TypeInfo* targetType = target->m_pTypeInfo;
    for (auto& member : source->m_pTypeInfo->m_MemberMap) {
        IProperty* property = member.second;
        if (IProperty* match = targetType->FindMember(property->GetName(), 0))
            match->CopyValueFrom(target, source, property);
    }
}

void AttributeSet::FillStringMap(StringMap& out)
{
    out.clear();
    for (auto& attribute : m_Attributes)
        out[attribute.first] = attribute.second;
    if (!m_pTypeInfo)
        return;
    for (auto it = m_pTypeInfo->PropertyBegin(); it != m_pTypeInfo->PropertyEnd(); ++it)
        out[it->first] = it->second->GetValueTypeName();
}
