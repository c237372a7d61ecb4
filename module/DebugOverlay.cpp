// The overlay's common frame, its kept state, the bounded formatting, and the pages of the
// statistics and profile (1), the game objects (3), the debug lines (4) and the sounds (5).
#include <windows.h>
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>

#include <cmath>
#include <cstdarg>
#include <memory>

#include "../display/IDisplay.h"
#include "../host/DebugLineModule.h"
#include "../host/GameContext.h"
#include "../host/GameObjectModule.h"
#include "DebugOverlayPages.h"

namespace overlay {

namespace {

constexpr int kStatisticsPage = 1;
constexpr int kGameStatePage = 2;
constexpr int kGameObjectPage = 3;
constexpr int kDebugLinePage = 4;
constexpr int kRecentSoundPage = 5;
constexpr int kGameObjectModule = 29;
constexpr int kDebugLineModule = 54;
constexpr double kBytesToMegabytes = 9.5367431640625e-07;
constexpr double kSlowSectionMs = 20.0;
constexpr size_t kValueTextSize = 50;

// "Recently played sounds"
const wchar_t kRecentSoundsTitle[] = L"\u6700\u8FD1\u64AD\u653E\u7684\u58F0\u97F3";

// Null until State() is first called. DebugOverlayStateExists() tests this pointer directly,
// because asking through State() would create the very object it asks about.
std::unique_ptr<OverlayState> g_state;

} // namespace

// Creates the state on first use and returns the same object until ReleaseDebugOverlayState(). A
// reference obtained here must not be kept across that release.
OverlayState& State()
{
    if (!g_state)
        g_state = std::make_unique<OverlayState>();
    return *g_state;
}

// size includes the terminator. The buffer must not also be one of the arguments, since it is
// overwritten while they are being read; AppendColumn goes through a second buffer for that
// reason.
void FormatInto(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // A result cut to size is what is wanted here; the cut is not an error.
    StringCchVPrintfA(buffer, size, format, args);
    va_end(args);
}

// Here size counts wide characters, not bytes, so sizeof on a wchar_t array would overstate the
// room.
void FormatIntoW(wchar_t* buffer, size_t size, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    StringCchVPrintfW(buffer, size, format, args);
    va_end(args);
}

// Draws at the given height and leaves the pen's own y alone, so fixed headings can be mixed with
// NextLine().
void Pen::Text(float x, float atY, const char* line, D3DCOLOR color)
{
    display->DrawText(x, atY, line, color, kTextSize, 0);
}

void Pen::TextW(float x, float atY, const wchar_t* line, D3DCOLOR color)
{
    display->DrawTextW(x, atY, line, color, kTextSize, 0);
}

// Moves down before drawing, so y holds the height of the last line drawn. A page sets y one step
// above its first line.
void Pen::NextLine(const char* line, D3DCOLOR color)
{
    y += kLineStep;
    Text(kLeft, y, line, color);
}

// --- page 1 -----------------------------------------------------------------------------------

namespace {

// Appends part to the line, left-justified in 30 characters.
void AppendColumn(char* line, const char* part)
{
    // The line is both an input and the destination, so the result is built here and copied back.
    // A name and two columns that each fit their 30 characters give a line of 90.
    char joined[kDebugTextSize];
    FormatInto(joined, sizeof joined, "%s%-30s", line, part);
    StringCchCopyA(line, kDebugTextSize, joined);
}

// Spreads the section's dTime over the ticks of one period: a dTime of 0.5 with a period of 100
// gives 5 ms. The period must not be zero; DrawStatisticsPage checks that before either use.
double MillisecondsPerTick(const ProfileData& data)
{
    return data.dTime * 1000.0 / static_cast<double>(CGameContext::ProfileUpdatePeriod);
}

// Rebuilds the kept lines from the host's profile, using text as scratch space of at least
// kDebugTextSize bytes. The slow marks are kept by line index, not by section name, and are
// updated one by one instead of being cleared with the lines.
void RefillProfileLines(OverlayState& state, char* text)
{
    state.profileLines.clear();
    for (auto it = CGameContext::ProfileIterBegin(); it != CGameContext::ProfileIterEnd(); ++it) {
        const ProfileData& data = it->second;
        // A skipped section takes no index, so indices follow the lines shown and not the
        // profile's entries.
        if (!data.bHasTime && !data.bHasCount)
            continue;
        FormatInto(text, kDebugTextSize, "%-30s", it->first.c_str());
        char part[kDebugTextSize];
        if (data.bHasTime) {
            const double ms = MillisecondsPerTick(data);
            // Taken before the push_back below, so it is the position this line is about to get.
            const auto index = static_cast<unsigned>(state.profileLines.size());
            // A count-only line leaves its index's mark as it was.
            if (ms >= kSlowSectionMs)
                state.slowLines.insert(index);
            else
                state.slowLines.erase(index);
            FormatInto(part, sizeof part, "TimePerTick: %.3f(ms)", ms);
            AppendColumn(text, part);
        }
        if (data.bHasCount) {
            FormatInto(part, sizeof part, "Count: %d", data.nCount);
            AppendColumn(text, part);
        }
        state.profileLines.push_back(text);
    }
}

} // namespace

void DrawStatisticsPage(Pen& pen, float fps, const DebugStatistics* statistics)
{
    FormatInto(pen.text, kDebugTextSize, "FPS:%.1f", fps);
    pen.Text(kLeft, 30.0f, pen.text, kGreen);

    OverlayState& state = State();
    // Until the host sets a period there is no time per tick: the rate and the lines of the last
    // period stand. A section that took no time gives no rate either.
    const bool hasPeriod = CGameContext::ProfileUpdatePeriod != 0;
    auto first = CGameContext::ProfileIterBegin();
    if (hasPeriod && first != CGameContext::ProfileIterEnd()) {
        // The first section's time per tick turned into a rate: 16 ms gives 62.5. A time of zero
        // gives infinity, which the test below keeps out of profileFps.
        const float rate = static_cast<float>(1000.0 / MillisecondsPerTick(first->second));
        if (std::isfinite(rate))
            state.profileFps = rate;
    }
    FormatInto(pen.text, kDebugTextSize, "FPS:%.1f", state.profileFps);
    pen.Text(kLeft, 60.0f, pen.text, kGreen);

    // Without statistics these two rows stay blank; the profile lines below do not move up.
    if (statistics) {
        FormatInto(pen.text, kDebugTextSize, "GameObj Count:%d", statistics->nGameObjects);
        pen.Text(kLeft, 75.0f, pen.text, kGreen);
        FormatInto(pen.text, kDebugTextSize, "Valid VideoMemory Count:%.2f MB",
                   statistics->uVideoMemory * kBytesToMegabytes);
        pen.Text(kLeft, 90.0f, pen.text, kGreen);
    }

    pen.y = 105.0f;
    // The lines are rebuilt only on calls where the tick count has reached the period. Other calls
    // redraw the kept ones, which is why they live in the state.
    if (hasPeriod && CGameContext::m_uProfileCurrentTick >= CGameContext::ProfileUpdatePeriod)
        RefillProfileLines(state, pen.text);
    for (size_t i = 0; i < state.profileLines.size(); ++i)
        pen.NextLine(state.profileLines[i].c_str(),
                     state.slowLines.count(static_cast<unsigned>(i)) ? kRed : kGreen);
}

// --- page 3 -----------------------------------------------------------------------------------

void DrawGameObjectPage(Pen& pen)
{
    IGameObjectModule* module = nullptr;
    if (!GetModule(module, kGameObjectModule, 0))
        return;
    std::vector<IGameObject*> objects;
    module->GetObjects(objects);
    for (IGameObject* object : objects) {
        if (!object)
            continue;
        const int* position = object->GetScreenPos();
        // A negative coordinate skips the whole object, marker included.
        if (!position || position[0] < 0 || position[1] < 0)
            continue;
        // Wide enough that a position near INT_MAX plus its offsets cannot overflow.
        const long long x = position[0];
        const long long y = position[1];
        // An object without values still gets its marker. At position (100, 200) the three values
        // stand at x 106 and y 206, 218 and 230, and the marker's corner is at (94, 194).
        if (const float* values = object->GetValues()) {
            for (int i = 0; i < 3; ++i) {
                // The longest finite value, -FLT_MAX, prints as 42 characters, so it fits.
                char value[kValueTextSize];
                FormatInto(value, sizeof value, "%.01f", values[i]);
                pen.Text(static_cast<float>(x + 6), static_cast<float>(y + 6 + 12 * i), value,
                         kGreen);
            }
        }
        pen.display->FillRect(static_cast<float>(x - 6), static_cast<float>(y - 6), 12.0f,
                              12.0f, kRed);
    }
}

// --- page 4 -----------------------------------------------------------------------------------

void DrawDebugLinePage(Pen& pen)
{
    IDebugLineModule* module = nullptr;
    if (!GetModule(module, kDebugLineModule, 0))
        return;
    std::vector<std::string> lines;
    lines.reserve(10);
    module->GetLines(lines);
    pen.y = kTop;
    for (const std::string& line : lines)
        pen.NextLine(line.c_str(), kGreen);
}

// --- page 5 -----------------------------------------------------------------------------------

void DrawRecentSoundPage(Pen& pen, const std::deque<std::wstring>* sounds)
{
    // The title is drawn even when there is no list. It occupies kTop, and the sounds start one
    // step below.
    pen.TextW(kLeft, kTop, kRecentSoundsTitle, kGreen);
    if (!sounds)
        return;
    pen.y = kTop;
    for (const std::wstring& sound : *sounds) {
        pen.y += kLineStep;
        pen.TextW(kLeft, pen.y, sound.c_str(), kGreen);
    }
}

} // namespace overlay

