#pragma once
// A shader program: one vertex and one pixel shader entry. Called by slot from the host and the
// game modules.
#include "effects/paths/ShaderEntry.h"

class IShaderPath {
public:
    virtual ~IShaderPath() {}                         // slot 0: destroys everything it holds
    virtual bool IsValid() = 0;                       // slot 1
    virtual ShaderEntry* GetVertexEntry() = 0;        // slot 2: never null
    virtual ShaderEntry* GetPixelEntry() = 0;         // slot 3: never null
    // The same program with equal constants.
    virtual bool Equals(IShaderPath* other) = 0;      // slot 4
};
