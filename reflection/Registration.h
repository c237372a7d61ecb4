#pragma once
// The registrars of the start-up table: each constructor enters one property type in the host's
// factory, and for an enumeration with items its record and items in the host's enumeration
// map. They check nothing and report nothing; nothing undoes them, and what they add passes
// into the host's keeping. They are defined in module/Startup.cpp, in the start-up order.
//
// What the registrars leave in the host's registries points at this library's code: the
// creators, and the virtual operations of the enumeration items. Once the library is unloaded
// nothing may reach that code, so a RegistrationWithdrawal, built before the registrars, takes
// exactly those entries out again at unload (WithdrawRegistrations).
#include <string>

#include "host/PropertyRegistry.h"
#include "reflection/DynamicProperty.h"
#include "reflection/GameEnums.h"
#include "reflection/TypeIds.h"

// Whether an address lies inside the image of the library (or executable) that holds this code.
bool IsInThisImage(const void* address);

// Removes from the host's registries every factory entry whose creator, and every enumeration
// item whose virtual operations, `ours` claims, and deletes those items; everything else stays,
// the records included (they hold no code).
void WithdrawRegistrations(bool (*ours)(const void* code));

struct RegistrationWithdrawal {
    RegistrationWithdrawal() = default;
    ~RegistrationWithdrawal() { WithdrawRegistrations(&IsInThisImage); }
    RegistrationWithdrawal(const RegistrationWithdrawal&) = delete;
    RegistrationWithdrawal& operator=(const RegistrationWithdrawal&) = delete;
};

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
