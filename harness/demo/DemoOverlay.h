#pragma once
// The debug overlay in the demo: the host shows page 1 (frame rate, statistics, profile) over
// most frames and page 5 (the recent sounds) after a few sounds were played. At the end each
// page is drawn over the checked picture and must put its text on the screen; page 1 is drawn
// once a whole profile period has passed, and its lines must read as the host's figures give
// them: finite numbers, in green.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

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
    // Whether the host's profile period has just completed, so that page 1 refills its profile
    // lines from a whole period.
    static bool ProfilePeriodComplete();

    // Draws the page over what the back buffer holds; the number of problems (0: its text
    // reached the screen inside the page's region). Page 1 also keeps the picture before and
    // after it and the lines that the host's figures give, for CheckStatisticsText.
    int ShowAndCheck(IVelumbraModule* module, IDisplay* display, int page);
    // After page 1 (and before the back buffer is presented): the lines it should show, drawn in
    // another colour over it, must cover exactly the pixels that the overlay drew, all in green.
    // Overwrites the page on the back buffer; the number of problems.
    int CheckStatisticsText(IDisplay* display);

private:
    struct Line {
        float y;
        std::string text;
    };
    // Page 1 below its first line (the module's own frame rate, which the host does not know),
    // as the host's profile and statistics give it; the number of figures that are not finite or
    // would be drawn red.
    int ExpectStatisticsLines();

    std::vector<Line> m_lines;
    std::vector<uint32_t> m_before, m_after;
};

} // namespace demo
