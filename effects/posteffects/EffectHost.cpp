/*
 * Gives passes and properties one place to reach host modules and frame time, with null or 0 when
 * something is absent.
 */
#include "EffectHost.h"

#include "../host/GameContext.h"
#include "../host/ResourceModule.h"
#include "module/IVelumbraModule.h"

IVelumbraModule* FindRenderingModule()
{
    IVelumbraModule* module = nullptr;
    return GetModule(module, kVelumbraModuleNumber, 0) ? module : nullptr;
}

IDisplay* FindRenderingDisplay()
{
    IVelumbraModule* module = FindRenderingModule();
    return module ? module->GetDisplay() : nullptr;
}

IResourceModule* FindResourceModule()
{
    IResourceModule* module = nullptr;
    return GetModule(module, kResourceModuleNumber, 0) ? module : nullptr;
}

double FrameSeconds(IScheduleSystem* scheduler)
{
    // The tick is in milliseconds: 16 gives 0.016. Dividing by 1000.0 keeps the fraction.
    return scheduler ? scheduler->GetElapsedTime() / 1000.0 : 0.0;
}
