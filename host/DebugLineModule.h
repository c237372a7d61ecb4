#pragma once
// Game module 54: text lines that the game wants on the debug overlay. The operation keeps the
// game's slot number (the comment); the placeholders before it are never called.
#include <string>
#include <vector>

#include "HostSlots.h"
#include "ObjectModel.h"

class IDebugLineModule : public IModule {
public:
    // Appends the lines.
    HOST_SLOT(9) HOST_SLOTS_10(1) HOST_SLOTS_10(2) HOST_SLOTS_10(3) HOST_SLOT(40) HOST_SLOT(41)
    virtual void GetLines(std::vector<std::string>& lines) = 0; // 42
};
