#pragma once
// Small types that the display's interface shares with its callers.
#include <cstdint>

#include "display/image/RawImage.h"
#include "display/textures/TextureHandle.h"

// Owned by the shader and swap-chain code; the display only passes them along.
class IShaderPath;
class ISwapChain;

// A texture rectangle in texture coordinates (0 to 1 across the whole texture).
struct TextureRect {
    float left;
    float top;
    float right;
    float bottom;
};
static_assert(sizeof(TextureRect) == 16, "four floats, as the callers lay them out");

// The box of the vertices queued while bounds tracking was on, in pixels.
struct BoundsRect {
    int left;
    int top;
    int right;
    int bottom;
};
static_assert(sizeof(BoundsRect) == 16, "four ints");

// A host object queued with the drawing; its first virtual operation runs when the queue is
// replayed, between the draws queued before and after it.
class IDisplayCommand {
public:
    virtual void Execute() = 0;     // slot 0

protected:
    ~IDisplayCommand() = default;
};
