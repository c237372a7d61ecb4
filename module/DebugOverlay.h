#pragma once
// The debug overlay: one page of text, chosen by the host's debug level, drawn in a scene of its
// own over the finished frame. It reads only host state (the statistics, the profile and game
// modules 48, 44, 49, 29 and 54) and what the module hands it each call.
//
//   level 1  frame rate, object count, video memory and the host's profile
//   level 2  the character, the instance queue, the battle and the statuses
//   level 3  three values beside every game object, with a marker on its screen position
//   level 4  the lines of game module 54
//   level 5  the recently played sounds
//   0 draws nothing and begins no scene; any other level draws an empty scene.
#include <deque>
#include <string>

class IDisplay;

// What the module object hands the overlay at every call.
struct DebugOverlayInput {
    float fps;                                   // the module's measured frame rate
    const std::deque<std::wstring>* recentSounds;
    char* text;                                  // the module's line buffer
};

constexpr size_t kDebugTextSize = 256;

void DrawDebugOverlay(IDisplay* display, int level, const DebugOverlayInput& input);

// The lines, the slow-line marks and the profile frame rate that the overlay keeps from call to
// call live from the first call that needs them until the library unloads (or this release).
bool DebugOverlayStateExists();
void ReleaseDebugOverlayState();
