#pragma once
// The debug overlay drawn into a recording display, with the stand-in game modules, an empty
// profile map and a statistics record in the stand-in host. The overlay's kept state is
// released before and after every test.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "harness/include/HarnessControl.h"
#include "harness/support/GameModuleStandIns.h"
#include "module/DebugOverlay.h"
#include "tests/module/overlay/RecordingDisplay.h"

namespace overlaytest {

constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kRed = 0xFFFF0000;

// Narrow overlay text read as code page 936 (GBK).
inline std::wstring FromGbk(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    int length = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, text.data(),
                                     static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0)
        return L"(not GBK)";
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        &wide[0], length);
    return wide;
}

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReleaseDebugOverlayState();
        harness::ClearProfileEntries();
        harness::SetDebugStatistics(0, 0);
        harness::SetDebugStatisticsAvailable(true);
        savedPeriod = CGameContext::ProfileUpdatePeriod;
        savedTick = CGameContext::m_uProfileCurrentTick;
        SetProfileTick(0, 0);
    }

    void TearDown() override
    {
        ReleaseDebugOverlayState();
        harness::ClearProfileEntries();
        CGameContext::ProfileUpdatePeriod = savedPeriod;
        CGameContext::m_uProfileCurrentTick = savedTick;
    }

    static void SetProfileTick(unsigned tick, unsigned period)
    {
        CGameContext::ProfileUpdatePeriod = period;
        CGameContext::m_uProfileCurrentTick = tick;
    }

    // One overlay call; the recording starts afresh.
    void Draw(int level)
    {
        display.calls.clear();
        DrawDebugOverlay(&display, level, {fps, &sounds, text});
    }

    // The narrow texts drawn, read as GBK, in order.
    std::vector<std::wstring> Texts() const
    {
        std::vector<std::wstring> out;
        for (const DisplayCall& call : display.Calls("Text"))
            out.push_back(FromGbk(call.text));
        return out;
    }

    RecordingDisplay display;
    harness::GameModuleStandIns modules;
    float fps = 0.0f;
    std::deque<std::wstring> sounds;
    char text[kDebugTextSize] = {};
    unsigned savedPeriod = 0;
    unsigned savedTick = 0;
};

} // namespace overlaytest
