// The host and the game modules call the module object and the render items by slot position:
// every operation keeps its place in the table.
#include <gtest/gtest.h>

#include "harness/support/SlotProbe.h"
#include "module/IVelumbraModule.h"

#define EXPECT_MODULE_SLOT(op, slot) EXPECT_SLOT_AFTER_DESTRUCTOR(IVelumbraModule, op, slot)

TEST(VelumbraModuleInterface, EveryOperationHasItsSlot)
{
    EXPECT_MODULE_SLOT(GetClassName, 1);
    EXPECT_MODULE_SLOT(GetId, 2);
    EXPECT_MODULE_SLOT(SetId, 3);
    EXPECT_MODULE_SLOT(Init, 4);
    EXPECT_MODULE_SLOT(Shutdown, 5);
    EXPECT_MODULE_SLOT(SetFlags, 6);
    EXPECT_MODULE_SLOT(GetFlags, 7);
    EXPECT_MODULE_SLOT(GetModuleType, 8);
    EXPECT_MODULE_SLOT(Lock, 9);
    EXPECT_MODULE_SLOT(Unlock, 10);
    EXPECT_MODULE_SLOT(InitDisplay, 11);
    EXPECT_MODULE_SLOT(GetDisplay, 12);
    EXPECT_MODULE_SLOT(GetAuxObject, 13);
    EXPECT_MODULE_SLOT(GetVideoPlayer, 14);
    EXPECT_MODULE_SLOT(SubmitRenderItem, 15);
    EXPECT_MODULE_SLOT(RenderQueue, 16);
    EXPECT_MODULE_SLOT(RenderFrame, 17);
    EXPECT_MODULE_SLOT(ClearQueue, 18);
    EXPECT_MODULE_SLOT(GetShaderPath, 19);
    EXPECT_MODULE_SLOT(GetSceneRenderTarget, 20);
    EXPECT_MODULE_SLOT(SetClearColor, 21);
    EXPECT_MODULE_SLOT(GetClearColor, 22);
    EXPECT_MODULE_SLOT(GetTextureMemory, 23);
    EXPECT_MODULE_SLOT(CreateShaderConstant, 24);
    EXPECT_MODULE_SLOT(GetPostEffect, 25);
    EXPECT_MODULE_SLOT(ActivatePostEffect, 26);
    EXPECT_MODULE_SLOT(DeactivatePostEffect, 27);
    EXPECT_MODULE_SLOT(DeactivateAllPostEffects, 28);
    EXPECT_MODULE_SLOT(DrawDebugInfo, 29);
    EXPECT_MODULE_SLOT(AddRecentSound, 30);
}

// The module calls only the deleting destructor and the drawing operation of an item.
TEST(RenderItemInterface, RenderIsSlotFifteen)
{
    EXPECT_TRUE(std::has_virtual_destructor<IRenderItem>::value);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IRenderItem, Render, 15);
}