// --- the common frame -------------------------------------------------------------------------

void DrawDebugOverlay(IDisplay* display, int level, const DebugOverlayInput& input)
{
    if (level == 0 || !display)
        return;
    // A scene that did not begin must not be ended, so this leaves before EndScene.
    if (FAILED(display->BeginScene()))
        return;
    const DebugStatistics* statistics = CGameContext::GetDebugStatistics();
    // Stands in for a missing line buffer during this call. A buffer passed in input.text must
    // hold kDebugTextSize bytes, because the statistics page formats with that bound.
    char fallback[kDebugTextSize] = {};
    overlay::Pen pen{display, input.text ? input.text : fallback, overlay::kTop};

    // A page that returns early leaves only its own function, so the scene begun above is still
    // ended.
    switch (level) {
    case overlay::kStatisticsPage:
        overlay::DrawStatisticsPage(pen, input.fps, statistics);
        break;
    case overlay::kGameStatePage:
        overlay::DrawGameStatePage(pen);
        break;
    case overlay::kGameObjectPage:
        overlay::DrawGameObjectPage(pen);
        break;
    case overlay::kDebugLinePage:
        overlay::DrawDebugLinePage(pen);
        break;
    case overlay::kRecentSoundPage:
        overlay::DrawRecentSoundPage(pen, input.recentSounds);
        break;
    default:
        break;
    }
    // No overlay notifications: this scene is the overlay.
    display->EndScene(false);
}

bool DebugOverlayStateExists() { return overlay::g_state != nullptr; }

// Does nothing when no state exists. A later statistics page starts with new state and has no
// profile lines until the next refill.
void ReleaseDebugOverlayState() { overlay::g_state.reset(); }
