#pragma once
// What passes and their properties reach in the host: this module as game module 39 (its
// display and shader paths), the host's resource module 41, and the scheduler's last tick.
class IDisplay;
class IResourceModule;
class IScheduleSystem;
class IVelumbraModule;

constexpr int kResourceModuleNumber = 41;

// Null when the host has no game module manager or no such module.
IVelumbraModule* FindRenderingModule();
IDisplay* FindRenderingDisplay();
IResourceModule* FindResourceModule();

// The length of the host's last tick in seconds; 0 without a scheduler.
double FrameSeconds(IScheduleSystem* scheduler);
