#pragma once
// The demo's scene, drawn through IDisplay by render items that the host submits every frame:
// images made into textures, mirrored and rotated image draws, a render-to-texture step, quads
// in several blend words, lines and rectangles. The places whose colour the scene fixes are
// listed for the check of the finished picture.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "display/IDisplay.h"
#include "module/IVelumbraModule.h"

namespace demo {

constexpr int kWidth = 640;
constexpr int kHeight = 620;   // the text runs along the bottom
constexpr D3DCOLOR kClearColor = 0xFF203050;

// A place of the finished picture and the colour it must hold.
struct ExpectedPixel {
    int x;
    int y;
    uint32_t color;
    const char* what;
};

class DemoScene {
public:
    // Makes the textures; false when the display could not make one.
    bool Create(IDisplay* display);
    void Release(IDisplay* display);

    // The items of one frame, in drawing order; the module owns them once submitted.
    void Submit(IVelumbraModule* module, unsigned frame);

    static std::vector<ExpectedPixel> ExpectedPixels();

private:
    TextureHandle m_quadrants = 0;  // 64 x 64: red, green / blue, white quarters
    TextureHandle m_white = 0;      // 16 x 16 opaque white
    TextureHandle m_disc = 0;       // 64 x 64 white disc with a soft alpha edge
    TextureHandle m_canvas = 0;     // 128 x 128 render target, redrawn every frame
};

} // namespace demo
