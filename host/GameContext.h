#pragma once
// The host framework library: CGameContext and the records its services hand out.
#include <cstddef>
#include <map>
#include <string>
#include "HostApi.h"
#include "ObjectModel.h"

enum EProfileOperation {
    PROFILE_OP_NONE = 0,
    PROFILE_OP_ACCUMULATE = 1,
};

// The host's paths; the second is the resource root.
struct tagPathConfig {
    wchar_t szWorkPath[260];
    wchar_t szResourcePath[260];
};
static_assert(offsetof(tagPathConfig, szResourcePath) == 520, "two paths of 260 wide characters");

// One named section of the host's profile. The module reads the first four fields; the host
// keeps its own bookkeeping after them.
struct ProfileData {
    double dTime;        // seconds the section took over the current profile period
    int nCount;
    bool bHasTime;
    bool bHasCount;
    // The host's own: calls, total, longest and start of the open section.
    unsigned uCalls;
    double dTotalMs;
    double dMaxMs;
    LONGLONG llStart;
};
static_assert(offsetof(ProfileData, nCount) == 8 && offsetof(ProfileData, bHasTime) == 12 &&
                  offsetof(ProfileData, bHasCount) == 13,
              "time, count, has-time, has-count first");

// Counters that the host shows in its debug overlay; the module reads the first two.
struct DebugStatistics {
    unsigned uVideoMemory;   // bytes
    int nGameObjects;
};

typedef std::map<std::string, ProfileData> ProfileMap;

class HOST_FRAMEWORK_API CGameContext {
public:
    static CGameContext* Instance();
    static IObjectFactory* ObjectFactory();
    static IModuleManager* EnginModuleManager();
    static IModuleManager* GameModuleManager();
    static bool Schedule(IUpdator* updator, const wchar_t* key);
    static IScheduleSystem* ScheduleSystem();
    static tagPathConfig& PathConfig();

    static void ProfileTimeBegin(const std::string& name);
    static void ProfileTimeEnd(const std::string& name, EProfileOperation operation);
    static void SetProfileUpdatePeriod(unsigned period);
    static ProfileMap::iterator ProfileIterBegin();
    static ProfileMap::iterator ProfileIterEnd();
    static unsigned ProfileUpdatePeriod;
    static unsigned m_uProfileCurrentTick;

    static int GetShowDebugInfo();
    static DebugStatistics* GetDebugStatistics();
};

// Fetches game module `moduleId` through the game module manager. Without a manager `out` is
// left as it is and the result is false; otherwise the result tells whether a module came back.
template <class T>
bool GetModule(T*& out, int moduleId, int n)
{
    CGameContext::Instance();
    IModuleManager* manager = CGameContext::GameModuleManager();
    if (!manager)
        return false;
    out = reinterpret_cast<T*>(manager->GetModule(moduleId, n));
    return out != nullptr;
}
