#pragma once
// Effect-property classes by name: a pass creates each child element's property from the name
// in its Type attribute. The start-up table registers the ten classes while the library loads.
#include <map>
#include <new>
#include <string>

class IEffectProperty;

typedef IEffectProperty* (*CreateEffectPropertyFunction)();

class EffectPropertyFactory {
public:
    typedef std::map<std::wstring, CreateEffectPropertyFunction> Map;

    // The one map, created empty on first use and never freed (properties may be made while
    // other statics are torn down).
    static Map& Instance();
    // A later registration of a name replaces the earlier one. True.
    static bool Register(const wchar_t* name, CreateEffectPropertyFunction create);
    // A new property of the class registered under the name (exact, case-sensitive), owned by
    // the caller; null for a null or unknown name or when it cannot be allocated.
    static IEffectProperty* Create(const wchar_t* name);
};

template <class T>
IEffectProperty* CreateEffectProperty()
{
    return new (std::nothrow) T();
}
