// The host calls the framework's interfaces, and the module calls the host's, by slot position
// (the module's own interface is pinned with the module object's tests).
#include <gtest/gtest.h>

#include "harness/support/SlotProbe.h"
#include "host/FileModule.h"
#include "host/ObjectModel.h"
#include "host/Vfs.h"

// Slots are counted on from the destructor, so the first operation is 1. GetModuleType at 8 comes
// straight after the seven of IObject, so a virtual function added to IObject would move the
// operations of IModule too.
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
}

// Just the operations named here are checked, but the ones between them hold places as well.
// Without the operation at VFS slot 16, for example, GetFileSize would move from 17 to 16 and a
// call by position would miss it.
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

TEST(HostSlots, TheFileServiceTheShadersRead)
{
    EXPECT_SLOT_AFTER_DESTRUCTOR(IFileModule, GetModuleType, 8);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IFileModule, OpenFile, 9);
    EXPECT_SLOT(IFile, ReadAll, 0);
    EXPECT_SLOT(IFile, Close, 1);
}
