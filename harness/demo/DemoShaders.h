#pragma once
// The demo's shader programs, from the "Shaders" folder beside the demo host: the quadrant
// image tinted by a pixel-shader constant, and a waving ribbon whose vertex shader colours it.
// The module loads the programs at InitDisplay; the scene asks for them by file name.
#include <vector>

#include "DemoScene.h"

namespace demo {

// The items that draw through the programs, submitted after the rest of the scene.
void SubmitShaderItems(IVelumbraModule* module, TextureHandle quadrants, TextureHandle white,
                       unsigned frame);
// The places of the finished picture that the programs fix.
void AppendShaderPixels(std::vector<ExpectedPixel>& pixels);

} // namespace demo
