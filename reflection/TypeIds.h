#pragma once
// Type ids and type names of every type a dynamic property can hold. The names are the keys of
// the host's property factory and the answers of a property's type-name operations; the ids are
// its GetTypeId answers. Both reach the host and the XML files only as values, so they are
// fixed.
//
// Ids: 0 void; 0x601-0x60D the value types (bit 0x800 marks the unsigned variants of char,
// short, int and long long); 0x400-0x5FE enumerations, drawn from the module's counter at each
// enumeration's first use; 0x3FF answers a type that fails the enumeration test. The read-only
// ("const") form of a type has the id (id | 0x20000) + 0x4000 and the name "(const name)".
//
// Enumeration names come from EnumTraits<E>::kName (GameEnums.h), never from the compiler's
// run-time type names, whose form differs between compilers.
#include <windows.h>
#include <string>
#include <type_traits>

#include "math/Aabb.h"
#include "math/Vector.h"

constexpr int kVoidTypeId = 0;
constexpr int kNotAnEnumTypeId = 0x3FF;
constexpr int kFirstEnumTypeId = 0x400;
constexpr int kLastEnumTypeId = 0x5FE;

// Gives the counter's value and then increments it. The counter starts at 0x400 when the
// library loads and is never reset.
int NextEnumTypeId();
// The counter's present value, without drawing.
int PeekNextEnumTypeId();

// The id of the read-only form of the type whose id is id.
constexpr int ReadOnlyTypeId(int id) { return (id | 0x20000) + 0x4000; }
constexpr bool IsEnumTypeId(int id)
{
    return static_cast<unsigned>(id - kFirstEnumTypeId) <=
           static_cast<unsigned>(kLastEnumTypeId - kFirstEnumTypeId);
}

// Value types: one specialisation each.
template <class T>
struct ValueTypeTraits;

#define VELUMBRA_VALUE_TYPE(type, id, name)            \
    template <>                                         \
    struct ValueTypeTraits<type> {                      \
        static constexpr int kId = id;                  \
        static constexpr const char* kName = name;      \
    }

VELUMBRA_VALUE_TYPE(void, 0, "void");
VELUMBRA_VALUE_TYPE(bool, 0x601, "bool");
VELUMBRA_VALUE_TYPE(char, 0x602, "char");
VELUMBRA_VALUE_TYPE(unsigned char, 0xE02, "unsigned char");
VELUMBRA_VALUE_TYPE(short, 0x603, "short");
VELUMBRA_VALUE_TYPE(unsigned short, 0xE03, "unsigned short");
VELUMBRA_VALUE_TYPE(int, 0x604, "int");
VELUMBRA_VALUE_TYPE(unsigned int, 0xE04, "unsigned int");
VELUMBRA_VALUE_TYPE(long long, 0x605, "long long");
VELUMBRA_VALUE_TYPE(unsigned long long, 0xE05, "unsigned long long");
VELUMBRA_VALUE_TYPE(float, 0x606, "float");
VELUMBRA_VALUE_TYPE(double, 0x607, "double");
VELUMBRA_VALUE_TYPE(std::string, 0x608, "std::string");
VELUMBRA_VALUE_TYPE(std::wstring, 0x609, "std::wstring");
VELUMBRA_VALUE_TYPE(DWORD, 0x60A, "DWORD");
VELUMBRA_VALUE_TYPE(Vector2, 0x60B, "Vector2");
VELUMBRA_VALUE_TYPE(Vector3, 0x60C, "Vector3");
VELUMBRA_VALUE_TYPE(Aabb, 0x60D, "Aabb");

#undef VELUMBRA_VALUE_TYPE

// DWORD is unsigned long here, a type apart from unsigned int, so it keeps its own id.
static_assert(!std::is_same<DWORD, unsigned int>::value, "DWORD must stay a type of its own");

// Game enumerations: one specialisation each (GameEnums.h), with kName and the items.
template <class E>
struct EnumTraits;

namespace type_ids_detail {

// The enumeration's id, drawn from the counter at its first call, also for a type that fails
// the enumeration test (the drawn value is then held and never returned).
template <class E>
int EnumTypeId()
{
    static const int drawn = NextEnumTypeId();
    return std::is_enum<E>::value ? drawn : kNotAnEnumTypeId;
}

} // namespace type_ids_detail

template <class T>
int TypeIdOf();

template <class T>
std::string TypeNameOf();

namespace type_ids_detail {

template <class T>
int ComputeTypeId()
{
    if constexpr (std::is_const<T>::value) {
        static const int id = ReadOnlyTypeId(TypeIdOf<typename std::remove_const<T>::type>());
        return id;
    } else if constexpr (std::is_enum<T>::value) {
        return EnumTypeId<T>();
    } else {
        return ValueTypeTraits<T>::kId;
    }
}

template <class T>
const std::string& NameOf()
{
    if constexpr (std::is_const<T>::value) {
        static const std::string name =
            "(const " + TypeNameOf<typename std::remove_const<T>::type>() + ")";
        return name;
    } else if constexpr (std::is_enum<T>::value) {
        static const std::string name = EnumTraits<T>::kName;
        return name;
    } else {
        static const std::string name = ValueTypeTraits<T>::kName;
        return name;
    }
}

} // namespace type_ids_detail

template <class T>
int TypeIdOf()
{
    return type_ids_detail::ComputeTypeId<T>();
}

// A new copy every call: a caller that changes it changes nothing cached.
template <class T>
std::string TypeNameOf()
{
    return type_ids_detail::NameOf<T>();
}

template <class T>
bool IsEnumType()
{
    return IsEnumTypeId(TypeIdOf<T>());
}
