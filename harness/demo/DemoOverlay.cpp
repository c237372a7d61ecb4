#include "DemoOverlay.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "harness/include/HarnessControl.h"

namespace demo {

namespace {

// Sounds the demo's host "plays": footsteps (twice), a door, footsteps again.
const wchar_t* const kSounds[] = {L"\u811A\u6B65.wav", L"\u811A\u6B65.wav",
                                  L"\u5F00\u95E8.wav", L"\u811A\u6B65.wav"};

struct Region {
    int left, top, right, bottom;
};

bool IsOverlayGreen(uint32_t pixel)
{
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return g >= 200 && r <= 60 && b <= 60;
}

bool Capture(IDisplay* display, uint32_t** pixels)
{
    *pixels = nullptr;
    return display->CaptureBackBuffer(pixels) && *pixels;
}

} // namespace

void DemoOverlay::BeforeFrame(IVelumbraModule* module, unsigned frame, unsigned frames,
                              bool inspected)
{
    const unsigned soundsFrom = frames * 2 / 3;
    if (frame >= soundsFrom && frame < soundsFrom + 4 * 10 && (frame - soundsFrom) % 10 == 0)
        module->AddRecentSound(kSounds[(frame - soundsFrom) / 10]);
    harness::SetDebugStatistics(module->GetTextureMemory(), 0);
    harness::SetShowDebugInfo(inspected ? 0 : frame < soundsFrom ? 1 : 5);
}

void DemoOverlay::Hide() { harness::SetShowDebugInfo(0); }

int DemoOverlay::ShowAndCheck(IVelumbraModule* module, IDisplay* display, int page)
{
    // Where each page writes: page 1 its statistics and profile lines, page 5 the title and the
    // sounds below it.
    const Region region = page == 1 ? Region{30, 30, 400, 150} : Region{30, 30, 300, 110};
    uint32_t* before = nullptr;
    uint32_t* after = nullptr;
    if (!Capture(display, &before)) {
        std::printf("demo: overlay page %d: the back buffer could not be captured\n", page);
        return 1;
    }
    module->DrawDebugInfo(page);
    const bool captured = Capture(display, &after);
    int drawn = 0;
    const int width = display->GetWidth();
    for (int y = region.top; captured && y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            drawn += IsOverlayGreen(after[i]) && !IsOverlayGreen(before[i]);
        }
    std::free(before);
    std::free(after);
    std::printf("demo: overlay page %d: %d pixels of its text on the screen\n", page, drawn);
    // A line of 12-pixel text lights some dozens of pixels; the pages draw several lines.
    return captured && drawn >= 100 ? 0 : 1;
}

} // namespace demo
