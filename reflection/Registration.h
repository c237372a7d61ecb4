#pragma once
// The registrars of the start-up table: each constructor enters one property type in the host's
// factory, and for an enumeration with items its record and items in the host's enumeration
// map. They check nothing and report nothing; nothing undoes them, and what they add passes
// into the host's keeping. They are defined in module/Startup.cpp, in the start-up order.
#include <string>

#include "host/PropertyRegistry.h"
#include "reflection/DynamicProperty.h"
#include "reflection/GameEnums.h"
#include "reflection/TypeIds.h"

template <class T>
struct RegisterDynamicPropertyType {
    RegisterDynamicPropertyType()
    {
        std::string key = TypeNameOf<T>();
        GetDynamicPropertyFactory().Register(key, &CreateDynamicProperty<T>);
    }
};

// Adds one item to E's record, creating the record (id, name, size 4) when the host's map has
// none; an existing record is used as it stands. The first call draws E's type id.
template <class E>
void AddEnumItem(std::string name, int value)
{
    GlobalEnumInfoMap& map = GetGlobalEnumInfoMap();
    EnumInfo* info = map.Find(TypeNameOf<E>(), TypeIdOf<E>());
    if (!info) {
        static_assert(sizeof(E) == 4, "the host reads enumeration values as 32-bit integers");
        info = new EnumInfo(TypeIdOf<E>(), TypeNameOf<E>(), 4);
        map.Add(TypeNameOf<E>(), info);
    }
    info->AddItem(name, new EnumItem(name, value, info));
}

template <class E>
struct RegisterEnum {
    RegisterEnum()
    {
        RegisterDynamicPropertyType<E>();
        for (const EnumItemEntry& item : EnumTraits<E>::kItems)
            AddEnumItem<E>(item.label, item.value);
    }
};
