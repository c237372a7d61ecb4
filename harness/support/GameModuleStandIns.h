#pragma once
// Stand-ins for the game modules whose state the debug overlay reads: 48 (the character),
// 44 (instances and their queue), 49 (statuses), 29 (game objects) and 54 (debug lines). Each
// answers from plain public state that a test or the demo sets; GameModuleStandIns registers all
// five with the host's game module manager for as long as it lives, and SetPresent takes one
// away (GetModule then finds nothing under its number).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/CharacterModule.h"
#include "host/DebugLineModule.h"
#include "host/GameObjectModule.h"
#include "host/InstanceModule.h"
#include "host/StatusModule.h"
#include "harness/support/StandInModule.h"

namespace harness {

// --- 48: the character -------------------------------------------------------------------------

struct CharacterValues {
    int id = 0;
    CharacterProfession profession = {0, 0};
    uint8_t level = 0;
    int hp = 0, maxHp = 0, mp = 0, maxMp = 0;
    int physicalDefence = 0, magicDefence = 0, hitRate = 0, dodgeRate = 0, criticalRate = 0;
    int stiffness = 0, strength = 0, intellect = 0, stamina = 0, spirit = 0;
    int magicResistance = 0, lightResistance = 0, lightDamage = 0;
    uint16_t jumpHeight = 0, jumpDistance = 0;
    int exp = 0, maxExp = 0;
};

class StandInCharacter : public ICharacter {
public:
    CharacterValues values;

    int GetId() override { return values.id; }
    uint8_t GetLevel() override { return values.level; }
    int GetMaxHp() override { return values.maxHp; }
    int GetHp() override { return values.hp; }
    int GetMaxMp() override { return values.maxMp; }
    int GetMp() override { return values.mp; }
    int GetPhysicalDefence() override { return values.physicalDefence; }
    int GetMagicDefence() override { return values.magicDefence; }
    int GetHitRate() override { return values.hitRate; }
    int GetDodgeRate() override { return values.dodgeRate; }
    int GetCriticalRate() override { return values.criticalRate; }
    int GetStiffness() override { return values.stiffness; }
    int GetMaxExp() override { return values.maxExp; }
    int GetExp() override { return values.exp; }
    int GetStrength() override { return values.strength; }
    int GetIntellect() override { return values.intellect; }
    int GetStamina() override { return values.stamina; }
    int GetSpirit() override { return values.spirit; }
    uint16_t GetJumpHeight() override { return values.jumpHeight; }
    uint16_t GetJumpDistance() override { return values.jumpDistance; }
    CharacterProfession GetProfession() override { return values.profession; }
    int GetMagicResistance() override { return values.magicResistance; }
    int GetLightResistance() override { return values.lightResistance; }
    int GetLightDamage() override { return values.lightDamage; }
};

class StandInCharacterModule : public StandInModule<ICharacterModule> {
public:
    StandInCharacterModule() : StandInModule(L"STANDIN_CHARACTER_MODULE", 48) {}
    bool hasCharacter = false;   // GetCharacter gives null while false
    StandInCharacter character;

    ICharacter* GetCharacter() override { return hasCharacter ? &character : nullptr; }
};

// --- 44: instances and their queue ---------------------------------------------------------------

class StandInQueueEntry : public IInstanceQueueEntry {
public:
    int instanceNumber = 0, group = 0, difficulty = 0;
    uint8_t teamCount = 0;
    std::vector<int> teamMembers;   // team t (from 1) has teamMembers[t - 1]; others 0

    int GetInstanceNumber() override { return instanceNumber; }
    int GetGroup() override { return group; }
    int GetDifficulty() override { return difficulty; }
    int GetTeamMembers(int team) override
    {
        return team >= 1 && team <= static_cast<int>(teamMembers.size()) ? teamMembers[team - 1]
                                                                          : 0;
    }
    uint8_t GetTeamCount() override { return teamCount; }
};

class StandInInstance : public IInstance {
public:
    int respawnTime = 0;
    InstanceBattleState battle = {};

    void GetBattleState(InstanceBattleState* state) override
    {
        if (state)
            *state = battle;
    }
    int GetRespawnTime() override { return respawnTime; }
};

class StandInInstanceModule : public StandInModule<IInstanceModule> {
public:
    StandInInstanceModule() : StandInModule(L"STANDIN_INSTANCE_MODULE", 44) {}
    bool hasInstance = false;   // GetInstance gives null while false
    StandInInstance instance;

    // A queue entry at the end of the queue, or a null one.
    StandInQueueEntry& AddQueueEntry();
    void AddNullQueueEntry() { m_queue.push_back(nullptr); }
    void ClearQueue();

