/*
 * Sets what the debug overlay shows in each demo frame and checks the pixels its pages leave on
 * the back buffer. ShowAndCheck captures the picture before and after DrawDebugInfo and counts the
 * pixels that turned green; for page 1 it first has ExpectStatisticsLines rebuild the text from
 * the host's figures into m_lines. CheckStatisticsText then draws those lines over the page in the
 * reference colour and compares pixel by pixel, so it must follow a page 1 call of ShowAndCheck
 * with the back buffer untouched in between.
 */
#include "DemoOverlay.h"

#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "harness/include/HarnessControl.h"

namespace demo {

namespace {

// Sounds the demo's host "plays": footsteps (twice), a door, footsteps again.
const wchar_t* const kSounds[] = {L"\u811A\u6B65.wav", L"\u811A\u6B65.wav",
                                  L"\u5F00\u95E8.wav", L"\u811A\u6B65.wav"};

constexpr D3DCOLOR kOverlayGreen = 0xFF00FF00;
// The colour the expected lines are drawn in: nowhere in the scene under page 1.
constexpr D3DCOLOR kReference = 0xFFFF00FF;
constexpr size_t kLineSize = 256;   // the overlay's line buffer
constexpr double kSlowSectionMs = 20.0;

// Right and bottom are exclusive: the loops in ShowAndCheck stop just before them.
struct Region {
    int left, top, right, bottom;
};

// Allows a difference of 3 in each of red, green and blue and ignores alpha. 0xFF03FC00 is still
// near 0xFF00FF00, while 0xFF04FF00 is not.
bool Near(uint32_t pixel, D3DCOLOR color)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = (pixel >> shift) & 0xFF, e = (color >> shift) & 0xFF;
        if (a - e > 3 || e - a > 3)
            return false;
    }
    return true;
}

bool IsOverlayGreen(uint32_t pixel)
{
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return g >= 200 && r <= 60 && b <= 60;
}

bool Capture(IDisplay* display, std::vector<uint32_t>& out)
{
    uint32_t* pixels = nullptr;
    // Emptied first, so a failed capture leaves no old picture behind; CheckStatisticsText relies
    // on that when it tests m_after.
    out.clear();
    if (!display->CaptureBackBuffer(&pixels) || !pixels)
        return false;
    out.assign(pixels, pixels + static_cast<size_t>(display->GetWidth()) * display->GetHeight());
    // The captured buffer belongs to the caller, so it is freed here once its pixels are copied.
    std::free(pixels);
    return true;
}

// The overlay's bounded formatting: cut to the buffer, always terminated.
std::string Format(const char* format, ...)
{
    char line[kLineSize];
    va_list args;
    va_start(args, format);
    StringCchVPrintfA(line, sizeof line, format, args);
    va_end(args);
    return line;
}

} // namespace

void DemoOverlay::BeforeFrame(IVelumbraModule* module, unsigned frame, unsigned frames,
                              bool inspected)
{
    // With 300 frames the sounds start at frame 200 and fall on 200, 210, 220 and 230, giving
    // indices 0 to 3 of kSounds. The window of 4 * 10 frames keeps the index inside that array, so
    // both must change together.
    const unsigned soundsFrom = frames * 2 / 3;
    if (frame >= soundsFrom && frame < soundsFrom + 4 * 10 && (frame - soundsFrom) % 10 == 0)
        module->AddRecentSound(kSounds[(frame - soundsFrom) / 10]);
    harness::SetDebugStatistics(module->GetTextureMemory(), 0);
    harness::SetShowDebugInfo(inspected ? 0 : frame < soundsFrom ? 1 : 5);
}

void DemoOverlay::Hide() { harness::SetShowDebugInfo(0); }

// A period of 0 never counts as complete; without the first test a tick count of 0 would pass, and
// ExpectStatisticsLines divides by the period.
bool DemoOverlay::ProfilePeriodComplete()
{
    return CGameContext::ProfileUpdatePeriod != 0 &&
           CGameContext::m_uProfileCurrentTick >= CGameContext::ProfileUpdatePeriod;
}

