// The debug overlay calls the game modules 29, 44, 48, 49 and 54 by slot position; these pin
// every operation it calls to the game's slot, and the battle record to its byte layout.
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "harness/support/SlotProbe.h"
#include "host/CharacterModule.h"
#include "host/DebugLineModule.h"
#include "host/GameObjectModule.h"
#include "host/InstanceModule.h"
#include "host/StatusModule.h"

#define EXPECT_HOST_SLOT(cls, op, slot) EXPECT_SLOT_AFTER_DESTRUCTOR(cls, op, slot)

TEST(GameModuleSlots, ModulesAreModulesOfTheHost)
{
    EXPECT_TRUE((std::is_base_of<IModule, ICharacterModule>::value));
    EXPECT_TRUE((std::is_base_of<IModule, IInstanceModule>::value));
    EXPECT_TRUE((std::is_base_of<IModule, IStatusModule>::value));
    EXPECT_TRUE((std::is_base_of<IModule, IGameObjectModule>::value));
    EXPECT_TRUE((std::is_base_of<IModule, IDebugLineModule>::value));
    EXPECT_HOST_SLOT(ICharacterModule, GetCharacter, 19);
    EXPECT_HOST_SLOT(IInstanceModule, GetInstance, 11);
    EXPECT_HOST_SLOT(IInstanceModule, GetQueue, 15);
    EXPECT_HOST_SLOT(IStatusModule, GetStatusMap, 14);
    EXPECT_HOST_SLOT(IGameObjectModule, GetObjects, 28);
    EXPECT_HOST_SLOT(IDebugLineModule, GetLines, 42);
}

TEST(GameModuleSlots, CharacterOperations)
{
    EXPECT_HOST_SLOT(ICharacter, GetId, 1);
    EXPECT_HOST_SLOT(ICharacter, GetLevel, 9);
    EXPECT_HOST_SLOT(ICharacter, GetMaxHp, 11);
    EXPECT_HOST_SLOT(ICharacter, GetHp, 13);
    EXPECT_HOST_SLOT(ICharacter, GetMaxMp, 15);
    EXPECT_HOST_SLOT(ICharacter, GetMp, 17);
    EXPECT_HOST_SLOT(ICharacter, GetPhysicalDefence, 19);
    EXPECT_HOST_SLOT(ICharacter, GetMagicDefence, 21);
    EXPECT_HOST_SLOT(ICharacter, GetHitRate, 23);
    EXPECT_HOST_SLOT(ICharacter, GetDodgeRate, 25);
    EXPECT_HOST_SLOT(ICharacter, GetCriticalRate, 27);
    EXPECT_HOST_SLOT(ICharacter, GetStiffness, 31);
    EXPECT_HOST_SLOT(ICharacter, GetMaxExp, 47);
    EXPECT_HOST_SLOT(ICharacter, GetExp, 49);
    EXPECT_HOST_SLOT(ICharacter, GetStrength, 51);
    EXPECT_HOST_SLOT(ICharacter, GetIntellect, 53);
    EXPECT_HOST_SLOT(ICharacter, GetStamina, 55);
    EXPECT_HOST_SLOT(ICharacter, GetSpirit, 57);
    EXPECT_HOST_SLOT(ICharacter, GetJumpHeight, 67);
    EXPECT_HOST_SLOT(ICharacter, GetJumpDistance, 69);
    EXPECT_HOST_SLOT(ICharacter, GetProfession, 88);
    EXPECT_HOST_SLOT(ICharacter, GetMagicResistance, 90);
    EXPECT_HOST_SLOT(ICharacter, GetLightResistance, 91);
    EXPECT_HOST_SLOT(ICharacter, GetLightDamage, 92);
}

TEST(GameModuleSlots, InstanceOperationsAndTheBattleRecord)
{
    EXPECT_HOST_SLOT(IInstance, GetBattleState, 15);
    EXPECT_HOST_SLOT(IInstance, GetRespawnTime, 31);
    EXPECT_HOST_SLOT(IInstanceQueueEntry, GetInstanceNumber, 8);
    EXPECT_HOST_SLOT(IInstanceQueueEntry, GetGroup, 9);
    EXPECT_HOST_SLOT(IInstanceQueueEntry, GetDifficulty, 10);
    EXPECT_HOST_SLOT(IInstanceQueueEntry, GetTeamMembers, 12);
    EXPECT_HOST_SLOT(IInstanceQueueEntry, GetTeamCount, 13);

    EXPECT_EQ(92u, sizeof(InstanceBattleState));
    EXPECT_EQ(1u, offsetof(InstanceBattleState, nFlagCount));
    EXPECT_EQ(2u + 9u * 7u, offsetof(InstanceBattleState, Flags[7]));
    EXPECT_EQ(1u, offsetof(InstanceFlag, nOwner));
    EXPECT_EQ(75u, offsetof(InstanceBattleState, nTeamCount));
    EXPECT_EQ(76u, offsetof(InstanceBattleState, nRedScore));
    EXPECT_EQ(80u, offsetof(InstanceBattleState, nBlueScore));
}

// The status interfaces open with an ordinary operation; their destructors follow the game's
// slots.
TEST(GameModuleSlots, StatusOperations)
{
    EXPECT_SLOT(IMixStatusContext, GetType, 0);
    EXPECT_SLOT(IMixStatusContext, GetCasterId, 1);
    EXPECT_SLOT(IMixStatusContext, GetTargetId, 2);
    EXPECT_SLOT(IMixStatusContext, GetSubStatusCount, 5);
    EXPECT_SLOT(IMixStatusContext, GetDesc, 6);
    EXPECT_SLOT(IMixStatusContext, GetDuration, 7);
    EXPECT_SLOT(IMixStatusContext, GetStack, 10);
    EXPECT_SLOT(IMixStatusContext, GetSubStatus, 12);
    EXPECT_SLOT(IBaseStatusContext, GetType, 0);
    EXPECT_SLOT(IBaseStatusContext, GetDesc, 1);
    EXPECT_TRUE(std::has_virtual_destructor<IMixStatusContext>::value);
    EXPECT_TRUE(std::has_virtual_destructor<IBaseStatusContext>::value);
}

TEST(GameModuleSlots, GameObjectOperations)
{
    EXPECT_HOST_SLOT(IGameObject, GetValues, 184);
    EXPECT_HOST_SLOT(IGameObject, GetScreenPos, 309);
}
