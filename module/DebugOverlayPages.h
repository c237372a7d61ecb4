#pragma once
// Inside the debug overlay: the pen that every page writes with, the state kept between calls
// and the pages themselves.
#include <windows.h>
#include <d3d9.h>

#include <set>
#include <string>
#include <vector>

#include "DebugOverlay.h"

struct DebugStatistics;

namespace overlay {

constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr int kTextSize = 12;
constexpr float kLeft = 30.0f;
constexpr float kTop = 30.0f;
constexpr float kLineStep = 15.0f;

// Kept from call to call.
struct OverlayState {
    std::vector<std::string> gameLines;      // page 2's left column, rebuilt at every call
    std::vector<std::string> profileLines;   // page 1, rebuilt once per profile period
    std::set<unsigned> slowLines;            // indices of profile lines drawn red
    float profileFps = 0.0f;                 // kept while the map is empty or no period is set
};

// Created at the first call that needs it.
OverlayState& State();

struct Pen {
    IDisplay* display;
    char* text;   // kDebugTextSize characters
    float y;

    void Text(float x, float y, const char* line, D3DCOLOR color);
    void TextW(float x, float y, const wchar_t* line, D3DCOLOR color);
    // The next line of a list: y grows first.
    void NextLine(const char* line, D3DCOLOR color);
};

// Bounded formatting: the result is cut to size - 1 characters and always terminated.
void FormatInto(char* buffer, size_t size, const char* format, ...);
void FormatIntoW(wchar_t* buffer, size_t size, const wchar_t* format, ...);

void DrawStatisticsPage(Pen& pen, float fps, const DebugStatistics* statistics);
void DrawGameStatePage(Pen& pen);
void DrawGameObjectPage(Pen& pen);
void DrawDebugLinePage(Pen& pen);
void DrawRecentSoundPage(Pen& pen, const std::deque<std::wstring>* sounds);

} // namespace overlay