    IInstance* GetInstance() override { return hasInstance ? &instance : nullptr; }
    void GetQueue(std::vector<IInstanceQueueEntry*>& queue) override
    {
        queue.insert(queue.end(), m_queue.begin(), m_queue.end());
    }

private:
    std::vector<std::unique_ptr<StandInQueueEntry>> m_entries;
    std::vector<IInstanceQueueEntry*> m_queue;
};

// --- 49: statuses ---------------------------------------------------------------------------------

class StandInSubStatus : public IBaseStatusContext {
public:
    int type = 0;
    std::wstring desc;

    int GetType() override { return type; }
    std::wstring GetDesc() override { return desc; }
};

class StandInStatus : public IMixStatusContext {
public:
    int type = 0, casterId = 0, targetId = 0, stack = 0;
    unsigned duration = 0;   // milliseconds
    std::wstring desc;
    // GetSubStatusCount is their number; an empty pointer stands for a missing sub-status.
    std::vector<Tav::SmartPtr<IBaseStatusContext>> subStatuses;

    StandInSubStatus& AddSubStatus(int subType, const std::wstring& subDesc);
    void AddEmptySubStatus() { subStatuses.emplace_back(); }

    int GetType() override { return type; }
    int GetCasterId() override { return casterId; }
    int GetTargetId() override { return targetId; }
    unsigned GetSubStatusCount() override { return static_cast<unsigned>(subStatuses.size()); }
    std::wstring GetDesc() override { return desc; }
    unsigned GetDuration() override { return duration; }
    int GetStack() override { return stack; }
    Tav::SmartPtr<IBaseStatusContext> GetSubStatus(unsigned index) override
    {
        return index < subStatuses.size() ? subStatuses[index]
                                          : Tav::SmartPtr<IBaseStatusContext>();
    }
};

class StandInStatusModule : public StandInModule<IStatusModule> {
public:
    StandInStatusModule() : StandInModule(L"STANDIN_STATUS_MODULE", 49) {}
    bool hasMap = true;   // GetStatusMap gives null while false
    StatusMap map;

    // A status at the end of the key's list, or an empty pointer there.
    StandInStatus& AddStatus(uint32_t key);
    void AddEmptyStatus(uint32_t key) { map[key].emplace_back(); }

    StatusMap* GetStatusMap() override { return hasMap ? &map : nullptr; }
};

// --- 29: game objects ----------------------------------------------------------------------------

class StandInGameObject : public IGameObject {
public:
    bool hasScreenPos = true;   // GetScreenPos gives null while false
    int screenPos[2] = {0, 0};
    bool hasValues = true;      // GetValues gives null while false
    float values[3] = {0.0f, 0.0f, 0.0f};

    const float* GetValues() override { return hasValues ? values : nullptr; }
    const int* GetScreenPos() override { return hasScreenPos ? screenPos : nullptr; }
};

class StandInGameObjectModule : public StandInModule<IGameObjectModule> {
public:
    StandInGameObjectModule() : StandInModule(L"STANDIN_GAME_OBJECT_MODULE", 29) {}

    StandInGameObject& AddObject(int x, int y, float a, float b, float c);
    void AddNullObject() { m_objects.push_back(nullptr); }
    void Clear();

    void GetObjects(std::vector<IGameObject*>& objects) override
    {
        objects.insert(objects.end(), m_objects.begin(), m_objects.end());
    }

private:
    std::vector<std::unique_ptr<StandInGameObject>> m_owned;
    std::vector<IGameObject*> m_objects;
};

// --- 54: debug lines ------------------------------------------------------------------------------

class StandInDebugLineModule : public StandInModule<IDebugLineModule> {
public:
    StandInDebugLineModule() : StandInModule(L"STANDIN_DEBUG_LINE_MODULE", 54) {}
    std::vector<std::string> lines;

    void GetLines(std::vector<std::string>& out) override
    {
        out.insert(out.end(), lines.begin(), lines.end());
    }
};

// --- all five -------------------------------------------------------------------------------------

class GameModuleStandIns {
public:
    GameModuleStandIns();
    ~GameModuleStandIns();
    GameModuleStandIns(const GameModuleStandIns&) = delete;
    GameModuleStandIns& operator=(const GameModuleStandIns&) = delete;

    // Registers the stand-in under its number again, or takes it away.
    void SetPresent(int moduleId, bool present);

    StandInCharacterModule character;   // 48
    StandInInstanceModule instance;     // 44
    StandInStatusModule status;         // 49
    StandInGameObjectModule objects;    // 29
    StandInDebugLineModule lines;       // 54

private:
    IObject* ModuleOf(int moduleId);
};

} // namespace harness
