// The stand-in host framework: CGameContext's services with enough behaviour for the module's
// tests and the demo program.
#include <map>
#include <string>
#include <vector>
#include "../include/HarnessControl.h"

namespace {

struct State {
    bool factoryAvailable = true;
    bool engineManagerAvailable = true;
    bool gameManagerAvailable = true;
    bool scheduleSystemAvailable = true;
    std::vector<harness::RegistryEvent> events;
    std::map<std::wstring, IObjectCreator*> creators;
    // Objects by creator key in order of creation; the position is the index that GetModule takes.
    std::map<std::wstring, std::vector<IObject*>> liveObjects;
    std::map<int, std::wstring> engineModules;
    std::map<int, std::wstring> gameModuleKeys;
    // Objects put in place by number with SetModule or SetGameModule; they win over objects found
    // through a key.
    std::map<int, IObject*> gameModules;
    std::vector<harness::ScheduledUpdator> schedule;
    std::vector<harness::ProfileCall> profileCalls;
    ProfileMap profiles;
    unsigned profilePeriod = 0;
    unsigned now = 0;
    unsigned frame = 0;
    unsigned elapsed = 0;
    float timeScale = 1.0f;
    int debugLevel = 0;
    tagPathConfig paths = {};
    DebugStatistics statistics = {};
    bool statisticsAvailable = true;
};

// Built at first use, so code running during the static initialisation of other files can already
// reach it.
State& S()
{
    static State state;
    return state;
}

class ObjectFactory : public IObjectFactory {
public:
    bool RegisterCreator(const wchar_t* key, IObjectCreator* creator) override
    {
        if (!key)
            return false;
        S().events.push_back({harness::RegistryEvent::RegisterCreator, key, 0, false});
        // A second registration of the same key replaces the creator, and both calls stay in the
        // event list.
        S().creators[key] = creator;
        return true;
    }
    IObjectCreator* FindCreator(const wchar_t* key) override
    {
        if (!key)
            return nullptr;
        auto it = S().creators.find(key);
        return it == S().creators.end() ? nullptr : it->second;
    }
    // The call is recorded even if the key has no creator; the result tells whether one was
    // removed.
    bool UnregisterCreator(const wchar_t* key) override
    {
        std::wstring k = key ? key : L"";
        S().events.push_back({harness::RegistryEvent::UnregisterCreator, k, 0, false});
        return S().creators.erase(k) != 0;
    }
    IObject* CreateObject(const wchar_t* key) override
    {
        IObjectCreator* creator = FindCreator(key);
        IObject* object = creator ? creator->Create() : nullptr;
        // A null key never gets here, because FindCreator returns null for it and no object is
        // made.
        if (object)
            S().liveObjects[key].push_back(object);
        return object;
    }
    // The object leaves the live list first, so GetModule no longer finds it while its creator
    // destroys it. An object that is not in the list still goes to the creator of the key.
    void DestroyObject(const wchar_t* key, IObject* object) override
    {
        if (!key || !object)
            return;
        auto& live = S().liveObjects[key];
        for (auto it = live.begin(); it != live.end(); ++it)
            if (*it == object) {
                live.erase(it);
                break;
            }
        if (IObjectCreator* creator = FindCreator(key))
            creator->Destroy(object);
    }
};

// One class for both managers: the flag picks the key map that registration works on, while the
// objects set by number and the search in GetModule are common to the two.
class ModuleManager : public IModuleManager {
public:
    explicit ModuleManager(bool engine) : m_engine(engine) {}

