#pragma once
// The demo's text: both faces in three sizes, outlined text, a wrapped and centred box and a
// rich text box with colour and font markup, Chinese and Latin, along the bottom of the scene.
#include <vector>

#include "DemoScene.h"

namespace demo {

void SubmitTextItems(IVelumbraModule* module);
void AppendTextPixels(std::vector<ExpectedPixel>& pixels);

} // namespace demo
