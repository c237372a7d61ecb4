#pragma once
// Test and demo controls of the stand-in host's resource module (game module 41). Tests hand
// ResourceModule() to SetGameModule(41, ...) and fill it with named resources.
#include <string>
#include <vector>
#include "../../host/GameContext.h"
#include "../../host/ResourceModule.h"

namespace harness {

// The stand-in resource module; it lives as long as the framework library.
HOST_FRAMEWORK_API IObject* ResourceModule();

// A resource of `type` (RESOURCE_TYPE_TEXTURE for a texture) that answers `texture` as its
// handle; a later resource of the same name replaces it. Names compare exactly.
HOST_FRAMEWORK_API void AddResource(const wchar_t* name, int type, int texture);
HOST_FRAMEWORK_API void ClearResources();  // also forgets the calls below

// What the module asked of the resource module since ClearResources.
struct ResourceCalls {
    std::vector<std::wstring> lookUps;   // names passed to GetResource (null as "(null)")
    int nonZeroRequests = 0;             // GetResource calls whose request or flags were not 0
    int usesBegun = 0;                   // BeginResourceUse calls
    int usesEnded = 0;                   // EndResourceUse calls with a value BeginResourceUse gave
    int usesOpen = 0;                    // begun and not yet ended
    int badUses = 0;                     // null output, unknown name, or an unknown value ended
};
HOST_FRAMEWORK_API ResourceCalls ResourceModuleCalls();

} // namespace harness
