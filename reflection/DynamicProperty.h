#pragma once
// Typed properties that keep their own value, behind the host's property interface. The host
// creates them through the creators registered at start-up and disposes of them itself; the
// module keeps none. How values travel through GetValue and SetValue is fixed in
// host/Property.h.
#include <cstdarg>
#include <cstdio>
#include <new>
#include <string>
#include <type_traits>

#include "host/Property.h"
#include "math/Aabb.h"
#include "math/Vector.h"
#include "reflection/ArchiveRouting.h"
#include "reflection/GameEnums.h"
#include "reflection/TypeIds.h"

namespace dynamic_property_detail {

// Takes SetValue's variable argument into value, in the form host/Property.h gives. A class
// value arrives as a whole object; it is copied into a temporary, which is then assigned.
template <class T>
void TakeValue(va_list& args, T& value)
{
    if constexpr (std::is_class<T>::value) {
        T copy(va_arg(args, T));
        value = copy;
    } else if constexpr (std::is_same<T, bool>::value) {
        value = va_arg(args, int) != 0;
    } else if constexpr (std::is_floating_point<T>::value) {
        value = static_cast<T>(va_arg(args, double));
    } else if constexpr (sizeof(T) == 8) {
        value = static_cast<T>(va_arg(args, long long));
    } else {
        // Everything narrower than 8 bytes arrives as a 32-bit int; the narrow types keep its
        // low bits, and enumerations (int-based) any value.
        value = static_cast<T>(va_arg(args, int));
    }
}

// The value a new property holds: zero, false, empty, the box of centre and extents 0.
template <class T>
T InitialValue()
{
    return T();
}

void PrintSerializeWarning();

} // namespace dynamic_property_detail

template <class T>
class DynamicProperty final : public IDynamicProperty {
public:
    DynamicProperty() : m_Value(dynamic_property_detail::InitialValue<T>()) {}

    int GetTypeId() override { return TypeIdOf<T>(); }
    std::string GetTypeName() override { return TypeNameOf<T>(); }
    std::string GetName() override { return std::string(); }
    std::string GetValueTypeName() override { return TypeNameOf<T>(); }
    int GetValueSize() override { return static_cast<int>(sizeof(T)); }
    int IsReadOnly() override { return 0; }
    int IsValid() override { return 1; }

    bool GetValue(void* owner, ...) override
    {
        va_list args;
        va_start(args, owner);
        T* out = va_arg(args, T*);
        va_end(args);
        *out = m_Value;
        return true;
    }

    // A source of another value type is refused: its value would not fit the temporary. The
    // type is the same when the id or the name is: another module draws its own ids for the
    // same enumeration. A void source cannot supply a value, so this property takes its type's
    // initial value.
    bool CopyValueFrom(void*, void* sourceOwner, IProperty* source) override
    {
        int sourceType = source->GetTypeId();
        if (sourceType != kVoidTypeId && sourceType != TypeIdOf<T>() &&
            source->GetTypeName() != TypeNameOf<T>())
            return false;
        T temporary = dynamic_property_detail::InitialValue<T>();
        source->GetValue(sourceOwner, &temporary);
        m_Value = temporary;
        return true;
    }

    bool SetValue(void* owner, ...) override
    {
        va_list args;
        va_start(args, owner);
        dynamic_property_detail::TakeValue(args, m_Value);
        va_end(args);
        return true;
    }

    void EmptyHook(int, int) override {}

    void Serialize(Archive* archive, const std::string& name) override
    {
        dynamic_property_detail::PrintSerializeWarning();
        if (archive->IsSaving())
            archive->Write(m_Value, name.c_str());
        else if (archive->IsLoading())
            archive->Read(&m_Value, name.c_str());
    }

    T m_Value;
};

template <>
class DynamicProperty<void> final : public IDynamicProperty {
public:
    int GetTypeId() override { return kVoidTypeId; }
    std::string GetTypeName() override { return "void"; }
    std::string GetName() override { return "void"; }
    std::string GetValueTypeName() override { return "void"; }
    int GetValueSize() override { return 0; }
    int IsReadOnly() override { return 0; }
    int IsValid() override { return 0; }
    bool GetValue(void*, ...) override { return false; }
    bool CopyValueFrom(void*, void*, IProperty*) override { return false; }
    bool SetValue(void*, ...) override { return false; }
    void EmptyHook(int, int) override {}
    void Serialize(Archive*, const std::string&) override {}
    virtual void EmptyHook2(int) {}  // slot 16
};

// The factory's creators: a new property on the run-time heap that the host shares, or null.
template <class T>
IDynamicProperty* CreateDynamicProperty()
{
    return new (std::nothrow) DynamicProperty<T>();
}
