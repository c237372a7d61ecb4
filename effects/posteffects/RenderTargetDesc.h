#pragma once
// A render target of a post effect, and of the module's own screen-size targets. The host reads
// the record directly, so its layout is fixed.
#include <cstddef>
#include <string>

#include "display/image/RawImage.h"
#include "display/textures/TextureHandle.h"

// Values of RenderTargetDesc::Type; the copy operations test them as bits.
enum ERenderTargetType {
    eRenderTargetDraw = 1,         // passes draw into it; no backup, lost with the device
    eRenderTargetOnActivate = 2,   // backed up; receives the final image at activation
    eRenderTargetLastFrame = 4,    // like 2, and the final image after every frame
    eRenderTargetCopySource = 8,   // like 2, and a copy of its Source target after every frame
};

struct RenderTargetDesc {
    int Type = eRenderTargetDraw;
    std::wstring Name;
    std::wstring Source;             // the target that a Type 8 target copies
    TextureHandle Texture = 0;
    TextureHandle Backup = 0;        // system-memory copy of targets other than Type 1
    PixelFormat Format = PIXEL_FORMAT_A16B16G16R16F;
    float Size[2] = {1.0f, 1.0f};    // a factor of the back-buffer size with bScale, else pixels
    bool bScale = true;
    float ViewPort[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // left, top, right, bottom, screen fractions
};

// The offsets hold for this toolchain's 24-byte std::wstring, the host's string layout.
static_assert(sizeof(std::wstring) == 24, "the host's wide-string layout");
static_assert(offsetof(RenderTargetDesc, Type) == 0, "layout read by the host");
static_assert(offsetof(RenderTargetDesc, Name) == 4, "layout read by the host");
static_assert(offsetof(RenderTargetDesc, Source) == 28, "layout read by the host");
static_assert(offsetof(RenderTargetDesc, Texture) == 52, "layout read by the host");
static_assert(offsetof(RenderTargetDesc, Backup) == 56, "layout read by the host");
static_assert(offsetof(RenderTargetDesc, Format) == 60, "layout read by the host");
static_assert(offsetof(RenderTargetDesc, Size) == 64, "layout read by the host");
static_assert(offsetof(RenderTargetDesc, bScale) == 72, "layout read by the host");
static_assert(offsetof(RenderTargetDesc, ViewPort) == 76, "layout read by the host");
static_assert(sizeof(RenderTargetDesc) == 92, "layout read by the host");
