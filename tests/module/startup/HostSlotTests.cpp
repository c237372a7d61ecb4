// The host calls the framework's interfaces, and the module calls the host's, by slot position.
#include <gtest/gtest.h>

#include "harness/support/SlotProbe.h"
#include "host/ObjectModel.h"
#include "host/Vfs.h"
#include "module/IVelumbraModule.h"

TEST(HostSlots, ObjectAndModuleOperations)
{
    EXPECT_SLOT_AFTER_DESTRUCTOR(IObject, GetClassName, 1);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IObject, GetId, 2);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IObject, SetId, 3);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IObject, Init, 4);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IObject, Shutdown, 5);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IObject, SetFlags, 6);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IObject, GetFlags, 7);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IModule, GetModuleType, 8);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IObjectCreator, Create, 1);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IObjectCreator, Destroy, 2);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IUpdator, Update, 1);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IUpdator, Reserved2, 2);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IUpdator, Reserved3, 3);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IRenderItem, Render, 15);
}

TEST(HostSlots, ModuleOperationsFollowTheModuleInterface)
{
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, Lock, 9);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, Unlock, 10);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, InitDisplay, 11);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, GetDisplay, 12);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, GetAuxObject, 13);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, GetVideoPlayer, 14);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, SubmitRenderItem, 15);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, RenderQueue, 16);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, RenderFrame, 17);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, ClearQueue, 18);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, GetShaderPath, 19);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, GetSceneRenderTarget, 20);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, SetClearColor, 21);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, GetClearColor, 22);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, GetTextureMemory, 23);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, CreateShaderConstant, 24);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, GetPostEffect, 25);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, ActivatePostEffect, 26);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, DeactivatePostEffect, 27);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, DeactivateAllPostEffects, 28);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, DrawDebugInfo, 29);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, AddRecentSound, 30);
}

TEST(HostSlots, ServicesTheModuleCalls)
{
    EXPECT_SLOT_AFTER_DESTRUCTOR(IObjectFactory, RegisterCreator, 1);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IObjectFactory, UnregisterCreator, 3);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IModuleManager, RegisterModule, 1);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IModuleManager, GetModule, 5);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IUpdateContext, GetTime, 2);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IScheduleSystem, GetElapsedTime, 9);
    EXPECT_SLOT_AFTER_DESTRUCTOR(VFS, OpenFile, 13);
    EXPECT_SLOT_AFTER_DESTRUCTOR(VFS, CloseFile, 14);
    EXPECT_SLOT_AFTER_DESTRUCTOR(VFS, ReadFile, 15);
    EXPECT_SLOT_AFTER_DESTRUCTOR(VFS, GetFileSize, 17);
}