    bool RegisterModule(int moduleId, const wchar_t* key) override
    {
        if (!key)
            return false;
        S().events.push_back({harness::RegistryEvent::RegisterModule, key, moduleId, m_engine});
        Keys()[moduleId] = key;
        return true;
    }
    bool UnregisterModule(int moduleId) override { return Keys().erase(moduleId) != 0; }
    // The pointer leads into the stored string, so it holds only until the number is registered
    // again or unregistered.
    const wchar_t* GetModuleKey(int moduleId) override
    {
        auto it = Keys().find(moduleId);
        return it == Keys().end() ? nullptr : it->second.c_str();
    }
    bool SetModule(int moduleId, IObject* module) override
    {
        harness::SetGameModule(moduleId, module);
        return true;
    }
    IObject* GetModule(int moduleId, int n) override
    {
        auto set = S().gameModules.find(moduleId);
        // An object set by number is returned whatever n is.
        if (set != S().gameModules.end())
            return set->second;
        // Otherwise the live object created for the key registered under this number, with
        // either manager.
        for (auto* keys : {&S().gameModuleKeys, &S().engineModules}) {
            auto key = keys->find(moduleId);
            if (key == keys->end())
                continue;
            // With two live objects under the key, n = 1 gives the second. With n = 2 the search
            // goes on to the other manager's keys and ends in null if they have no match either.
            auto live = S().liveObjects.find(key->second);
            if (live != S().liveObjects.end() && n >= 0 && n < (int)live->second.size())
                return live->second[n];
        }
        return nullptr;
    }

private:
    std::map<int, std::wstring>& Keys() { return m_engine ? S().engineModules : S().gameModuleKeys; }
    bool m_engine;
};

class ScheduleSystem : public IScheduleSystem {
public:
    void Start() override {}
    void Stop() override {}
    bool IsRunning() override { return true; }
    // The elapsed time is the distance from the previous tick: 1016 after 1000 gives 16. Unsigned
    // subtraction keeps it right when the millisecond counter wraps past zero.
    void Tick(unsigned now) override { harness::Tick(now, now - S().now); }
    unsigned GetTime() override { return S().now; }
    unsigned GetFrame() override { return S().frame; }
    void SetTimeScale(float scale) override { S().timeScale = scale; }
    float GetTimeScale() override { return S().timeScale; }
    unsigned GetElapsedTime() override { return S().elapsed; }
};

class UpdateContext : public IUpdateContext {
public:
    unsigned GetFrame() override { return S().frame; }
    unsigned GetTime() override { return S().now; }
};

ObjectFactory g_factory;
ModuleManager g_engineManager(true);
ModuleManager g_gameManager(false);
ScheduleSystem g_scheduleSystem;
CGameContext g_context;

} // namespace

unsigned CGameContext::ProfileUpdatePeriod = 0;
unsigned CGameContext::m_uProfileCurrentTick = 0;

CGameContext* CGameContext::Instance() { return &g_context; }
IObjectFactory* CGameContext::ObjectFactory() { return S().factoryAvailable ? &g_factory : nullptr; }
IModuleManager* CGameContext::EnginModuleManager()
{
    return S().engineManagerAvailable ? &g_engineManager : nullptr;
}
IModuleManager* CGameContext::GameModuleManager()
{
    return S().gameManagerAvailable ? &g_gameManager : nullptr;
}

// Duplicates are not filtered: an updator scheduled twice is updated twice per tick.
bool CGameContext::Schedule(IUpdator* updator, const wchar_t* key)
{
    if (!updator)
        return false;
    S().schedule.push_back({updator, key ? key : L""});
    return true;
}

IScheduleSystem* CGameContext::ScheduleSystem()
{
    return S().scheduleSystemAvailable ? &g_scheduleSystem : nullptr;
}
tagPathConfig& CGameContext::PathConfig() { return S().paths; }

namespace {

// Every section's time and count back at zero, the tick counter too.
void StartProfilePeriod()
{
    CGameContext::m_uProfileCurrentTick = 0;
    // The entries stay in the map, so iterators held by a reader remain valid. The call count,
    // total and maximum are left alone and run on across periods, as is the start time of a
    // section still open.
    for (auto& entry : S().profiles) {
        entry.second.dTime = 0.0;
        entry.second.nCount = 0;
    }
}

} // namespace

// A profile period ends once the tick counter reached the update period: the next section
// that opens starts a new one.
void CGameContext::ProfileTimeBegin(const std::string& name)
{
    S().profileCalls.push_back({true, name, 0});
    // The counter counts closed sections, not frames. With a period of 3, three ProfileTimeEnd
    // calls bring it to 3 and the next ProfileTimeBegin clears the sums. A period of 0 never
    // clears them here.
    if (ProfileUpdatePeriod > 0 && m_uProfileCurrentTick >= ProfileUpdatePeriod)
        StartProfilePeriod();
    ProfileData& data = S().profiles[name];
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // There is one start per name, so sections of the same name must not be nested: the inner
    // start would replace the outer one.
    data.llStart = now.QuadPart;
}

void CGameContext::ProfileTimeEnd(const std::string& name, EProfileOperation operation)
{
    S().profileCalls.push_back({false, name, static_cast<int>(operation)});
    ProfileData& data = S().profiles[name];
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // The same duration is kept in two units: 5000 counts at 1,000,000 per second are 5 ms, which
    // adds 0.005 to dTime and 5 to dTotalMs.
    double ms = 1000.0 * double(now.QuadPart - data.llStart) / double(frequency.QuadPart);
    data.dTime += ms / 1000.0;
    data.bHasTime = true;
    data.uCalls++;
    data.dTotalMs += ms;
    if (ms > data.dMaxMs)
        data.dMaxMs = ms;
    ++m_uProfileCurrentTick;
}

