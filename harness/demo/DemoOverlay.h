#pragma once
// The debug overlay in the demo: the host shows page 1 (frame rate, statistics, profile) over
// most frames and page 5 (the recent sounds) after a few sounds were played. At the end each
// page is drawn over the checked picture and must put its text on the screen.
#include <windows.h>

#include "display/IDisplay.h"
#include "module/IVelumbraModule.h"

namespace demo {

class DemoOverlay {
public:
    // Before frame `frame` of `frames`: the host's debug level, its statistics and, now and
    // then, a sound. A frame whose pixels are inspected carries no overlay.
    static void BeforeFrame(IVelumbraModule* module, unsigned frame, unsigned frames,
                            bool inspected);
    // No overlay inside the frames that follow (the ones whose pixels are checked).
    static void Hide();
    // Draws the page over what the back buffer holds; the number of problems (0: its text
    // reached the screen inside the page's region).
    static int ShowAndCheck(IVelumbraModule* module, IDisplay* display, int page);
};

} // namespace demo
