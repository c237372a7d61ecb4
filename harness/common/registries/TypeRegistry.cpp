// The stand-in common library's type registry and the type record of BaseObject. The host has
// its own TypeInfo constructor for the records it builds; the module carries another (they are
// not shared across the library boundary).
#include "../../../host/TypeInfo.h"

TypeInfo::TypeInfo(const char* rawName, TypeInfo* parent, TypeCreateFunction create, int param1,
                   int param2)
    : m_uTypeId(0), m_uReserved(0), m_nParam1(param1), m_pParent(parent), m_pfnCreate(create),
      m_nParam2(param2), m_nTag(0)
{
    std::string raw = rawName ? rawName : "";
    std::string::size_type blank = raw.find(' ');
    m_strName = blank == std::string::npos ? raw : raw.substr(blank + 1);
    if (parent && parent != this)
        parent->m_Children.push_back(this);
}

TypeInfo::~TypeInfo()
{
    m_MemberMap.clear();
    m_ExtraMap.clear();
    m_PropertyMap.clear();
}

TypeInfo* BaseObject::sGetTypeInfo()
{
    static TypeInfo type("class BaseObject", nullptr, nullptr, 0, 0);
    return &type;
}

TypeInfoManager& GetTypeInfoManager()
{
    static TypeInfoManager manager;
    return manager;
}
