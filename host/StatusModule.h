#pragma once
// Game module 49: the status effects on the game's objects, handed out through counted
// pointers and read by the debug overlay. The operations keep the game's slot numbers (the
// comments); the placeholders between them are never called. The status interfaces begin with
// an ordinary operation: their destructors come after the slots the game defines.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "HostSlots.h"
#include "ObjectModel.h"
#include "SmartPtr.h"

// One part of a combined status.
class IBaseStatusContext {
public:
    virtual int GetType() = 0;                                 // 0
    virtual std::wstring GetDesc() = 0;                        // 1
    virtual ~IBaseStatusContext() {}                           // 2
};

// A combined status; GetDuration in milliseconds.
class IMixStatusContext {
public:
    virtual int GetType() = 0;                                 // 0
    virtual int GetCasterId() = 0;                             // 1
    virtual int GetTargetId() = 0;                             // 2
    HOST_SLOT(3) HOST_SLOT(4)
    virtual unsigned GetSubStatusCount() = 0;                  // 5
    virtual std::wstring GetDesc() = 0;                        // 6
    virtual unsigned GetDuration() = 0;                        // 7
    HOST_SLOT(8) HOST_SLOT(9)
    virtual int GetStack() = 0;                                // 10
    HOST_SLOT(11)
    virtual Tav::SmartPtr<IBaseStatusContext> GetSubStatus(unsigned index) = 0; // 12
    virtual ~IMixStatusContext() {}                            // 13
};

// The statuses by key, each key with its statuses in order.
typedef std::map<uint32_t, std::vector<Tav::SmartPtr<IMixStatusContext>>> StatusMap;

class IStatusModule : public IModule {
public:
    HOST_SLOT(9) HOST_SLOT(10) HOST_SLOT(11) HOST_SLOT(12) HOST_SLOT(13)
    virtual StatusMap* GetStatusMap() = 0;                     // 14: the module's own, or null
};
