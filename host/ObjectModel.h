#pragma once
// The host framework's object model: objects created by key through the object factory,
// modules with a number, and periodic updates from the scheduler. The host calls every virtual
// operation by position, so the declaration order below is fixed.
#include <windows.h>
// windows.h maps GetClassName to GetClassNameW; the object model means its own operation.
#undef GetClassName

class IUpdateContext;

class IObject {
public:
    virtual ~IObject() {}                          // slot 0
    virtual const wchar_t* GetClassName() = 0;     // slot 1
    virtual int GetId() = 0;                       // slot 2
    virtual int SetId(int id) = 0;                 // slot 3
    virtual bool Init() = 0;                       // slot 4
    virtual void Shutdown() = 0;                   // slot 5
    virtual int SetFlags(int flags) = 0;           // slot 6
    virtual int GetFlags() = 0;                    // slot 7
};

class IModule : public IObject {
public:
    virtual int GetModuleType() = 0;               // slot 8
};

class IObjectCreator {
public:
    virtual ~IObjectCreator() {}                   // slot 0
    virtual IObject* Create() = 0;                 // slot 1
    virtual void Destroy(IObject* object) = 0;     // slot 2
};

class IUpdator {
public:
    virtual ~IUpdator() {}                         // slot 0
    virtual void Update(IUpdateContext* context) = 0;  // slot 1
    virtual void Reserved2(void*) {}               // slot 2
    virtual void Reserved3(void*) {}               // slot 3
};

class IUpdateContext {
public:
    virtual ~IUpdateContext() {}                   // slot 0
    virtual unsigned GetFrame() = 0;               // slot 1
    virtual unsigned GetTime() = 0;                // slot 2
};

class IObjectFactory {
public:
    virtual ~IObjectFactory() {}                                              // slot 0
    virtual bool RegisterCreator(const wchar_t* key, IObjectCreator* c) = 0;  // slot 1
    virtual IObjectCreator* FindCreator(const wchar_t* key) = 0;              // slot 2
    virtual bool UnregisterCreator(const wchar_t* key) = 0;                   // slot 3
    virtual IObject* CreateObject(const wchar_t* key) = 0;                    // slot 4
    virtual void DestroyObject(const wchar_t* key, IObject* object) = 0;      // slot 5
};

class IModuleManager {
public:
    virtual ~IModuleManager() {}                                              // slot 0
    virtual bool RegisterModule(int moduleId, const wchar_t* key) = 0;        // slot 1
    virtual bool UnregisterModule(int moduleId) = 0;                          // slot 2
    virtual const wchar_t* GetModuleKey(int moduleId) = 0;                    // slot 3
    virtual bool SetModule(int moduleId, IObject* module) = 0;                // slot 4
    virtual IObject* GetModule(int moduleId, int n) = 0;                      // slot 5
};

class IScheduleSystem {
public:
    virtual ~IScheduleSystem() {}                  // slot 0
    virtual void Start() = 0;                      // slot 1
    virtual void Stop() = 0;                       // slot 2
    virtual bool IsRunning() = 0;                  // slot 3
    virtual void Tick(unsigned now) = 0;           // slot 4
    virtual unsigned GetTime() = 0;                // slot 5
    virtual unsigned GetFrame() = 0;               // slot 6
    virtual void SetTimeScale(float scale) = 0;    // slot 7
    virtual float GetTimeScale() = 0;              // slot 8
    virtual unsigned GetElapsedTime() = 0;         // slot 9
};
