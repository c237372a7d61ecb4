#pragma once
// Game module 29: the game's objects, read by the debug overlay. The operations keep the game's
// slot numbers (the comments); the placeholders between them are never called.
#include <vector>

#include "HostSlots.h"
#include "ObjectModel.h"

class IGameObject {
public:
    // GetValues: three floats; GetScreenPos: x and y in screen pixels. Either may be null.
    virtual ~IGameObject() {}                                  // 0
    HOST_SLOT(1) HOST_SLOT(2) HOST_SLOT(3) HOST_SLOT(4) HOST_SLOT(5) HOST_SLOT(6) HOST_SLOT(7)
    HOST_SLOT(8) HOST_SLOT(9) HOST_SLOTS_10(1) HOST_SLOTS_10(2) HOST_SLOTS_10(3)
    HOST_SLOTS_10(4) HOST_SLOTS_10(5) HOST_SLOTS_10(6) HOST_SLOTS_10(7) HOST_SLOTS_10(8)
    HOST_SLOTS_10(9) HOST_SLOTS_10(10) HOST_SLOTS_10(11) HOST_SLOTS_10(12) HOST_SLOTS_10(13)
    HOST_SLOTS_10(14) HOST_SLOTS_10(15) HOST_SLOTS_10(16) HOST_SLOTS_10(17) HOST_SLOT(180)
    HOST_SLOT(181) HOST_SLOT(182) HOST_SLOT(183)
    virtual const float* GetValues() = 0;                      // 184
    HOST_SLOT(185) HOST_SLOT(186) HOST_SLOT(187) HOST_SLOT(188) HOST_SLOT(189)
    HOST_SLOTS_10(19) HOST_SLOTS_10(20) HOST_SLOTS_10(21) HOST_SLOTS_10(22) HOST_SLOTS_10(23)
    HOST_SLOTS_10(24) HOST_SLOTS_10(25) HOST_SLOTS_10(26) HOST_SLOTS_10(27) HOST_SLOTS_10(28)
    HOST_SLOTS_10(29) HOST_SLOT(300) HOST_SLOT(301) HOST_SLOT(302) HOST_SLOT(303)
    HOST_SLOT(304) HOST_SLOT(305) HOST_SLOT(306) HOST_SLOT(307) HOST_SLOT(308)
    virtual const int* GetScreenPos() = 0;                     // 309
};

class IGameObjectModule : public IModule {
public:
    // Appends the objects, which stay the module's.
    HOST_SLOT(9) HOST_SLOTS_10(1) HOST_SLOT(20) HOST_SLOT(21) HOST_SLOT(22) HOST_SLOT(23)
    HOST_SLOT(24) HOST_SLOT(25) HOST_SLOT(26) HOST_SLOT(27)
    virtual void GetObjects(std::vector<IGameObject*>& objects) = 0; // 28
};
