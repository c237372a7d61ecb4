#include "reflection/Registration.h"

#include <windows.h>
#include <cstdint>
#include <iterator>
#include <set>

namespace {

HMODULE ModuleHolding(const void* address)
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
        return nullptr;
    return module;
}

} // namespace

bool IsInThisImage(const void* address)
{
    static const HMODULE thisImage =
        ModuleHolding(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(&IsInThisImage)));
    return address && thisImage && ModuleHolding(address) == thisImage;
}

namespace {

const void* CodeOf(DynamicPropertyCreator creator)
{
    return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(creator));
}

// An item's table of virtual operations, which lives in the image of the code that made it.
const void* CodeOf(const IEnum* item) { return *reinterpret_cast<const void* const*>(item); }

template <class Map, class Claimed>
void EraseClaimed(Map& map, Claimed claimed)
{
    for (auto it = map.begin(); it != map.end();)
        it = claimed(it->second) ? map.erase(it) : std::next(it);
}

} // namespace

void WithdrawRegistrations(bool (*ours)(const void* code))
{
    EraseClaimed(GetDynamicPropertyFactory(),
                 [ours](DynamicPropertyCreator creator) { return ours(CodeOf(creator)); });

    std::set<EnumItem*> withdrawn;
    auto claimed = [ours, &withdrawn](EnumItem* item) {
        if (!item || !ours(CodeOf(item)))
            return false;
        withdrawn.insert(item);
        return true;
    };
    for (auto& record : GetGlobalEnumInfoMap()) {
        if (!record.second)
            continue;
        EraseClaimed(record.second->m_ItemsByName, claimed);
        EraseClaimed(record.second->m_ItemsByValue, claimed);
    }
    for (EnumItem* item : withdrawn)
        delete item;
}
