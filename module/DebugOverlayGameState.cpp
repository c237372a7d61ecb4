// Page 2 of the debug overlay: the character's values, the instance queue and the battle in
// the left column (labels in GBK), the statuses of game module 49 in a column on the right.
#include <windows.h>

#include <cstdint>

#include "../display/IDisplay.h"
#include "../host/CharacterModule.h"
#include "../host/GameContext.h"
#include "../host/InstanceModule.h"
#include "../host/StatusModule.h"
#include "DebugOverlayPages.h"

namespace overlay {

namespace {

constexpr int kCharacterModule = 48;
constexpr int kInstanceModule = 44;
constexpr int kStatusModule = 49;
constexpr size_t kMaxFlags = sizeof(InstanceBattleState::Flags) / sizeof(InstanceFlag);
constexpr size_t kWideLineSize = 255;
constexpr D3DCOLOR kStatusColor = 0xFF333333;
constexpr D3DCOLOR kSubStatusColor = 0xFF888888;
constexpr float kStatusLeft = 400.0f;
constexpr float kSubStatusLeft = 420.0f;
constexpr float kStatusStep = 12.0f;

// One line of the character and the values its format receives, in order.
struct CharacterLine {
    const char* format;
    int (*first)(ICharacter*);
    int (*second)(ICharacter*);   // null for a line of one value
};

const CharacterLine kCharacterLines[] = {
    {"ID:%d", [](ICharacter* c) { return c->GetId(); }, nullptr},
    // "Class"
    {"\xD6\xB0\xD2\xB5:%d", [](ICharacter* c) { return int{c->GetProfession().nProfession}; },
     nullptr},
    // "Level"
    {"\xB5\xC8\xBC\xB6:%d", [](ICharacter* c) { return int{c->GetLevel()}; }, nullptr},
    {"HP:%d/%d", [](ICharacter* c) { return c->GetHp(); },
     [](ICharacter* c) { return c->GetMaxHp(); }},
    {"MP:%d/%d", [](ICharacter* c) { return c->GetMp(); },
     [](ICharacter* c) { return c->GetMaxMp(); }},
    // "Physical defence", "magic defence", "hit", "dodge", "critical", "stiffness"
    {"\xCE\xEF\xC0\xED\xB7\xC0\xD3\xF9:%d",
     [](ICharacter* c) { return c->GetPhysicalDefence(); }, nullptr},
    {"\xC4\xA7\xB7\xA8\xB7\xC0\xD3\xF9:%d", [](ICharacter* c) { return c->GetMagicDefence(); },
     nullptr},
    {"\xC3\xFC\xD6\xD0:%d", [](ICharacter* c) { return c->GetHitRate(); }, nullptr},
    {"\xC9\xC1\xB1\xDC:%d", [](ICharacter* c) { return c->GetDodgeRate(); }, nullptr},
    {"\xB1\xA9\xBB\xF7:%d", [](ICharacter* c) { return c->GetCriticalRate(); }, nullptr},
    {"\xBD\xA9\xD6\xB1:%d", [](ICharacter* c) { return c->GetStiffness(); }, nullptr},
    // "Strength", "intellect", "stamina", "spirit"
    {"\xC1\xA6\xC1\xBF:%d", [](ICharacter* c) { return c->GetStrength(); }, nullptr},
    {"\xD6\xC7\xC1\xA6:%d", [](ICharacter* c) { return c->GetIntellect(); }, nullptr},
    {"\xCC\xE5\xC1\xA6:%d", [](ICharacter* c) { return c->GetStamina(); }, nullptr},
    {"\xBE\xAB\xC9\xF1:%d", [](ICharacter* c) { return c->GetSpirit(); }, nullptr},
    // "Magic resistance", "light resistance", "light damage"
    {"\xC4\xA7\xB7\xA8\xBF\xB9\xD0\xD4:%d", [](ICharacter* c) { return c->GetMagicResistance(); },
     nullptr},
    {"\xB9\xE2\xBF\xB9\xD0\xD4:%d", [](ICharacter* c) { return c->GetLightResistance(); },
     nullptr},
    {"\xB9\xE2\xC9\xCB\xBA\xA6:%d", [](ICharacter* c) { return c->GetLightDamage(); }, nullptr},
    // "Jump height", "jump distance"
    {"\xCC\xF8\xB8\xDF:%d", [](ICharacter* c) { return int{c->GetJumpHeight()}; }, nullptr},
    {"\xCC\xF8\xD4\xB6:%d", [](ICharacter* c) { return int{c->GetJumpDistance()}; }, nullptr},
    // "Experience"
    {"\xBE\xAD\xD1\xE9:%d/%d", [](ICharacter* c) { return c->GetExp(); },
     [](ICharacter* c) { return c->GetMaxExp(); }},
};

// "Instance respawn time left: %d"
const char kRespawnLine[] =
    "\xB8\xB1\xB1\xBE\xD6\xD8\xC9\xFA\xCA\xA3\xD3\xE0\xCA\xB1\xBC\xE4\xA3\xBA%d";
// "Instance queue:"
const char kQueueTitle[] = "\xB8\xB1\xB1\xBE\xC5\xC5\xB6\xD3\xD0\xC5\xCF\xA2\xA3\xBA";
// "    Instance:%d,group=%d,difficulty=%d"
const char kQueueEntryLine[] = "    \xB8\xB1\xB1\xBE:%d,group=%d,\xC4\xD1\xB6\xC8=%d";
// "        Red team, members: %d", "        Blue team, members: %d"
const char kRedTeamLine[] = "        \xBA\xEC\xB6\xD3\xA3\xAC\xC8\xCB\xCA\xFD\xA3\xBA%d";
const char kBlueTeamLine[] = "        \xC0\xB6\xB6\xD3\xA3\xAC\xC8\xCB\xCA\xFD\xA3\xBA%d";
// "Flag top left, held by %s", "flag in the middle, ...", "flag bottom right, ..."
const char* const kFlagLines[] = {
    "\xC6\xEC\xD6\xC4\xD7\xF3\xC9\xCF,\xCA\xF4\xD3\xDA%s",
    "\xC6\xEC\xD6\xC4\xD6\xD0\xBC\xE4,\xCA\xF4\xD3\xDA%s",
    "\xC6\xEC\xD6\xC4\xD3\xD2\xCF\xC2,\xCA\xF4\xD3\xDA%s",
};
// "Flag %d, held by %s": the flags past the three that have a place of their own.
const char kNumberedFlagLine[] = "\xC6\xEC\xD6\xC4%d,\xCA\xF4\xD3\xDA%s";
// "Red team score:%d", "blue team score:%d": the record holds two scores.
const char* const kScoreLines[] = {
    "\xBA\xEC\xB6\xD3\xB7\xD6\xCA\xFD:%d",
    "\xC0\xB6\xB6\xD3\xB7\xD6\xCA\xFD:%d",
};
// "Red team", "blue team", "neutral"
const char kRedTeam[] = "\xBA\xEC\xB6\xD3";
const char kBlueTeam[] = "\xC0\xB6\xB6\xD3";
const char kNeutral[] = "\xD6\xD0\xC1\xA2";

const char* OwnerName(uint8_t owner)
{
    return owner == 0 ? kRedTeam : owner == 1 ? kBlueTeam : kNeutral;
}

void AppendBattleLines(const InstanceBattleState& battle, std::vector<std::string>& lines,
                       char* text)
{
    const size_t flags = battle.nFlagCount < kMaxFlags ? battle.nFlagCount : kMaxFlags;
    for (size_t k = 0; k < flags; ++k) {
        const char* owner = OwnerName(battle.Flags[k].nOwner);
        if (k < sizeof kFlagLines / sizeof kFlagLines[0])
            FormatInto(text, kDebugTextSize, kFlagLines[k], owner);
        else
            FormatInto(text, kDebugTextSize, kNumberedFlagLine, static_cast<int>(k + 1), owner);
        lines.push_back(text);
    }
    const int scores[] = {battle.nRedScore, battle.nBlueScore};
    const size_t teams = battle.nTeamCount < 2 ? battle.nTeamCount : 2;
    for (size_t i = 0; i < teams; ++i) {
        FormatInto(text, kDebugTextSize, kScoreLines[i], scores[i]);
        lines.push_back(text);
    }
}

void AppendInstanceLines(IInstanceModule* module, std::vector<std::string>& lines, char* text)
{
    if (IInstance* instance = module->GetInstance()) {
        FormatInto(text, kDebugTextSize, kRespawnLine, instance->GetRespawnTime());
        lines.push_back(text);
    }
    lines.push_back(kQueueTitle);

    std::vector<IInstanceQueueEntry*> queue;
    module->GetQueue(queue);
    if (queue.empty())
        return;
    for (IInstanceQueueEntry* entry : queue) {
        if (!entry)
            continue;
        FormatInto(text, kDebugTextSize, kQueueEntryLine, entry->GetInstanceNumber(),
                   entry->GetGroup(), entry->GetDifficulty());
        lines.push_back(text);
        const int teams = entry->GetTeamCount();
        for (int team = 1; team <= teams; ++team) {
            FormatInto(text, kDebugTextSize, team == 1 ? kRedTeamLine : kBlueTeamLine,
                       entry->GetTeamMembers(team));
            lines.push_back(text);
        }
    }
    if (IInstance* instance = module->GetInstance()) {
        InstanceBattleState battle = {};
        instance->GetBattleState(&battle);
        if (battle.bValid == 1)
            AppendBattleLines(battle, lines, text);
    }
}

void DrawStatusColumn(Pen& pen)
{
    IStatusModule* module = nullptr;
    if (!GetModule(module, kStatusModule, 0))
        return;
    StatusMap* statuses = module->GetStatusMap();
    if (!statuses)
        return;
    float y = kTop;
    wchar_t line[kWideLineSize];
    for (auto& entry : *statuses) {
        for (const Tav::SmartPtr<IMixStatusContext>& pointer : entry.second) {
            // A copy holds the status while it is drawn.
            Tav::SmartPtr<IMixStatusContext> status = pointer;
            if (!status)
                continue;
            y += kStatusStep;
            const int caster = status->GetCasterId();
            const int target = status->GetTargetId();
            const std::wstring desc = status->GetDesc();
            const int type = status->GetType();
            const int stack = status->GetStack();
            const double seconds = status->GetDuration() * 0.001;
            FormatIntoW(line, kWideLineSize,
                        L"[%d] => [%d], Desc: %s, Type: %d, Stack: %d, Duration: %.2f", caster,
                        target, desc.c_str(), type, stack, seconds);
            pen.TextW(kStatusLeft, y, line, kStatusColor);

            const unsigned parts = status->GetSubStatusCount();
            for (unsigned j = 0; j < parts; ++j) {
                y += kStatusStep;
                Tav::SmartPtr<IBaseStatusContext> sub = status->GetSubStatus(j);
                if (!sub)
                    continue;
                const std::wstring subDesc = sub->GetDesc();
                FormatIntoW(line, kWideLineSize, L"Desc: %s, Type: %d", subDesc.c_str(),
                            sub->GetType());
                pen.TextW(kSubStatusLeft, y, line, kSubStatusColor);
            }
        }
    }
}

} // namespace

void DrawGameStatePage(Pen& pen)
{
    ICharacterModule* characters = nullptr;
    ICharacter* character = nullptr;
    if (GetModule(characters, kCharacterModule, 0))
        character = characters->GetCharacter();
    if (character) {
        OverlayState& state = State();
        state.gameLines.clear();
        for (const CharacterLine& line : kCharacterLines) {
            if (line.second)
                FormatInto(pen.text, kDebugTextSize, line.format, line.first(character),
                           line.second(character));
            else
                FormatInto(pen.text, kDebugTextSize, line.format, line.first(character));
            state.gameLines.push_back(pen.text);
        }
        // Without the instance module the page has nothing to show, not even the character.
        IInstanceModule* instances = nullptr;
        if (!GetModule(instances, kInstanceModule, 0))
            return;
        AppendInstanceLines(instances, state.gameLines, pen.text);
        pen.y = kTop;
        for (const std::string& line : state.gameLines)
            pen.NextLine(line.c_str(), kGreen);
    }
    DrawStatusColumn(pen);
}

} // namespace overlay
