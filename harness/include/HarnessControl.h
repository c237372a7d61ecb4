#pragma once
// Test and demo controls of the stand-in host. The module never includes this header: it is how
// tests and the demo program arrange the host and read back what the module asked of it.
#include <string>
#include <vector>
#include "../../host/GameContext.h"
#include "../../host/Vfs.h"
#include "../../host/NedMalloc.h"
#include "FileServiceControl.h"

namespace harness {

// --- framework library ------------------------------------------------------------------------
struct RegistryEvent {
    enum Kind { RegisterCreator, UnregisterCreator, RegisterModule } kind;
    std::wstring key;
    int moduleId;   // RegisterModule only
    bool engine;    // RegisterModule: engine (true) or game (false) manager
};

struct ProfileCall {
    bool begin;
    std::string name;
    int operation;  // ProfileTimeEnd only
};

struct ScheduledUpdator {
    IUpdator* updator;
    std::wstring key;
};

// Services that CGameContext answers with null while switched off (all on at start).
HOST_FRAMEWORK_API void SetObjectFactoryAvailable(bool available);
HOST_FRAMEWORK_API void SetEngineModuleManagerAvailable(bool available);
HOST_FRAMEWORK_API void SetGameModuleManagerAvailable(bool available);
HOST_FRAMEWORK_API void SetScheduleSystemAvailable(bool available);

// Every registration the module made, in order.
HOST_FRAMEWORK_API std::vector<RegistryEvent> RegistryEvents();
HOST_FRAMEWORK_API void ClearRegistryEvents();
HOST_FRAMEWORK_API bool HasCreator(const wchar_t* key);
HOST_FRAMEWORK_API const wchar_t* EngineModuleKey(int moduleId);

// A game module that GameModuleManager()->GetModule answers with; null removes it. A number that
// has no module set but is registered with the engine manager answers with the live object the
// factory created for that key (so module 39 finds the module itself).
HOST_FRAMEWORK_API void SetGameModule(int moduleId, IObject* module);

// Scheduler: the updators handed to CGameContext::Schedule, and a tick that calls them; the
// tick's elapsedMs is what IScheduleSystem::GetElapsedTime answers until the next tick.
HOST_FRAMEWORK_API std::vector<ScheduledUpdator> ScheduledUpdators();
HOST_FRAMEWORK_API void ClearSchedule();
HOST_FRAMEWORK_API void Tick(unsigned now, unsigned elapsedMs);

HOST_FRAMEWORK_API void SetPaths(const wchar_t* workPath, const wchar_t* resourcePath);
HOST_FRAMEWORK_API void SetShowDebugInfo(int level);

HOST_FRAMEWORK_API std::vector<ProfileCall> ProfileCalls();
HOST_FRAMEWORK_API void ClearProfileCalls();
HOST_FRAMEWORK_API unsigned LastProfileUpdatePeriod();
// An entry of the profile map as the module reads it (time in seconds over the period), and the
// whole map emptied. The tick counter and the period are CGameContext's own statics.
HOST_FRAMEWORK_API void SetProfileEntry(const std::string& name, double seconds, int count,
                                        bool hasTime, bool hasCount);
HOST_FRAMEWORK_API void ClearProfileEntries();

// The record that GetDebugStatistics gives, and whether it gives one (null while off).
HOST_FRAMEWORK_API void SetDebugStatistics(unsigned videoMemory, int gameObjects);
HOST_FRAMEWORK_API void SetDebugStatisticsAvailable(bool available);

// --- common library ---------------------------------------------------------------------------
// The in-memory virtual file system. Paths compare without case and with / and \ alike.
HOST_COMMON_API void VfsAddFile(const wchar_t* path, const void* data, unsigned size);
HOST_COMMON_API void VfsClear();
HOST_COMMON_API void SetVfsAvailable(bool available);       // get_vfs gives null while off
HOST_COMMON_API void VfsForceFileSize(bool force, int size); // GetFileSize answers `size`
HOST_COMMON_API void VfsFailClose(bool fail);                // CloseFile gives false
HOST_COMMON_API void VfsFailRead(bool fail);                 // ReadFile gives false
HOST_COMMON_API int VfsOpenHandles();
HOST_COMMON_API int VfsOpenCount();                          // OpenFile calls since VfsClear

// --- allocator library (nedmalloc.dll), which Tav::MemoryObject allocates from ----------------
// Live blocks on the allocator.
NEDMALLOC_API int MemoryObjectsLive();
// The next allocation on the allocator gives null.
NEDMALLOC_API void FailNextMemoryObject();

} // namespace harness
