#pragma once
// The demo's post effects, from the "Effects" folder and the "Shaders" folder beside the demo:
// a colour grade that the host steers through its global constants for the whole run, a trail
// through a target that keeps the last frame, which expires on the host's clock, and a blur
// through a half-size target that the host switches on and then off by name. A small square
// moves between the first two rows of the scene so that the trail shows.
#include <cstdint>
#include <vector>

#include "DemoScene.h"

namespace demo {

class DemoEffects {
public:
    // Points the host's resource path at the demo's folder, where "Effects" lies; before Init.
    static void ConfigurePaths();

    // Every frame with the scene's items: the effects' timeline, the grade's gain and the
    // moving square.
    static void Submit(IVelumbraModule* module, unsigned frame);

    // Frames whose picture the host reads back before it presents. Inspect checks it and gives
    // the number of faults it found (an effect that could not be switched counts as one).
    static bool Inspects(unsigned frame);
    static int Inspect(IDisplay* display, unsigned frame);

    // A colour of the scene as the grade leaves it in the last frame.
    static uint32_t Graded(uint32_t color);
    // The places of the last frame that show what the effects did and no longer do.
    static std::vector<ExpectedPixel> ExpectedPixels();
};

} // namespace demo
