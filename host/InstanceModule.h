#pragma once
// Game module 44: instances (dungeons), their queue and the state of a battle, read by the
// debug overlay. The operations keep the game's slot numbers (the comments); the placeholders
// between them are never called.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "HostSlots.h"
#include "ObjectModel.h"

#pragma pack(push, 1)
// One flag of a battle, nine bytes.
struct InstanceFlag {
    uint8_t nState;
    uint8_t nOwner;         // 0 red team, 1 blue team, anything else neutral
    uint8_t Reserved[7];
};

// The battle record that IInstance::GetBattleState fills: 92 bytes, of which the game defines
// the ones named here.
struct InstanceBattleState {
    uint8_t bValid;         // 1 when the record holds a battle
    uint8_t nFlagCount;
    InstanceFlag Flags[8];
    uint8_t Reserved74;
    uint8_t nTeamCount;
    int32_t nRedScore;
    int32_t nBlueScore;
    uint8_t Reserved84[8];
};
#pragma pack(pop)
static_assert(sizeof(InstanceFlag) == 9, "nine bytes a flag");
static_assert(offsetof(InstanceBattleState, Flags) == 2, "flags from byte 2");
static_assert(offsetof(InstanceBattleState, nTeamCount) == 75, "team count at byte 75");
static_assert(offsetof(InstanceBattleState, nRedScore) == 76, "red score at byte 76");
static_assert(offsetof(InstanceBattleState, nBlueScore) == 80, "blue score at byte 80");
static_assert(sizeof(InstanceBattleState) == 92, "the game's 92-byte record");

// One entry of the instance queue.
class IInstanceQueueEntry {
public:
    virtual ~IInstanceQueueEntry() {}                          // 0
    HOST_SLOT(1) HOST_SLOT(2) HOST_SLOT(3) HOST_SLOT(4) HOST_SLOT(5) HOST_SLOT(6) HOST_SLOT(7)
    virtual int GetInstanceNumber() = 0;                       // 8
    virtual int GetGroup() = 0;                                // 9
    virtual int GetDifficulty() = 0;                           // 10
    HOST_SLOT(11)
    virtual int GetTeamMembers(int team) = 0;                  // 12
    virtual uint8_t GetTeamCount() = 0;                        // 13
};

class IInstance {
public:
    virtual ~IInstance() {}                                    // 0
    HOST_SLOT(1) HOST_SLOT(2) HOST_SLOT(3) HOST_SLOT(4) HOST_SLOT(5) HOST_SLOT(6) HOST_SLOT(7)
    HOST_SLOT(8) HOST_SLOT(9) HOST_SLOT(10) HOST_SLOT(11) HOST_SLOT(12) HOST_SLOT(13)
    HOST_SLOT(14)
    virtual void GetBattleState(InstanceBattleState* state) = 0; // 15
    HOST_SLOT(16) HOST_SLOT(17) HOST_SLOT(18) HOST_SLOT(19) HOST_SLOTS_10(2) HOST_SLOT(30)
    virtual int GetRespawnTime() = 0;                          // 31
};

class IInstanceModule : public IModule {
public:
    // GetQueue appends the queue's entries, which stay the module's.
    HOST_SLOT(9) HOST_SLOT(10)
    virtual IInstance* GetInstance() = 0;                      // 11: null outside one
    HOST_SLOT(12) HOST_SLOT(13) HOST_SLOT(14)
    virtual void GetQueue(std::vector<IInstanceQueueEntry*>& queue) = 0; // 15
};
