// The records that host and module share, laid out as the host lays them out with this
// toolchain: the fields in their order at these offsets (std::string 24 bytes, std::map 24,
// std::vector 12, pointers 4). A record that gains, loses or reorders a field stops this file
// from compiling. The slot tables beside it (SlotTests.cpp) pin the virtual operations.
#include <cstddef>

#include "host/Reflection.h"
#include "reflection/DynamicProperty.h"
#include "reflection/XmlArchive.h"

// offsetof on classes with virtual operations is what this file is about; g++ computes it.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

static_assert(sizeof(std::string) == 24 && sizeof(std::map<int, int>) == 24 &&
                  sizeof(std::vector<int>) == 12 && sizeof(void*) == 4,
              "the container sizes these offsets follow from");

// Archive: the table of virtual operations, then the kind.
static_assert(offsetof(Archive, m_nKind) == 4, "Archive::m_nKind");
static_assert(offsetof(XmlArchive, m_strFileName) == 8, "XmlArchive::m_strFileName");
static_assert(offsetof(XmlArchive, m_bSaving) == 32, "XmlArchive::m_bSaving");
static_assert(offsetof(XmlArchive, m_nObjectCount) == 36, "XmlArchive::m_nObjectCount");
static_assert(offsetof(XmlArchive, m_pDocument) == 40, "XmlArchive::m_pDocument");
static_assert(offsetof(XmlArchive, m_pCurrent) == 44, "XmlArchive::m_pCurrent");
static_assert(offsetof(XmlArchive, m_nAuxValue) == 48, "XmlArchive::m_nAuxValue");
static_assert(offsetof(XmlArchive, m_ObjectTable) == 52, "XmlArchive::m_ObjectTable");
static_assert(sizeof(XmlArchive::ObjectTable) == 36, "an ordered map and a vector");
static_assert(sizeof(XmlArchive) == 88, "nothing after the object table");

// EnumInfo has no virtual operations; EnumItem starts with its table.
static_assert(offsetof(EnumInfo, m_nTypeId) == 0, "EnumInfo::m_nTypeId");
static_assert(offsetof(EnumInfo, m_strName) == 4, "EnumInfo::m_strName");
static_assert(offsetof(EnumInfo, m_nSize) == 28, "EnumInfo::m_nSize");
static_assert(offsetof(EnumInfo, m_ItemsByName) == 32, "EnumInfo::m_ItemsByName");
static_assert(offsetof(EnumInfo, m_ItemsByValue) == 56, "EnumInfo::m_ItemsByValue");
static_assert(sizeof(EnumInfo) == 80, "EnumInfo");
static_assert(offsetof(EnumItem, m_strName) == 4, "EnumItem::m_strName");
static_assert(offsetof(EnumItem, m_nValue) == 28, "EnumItem::m_nValue");
static_assert(offsetof(EnumItem, m_pOwner) == 32, "EnumItem::m_pOwner");
static_assert(sizeof(EnumItem) == 36, "EnumItem");

// TypeInfo and its registry have no virtual operations.
static_assert(offsetof(TypeInfo, m_uTypeId) == 0, "TypeInfo::m_uTypeId");
static_assert(offsetof(TypeInfo, m_uReserved) == 4, "the field the constructor leaves unset");
static_assert(offsetof(TypeInfo, m_strName) == 8, "TypeInfo::m_strName");
static_assert(offsetof(TypeInfo, m_nParam1) == 32, "TypeInfo::m_nParam1");
static_assert(offsetof(TypeInfo, m_pParent) == 36, "TypeInfo::m_pParent");
static_assert(offsetof(TypeInfo, m_pfnCreate) == 40, "TypeInfo::m_pfnCreate");
static_assert(offsetof(TypeInfo, m_nParam2) == 44, "TypeInfo::m_nParam2");
static_assert(offsetof(TypeInfo, m_Children) == 48, "TypeInfo::m_Children");
static_assert(offsetof(TypeInfo, m_nTag) == 60, "TypeInfo::m_nTag");
static_assert(offsetof(TypeInfo, m_PropertyMap) == 64, "TypeInfo::m_PropertyMap");
static_assert(offsetof(TypeInfo, m_ExtraMap) == 88, "TypeInfo::m_ExtraMap");
static_assert(offsetof(TypeInfo, m_MemberMap) == 112, "TypeInfo::m_MemberMap");
static_assert(sizeof(TypeInfo) == 136, "TypeInfo");
static_assert(offsetof(TypeInfoManager, m_ById) == 0, "TypeInfoManager::m_ById");
static_assert(offsetof(TypeInfoManager, m_ByName) == 24, "TypeInfoManager::m_ByName");
static_assert(offsetof(BaseObject, m_pTypeInfo) == 4, "BaseObject::m_pTypeInfo");
static_assert(offsetof(AttributeSet, m_Attributes) == 0, "AttributeSet::m_Attributes");
static_assert(offsetof(AttributeSet, m_pTypeInfo) == 24, "AttributeSet::m_pTypeInfo");

// The property records: the table, the name, the two integers, then the value in its own
// alignment (8 bytes for the 64-bit types and double).
static_assert(offsetof(IProperty, m_strName) == 4, "IProperty::m_strName");
static_assert(offsetof(IProperty, m_nIntA) == 28, "IProperty::m_nIntA");
static_assert(offsetof(IProperty, m_nIntB) == 32, "IProperty::m_nIntB");
static_assert(sizeof(IDynamicProperty) == 36, "IDynamicProperty adds no field");
static_assert(sizeof(DynamicProperty<void>) == 36, "DynamicProperty<void> holds no value");
static_assert(offsetof(DynamicProperty<int>, m_Value) == 36, "m_Value of int");
static_assert(offsetof(DynamicProperty<bool>, m_Value) == 36, "m_Value of bool");
static_assert(offsetof(DynamicProperty<Aabb>, m_Value) == 36, "m_Value of Aabb");
static_assert(offsetof(DynamicProperty<std::string>, m_Value) == 36, "m_Value of std::string");
static_assert(offsetof(DynamicProperty<double>, m_Value) == 40, "m_Value of double");
static_assert(offsetof(DynamicProperty<long long>, m_Value) == 40, "m_Value of long long");