int DemoOverlay::ExpectStatisticsLines()
{
    m_lines.clear();
    int faults = 0;
    const double period = static_cast<double>(CGameContext::ProfileUpdatePeriod);
    auto first = CGameContext::ProfileIterBegin();
    if (first != CGameContext::ProfileIterEnd()) {
        // dTime is in seconds over the whole period: 2.0 s in 120 ticks is 16.67 ms a tick, or
        // 60.0 frames a second. A dTime of 0 gives an infinite rate, which the next test reports.
        const float rate = static_cast<float>(1000.0 / (first->second.dTime * 1000.0 / period));
        if (!std::isfinite(rate)) {
            std::printf("demo: overlay page 1: the profile frame rate of \"%s\" is not finite\n",
                        first->first.c_str());
            ++faults;
        }
        m_lines.push_back({60.0f, Format("FPS:%.1f", rate)});
    }
    if (const DebugStatistics* statistics = CGameContext::GetDebugStatistics()) {
        m_lines.push_back({75.0f, Format("GameObj Count:%d", statistics->nGameObjects)});
        m_lines.push_back({90.0f, Format("Valid VideoMemory Count:%.2f MB",
                                         statistics->uVideoMemory / 1048576.0)});
    }
    // Raised by 15 before each line is stored, so the first profile line sits at 120. Entries with
    // neither time nor count are skipped and take up no row.
    float y = 105.0f;
    for (auto it = CGameContext::ProfileIterBegin(); it != CGameContext::ProfileIterEnd(); ++it) {
        const ProfileData& data = it->second;
        if (!data.bHasTime && !data.bHasCount)
            continue;
        std::string line = Format("%-30s", it->first.c_str());
        if (data.bHasTime) {
            const double ms = data.dTime * 1000.0 / period;
            // The finite test is needed beside the limit because a NaN compares false with
            // everything and would slip past it.
            if (!std::isfinite(ms) || ms >= kSlowSectionMs) {
                std::printf("demo: overlay page 1: \"%s\" takes %.3f ms a tick: not a finite "
                            "figure below %.0f ms\n",
                            it->first.c_str(), ms, kSlowSectionMs);
                ++faults;
            }
            line = Format("%s%-30s", line.c_str(), Format("TimePerTick: %.3f(ms)", ms).c_str());
        }
        if (data.bHasCount)
            line = Format("%s%-30s", line.c_str(), Format("Count: %d", data.nCount).c_str());
        y += 15.0f;
        m_lines.push_back({y, line});
    }
    return faults;
}

int DemoOverlay::ShowAndCheck(IVelumbraModule* module, IDisplay* display, int page)
{
    // Where each page writes: page 1 its statistics and profile lines, page 5 the title and the
    // sounds below it.
    const Region region = page == 1 ? Region{30, 30, 400, 150} : Region{30, 30, 300, 110};
    int faults = 0;
    // Cleared for every page, so that after a page other than 1 CheckStatisticsText finds no lines
    // and fails instead of comparing old ones.
    m_lines.clear();
    if (page == 1) {
        if (!ProfilePeriodComplete()) {
            std::printf("demo: overlay page 1: drawn before a profile period completed\n");
            ++faults;
        }
        // From the figures that the overlay reads next.
        faults += ExpectStatisticsLines();
    }
    if (!Capture(display, m_before)) {
        std::printf("demo: overlay page %d: the back buffer could not be captured\n", page);
        return faults + 1;
    }
    module->DrawDebugInfo(page);
    const bool captured = Capture(display, m_after);
    int drawn = 0;
    const int width = display->GetWidth();
    // The region is not clipped to the display, so it must lie inside the back buffer.
    for (int y = region.top; captured && y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            // Green that the scene had already drawn does not count, only pixels that became green
            // with the page.
            drawn += IsOverlayGreen(m_after[i]) && !IsOverlayGreen(m_before[i]);
        }
    std::printf("demo: overlay page %d: %d pixels of its text on the screen\n", page, drawn);
    // A line of 12-pixel text lights some dozens of pixels; the pages draw several lines.
    return faults + (captured && drawn >= 100 ? 0 : 1);
}

int DemoOverlay::CheckStatisticsText(IDisplay* display)
{
    if (m_lines.empty() || m_after.empty())
        return 1;
    if (FAILED(display->BeginScene()))
        return 1;
    for (const Line& line : m_lines)
        display->DrawText(30.0f, line.y, line.text.c_str(), kReference, 12, 0);
    display->EndScene(false);
    std::vector<uint32_t> reference;
    // The three pictures are read with one index below, so a capture of another size cannot be
    // compared.
    if (!Capture(display, reference) || reference.size() != m_after.size())
        return 1;

    // Every row from the second frame-rate line to below the last profile line. A pixel that is
    // green or the reference colour before the page is drawn cannot tell who drew it.
    const int width = display->GetWidth();
    const int top = 55;
    const int bottom = static_cast<int>(m_lines.back().y) + 15;
    int lit = 0, mismatched = 0, notGreen = 0;
    for (int y = top; y < bottom && y < display->GetHeight(); ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            if (Near(m_before[i], kOverlayGreen) || Near(m_before[i], kReference))
                continue;
            const bool byOverlay = m_after[i] != m_before[i];
            // The reference text lies on top of the page, so a pixel that differs from m_after is
            // one the expected lines cover. A mismatch is therefore either an overlay pixel
            // outside the expected text or expected text that the overlay did not draw.
            const bool expected = reference[i] != m_after[i];
            lit += byOverlay;
            mismatched += byOverlay != expected;
            notGreen += byOverlay && !Near(m_after[i], kOverlayGreen);
        }
    std::printf("demo: overlay page 1: %u lines as the host's figures give them (\"%s\"): %d "
                "pixels, %d differ, %d not green\n",
                static_cast<unsigned>(m_lines.size()), m_lines.back().text.c_str(), lit,
                mismatched, notGreen);
    // Requiring lit pixels fails the case where neither drawing left a mark, which would otherwise
    // count as a perfect match.
    return lit > 0 && mismatched == 0 && notGreen == 0 ? 0 : 1;
}

} // namespace demo
