#pragma once
// What the batcher needs of the display that owns it: the clip rectangle that every command
// snapshots, and the display operations that a replay performs (clears, render-target switches,
// the viewport with its pixel projection). The display answers through a small adapter of its
// own; the batcher's tests answer with a stand-in.
#include <windows.h>
#include <d3d9.h>

#include "display/textures/TextureHandle.h"

class ISpriteDisplay {
public:
    // The display's clip rectangle itself: the batcher keeps the reference for the display's
    // life and reads the rectangle through it at every draw.
    virtual const D3DVIEWPORT9& GetClipViewport() = 0;
    virtual bool IsClipEnabled() = 0;
    // Whether the device has a depth-stencil buffer (the stencil render flags need one).
    virtual bool HasDepthStencil() = 0;
    virtual void Clear(D3DCOLOR color, DWORD flags) = 0;
    virtual void SetRenderTarget(TextureHandle target) = 0;
    // Sets the viewport and the projection of pixel positions that the vertex programs read.
    virtual void ApplyViewport(const D3DVIEWPORT9& viewport) = 0;

protected:
    ~ISpriteDisplay() = default;
};
