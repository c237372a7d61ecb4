/*
 * Maps type names to creator functions, so passes can build properties from text.
 */
#include "EffectPropertyFactory.h"

EffectPropertyFactory::Map& EffectPropertyFactory::Instance()
{
    // Built on the first call, so static initialisers in other source files can register in any
    // order.
    static Map* map = new Map();
    return *map;
}

bool EffectPropertyFactory::Register(const wchar_t* name, CreateEffectPropertyFunction create)
{
    if (!name || !create)
        return false;
    Instance()[name] = create;
    return true;
}

IEffectProperty* EffectPropertyFactory::Create(const wchar_t* name)
{
    if (!name)
        return nullptr;
    const Map& map = Instance();
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second();
}
