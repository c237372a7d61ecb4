#include "GameModuleStandIns.h"

#include "harness/include/HarnessControl.h"

namespace harness {

StandInQueueEntry& StandInInstanceModule::AddQueueEntry()
{
    m_entries.push_back(std::make_unique<StandInQueueEntry>());
    m_queue.push_back(m_entries.back().get());
    return *m_entries.back();
}

void StandInInstanceModule::ClearQueue()
{
    m_queue.clear();
    m_entries.clear();
}

StandInSubStatus& StandInStatus::AddSubStatus(int subType, const std::wstring& subDesc)
{
    auto* sub = new StandInSubStatus();
    sub->type = subType;
    sub->desc = subDesc;
    subStatuses.emplace_back(sub);
    return *sub;
}

StandInStatus& StandInStatusModule::AddStatus(uint32_t key)
{
    auto* status = new StandInStatus();
    map[key].emplace_back(status);
    return *status;
}

StandInGameObject& StandInGameObjectModule::AddObject(int x, int y, float a, float b, float c)
{
    m_owned.push_back(std::make_unique<StandInGameObject>());
    StandInGameObject& object = *m_owned.back();
    object.screenPos[0] = x;
    object.screenPos[1] = y;
    object.values[0] = a;
    object.values[1] = b;
    object.values[2] = c;
    m_objects.push_back(&object);
    return object;
}

void StandInGameObjectModule::Clear()
{
    m_objects.clear();
    m_owned.clear();
}

GameModuleStandIns::GameModuleStandIns()
{
    for (int id : {48, 44, 49, 29, 54})
        SetPresent(id, true);
}

GameModuleStandIns::~GameModuleStandIns()
{
    for (int id : {48, 44, 49, 29, 54})
        SetPresent(id, false);
}

IObject* GameModuleStandIns::ModuleOf(int moduleId)
{
    switch (moduleId) {
    case 48: return &character;
    case 44: return &instance;
    case 49: return &status;
    case 29: return &objects;
    case 54: return &lines;
    default: return nullptr;
    }
}

void GameModuleStandIns::SetPresent(int moduleId, bool present)
{
    if (IObject* module = ModuleOf(moduleId))
        SetGameModule(moduleId, present ? module : nullptr);
}

} // namespace harness