// A period that is set while none runs starts one: the sections closed before it belong to no
// period. The module sets the period again at every measurement of its frame rate; a running
// period takes the new length and goes on.
void CGameContext::SetProfileUpdatePeriod(unsigned period)
{
    S().profilePeriod = period;
    // Looks at the old period, so it has to come before the assignment below.
    if (ProfileUpdatePeriod == 0 && period != 0)
        StartProfilePeriod();
    ProfileUpdatePeriod = period;
}

ProfileMap::iterator CGameContext::ProfileIterBegin() { return S().profiles.begin(); }
ProfileMap::iterator CGameContext::ProfileIterEnd() { return S().profiles.end(); }
int CGameContext::GetShowDebugInfo() { return S().debugLevel; }
DebugStatistics* CGameContext::GetDebugStatistics()
{
    return S().statisticsAvailable ? &S().statistics : nullptr;
}

namespace harness {

void SetObjectFactoryAvailable(bool available) { S().factoryAvailable = available; }
void SetEngineModuleManagerAvailable(bool available) { S().engineManagerAvailable = available; }
void SetGameModuleManagerAvailable(bool available) { S().gameManagerAvailable = available; }
void SetScheduleSystemAvailable(bool available) { S().scheduleSystemAvailable = available; }

// The list is returned as a copy, so a test can keep it across ClearRegistryEvents.
std::vector<RegistryEvent> RegistryEvents() { return S().events; }
void ClearRegistryEvents() { S().events.clear(); }
// Asks whether the key is registered; a key registered with a null creator counts too, although
// FindCreator returns null for it.
bool HasCreator(const wchar_t* key) { return key && S().creators.count(key) != 0; }
const wchar_t* EngineModuleKey(int moduleId) { return g_engineManager.GetModuleKey(moduleId); }

// Null removes the entry, after which GetModule searches the live objects by key again.
void SetGameModule(int moduleId, IObject* module)
{
    if (module)
        S().gameModules[moduleId] = module;
    else
        S().gameModules.erase(moduleId);
}

std::vector<ScheduledUpdator> ScheduledUpdators() { return S().schedule; }
void ClearSchedule() { S().schedule.clear(); }

// The clock is moved before the updators run, so they read the new time and frame. The time scale
// is only stored and does not change elapsedMs.
void Tick(unsigned now, unsigned elapsedMs)
{
    S().now = now;
    S().elapsed = elapsedMs;
    S().frame++;
    UpdateContext context;
    // Works on a copy, because an updator may call Schedule and so move the vector's storage.
    // Anything added during the tick runs from the next one. An entry cleared during the tick is
    // still updated in it, so its updator has to live until the loop ends.
    std::vector<ScheduledUpdator> schedule = S().schedule;
    for (auto& entry : schedule)
        entry.updator->Update(&context);
}

void SetPaths(const wchar_t* workPath, const wchar_t* resourcePath)
{
    // The 260 includes the terminator: longer paths are cut to 259 characters.
    lstrcpynW(S().paths.szWorkPath, workPath ? workPath : L"", 260);
    lstrcpynW(S().paths.szResourcePath, resourcePath ? resourcePath : L"", 260);
}

void SetShowDebugInfo(int level) { S().debugLevel = level; }
std::vector<ProfileCall> ProfileCalls() { return S().profileCalls; }
void ClearProfileCalls() { S().profileCalls.clear(); }
unsigned LastProfileUpdatePeriod() { return S().profilePeriod; }

// Creates the entry if the name is new and leaves its start time, call count, total and maximum as
// they were. The next profile period sets the seconds and count given here back to zero.
void SetProfileEntry(const std::string& name, double seconds, int count, bool hasTime,
                     bool hasCount)
{
    ProfileData& data = S().profiles[name];
    data.dTime = seconds;
    data.nCount = count;
    data.bHasTime = hasTime;
    data.bHasCount = hasCount;
}

// Invalidates iterators obtained from ProfileIterBegin.
void ClearProfileEntries() { S().profiles.clear(); }

void SetDebugStatistics(unsigned videoMemory, int gameObjects)
{
    S().statistics.uVideoMemory = videoMemory;
    S().statistics.nGameObjects = gameObjects;
}

void SetDebugStatisticsAvailable(bool available) { S().statisticsAvailable = available; }

} // namespace harness
