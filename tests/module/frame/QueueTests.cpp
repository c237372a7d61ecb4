// The render queue: submission order, ownership, and a device reset from inside an item.
#include <gtest/gtest.h>

#include "tests/module/frame/FrameFixture.h"

using namespace frametest;

TEST_F(ModuleTest, RenderQueueDrawsInSubmissionOrderAndKeepsTheItems)
{
    IDisplay* seen[2] = {};
    Submit("A", [&](IDisplay* d) { seen[0] = d; });
    module->SubmitRenderItem(nullptr);
    Submit("B", [&](IDisplay* d) { seen[1] = d; });
    module->RenderQueue();
    EXPECT_EQ((Log{"A:render", "A:drawn", "B:render", "B:drawn"}), log);
    EXPECT_EQ(module->GetDisplay(), seen[0]);
    EXPECT_EQ(module->GetDisplay(), seen[1]);

    log.clear();
    module->RenderQueue();
    EXPECT_EQ((Log{"A:render", "A:drawn", "B:render", "B:drawn"}), log) << "the items stay queued";

    log.clear();
    module->ClearQueue();
    EXPECT_EQ((Log{"A:deleted", "B:deleted"}), log);
    module->ClearQueue();
    module->RenderQueue();
    EXPECT_EQ(2u, log.size()) << "each item is deleted once and never drawn again";
}

TEST_F(ModuleTest, AnItemSubmittedWhileTheQueueDrawsIsDrawnInTheSameWalk)
{
    Submit("A", [&](IDisplay*) { Submit("C"); });
    Submit("B");
    module->RenderQueue();
    EXPECT_EQ((Log{"A:render", "A:drawn", "B:render", "B:drawn", "C:render", "C:drawn"}), log);
}

// An item that clears the queue while it is drawn (as a device reset does) keeps living until
// the walk is over; the items after it are not drawn, and each is deleted once.
TEST_F(ModuleTest, AClearFromInsideAnItemDeletesTheItemsAfterTheWalk)
{
    Submit("A", [&](IDisplay*) { module->ClearQueue(); });
    Submit("B");
    module->RenderQueue();
    EXPECT_EQ((Log{"A:render", "A:drawn", "A:deleted", "B:deleted"}), log);
    log.clear();
    module->RenderQueue();
    module->ClearQueue();
    EXPECT_TRUE(log.empty());
}

TEST_F(ModuleTest, ANestedWalkThatClearsStopsTheOuterWalkToo)
{
    bool nested = false;
    Submit("A", [&](IDisplay*) {
        if (!nested) {
            nested = true;
            module->RenderQueue();
        }
    });
    Submit("B", [&](IDisplay*) { module->ClearQueue(); });
    Submit("C");
    module->RenderQueue();
    // The inner walk draws A again and then B, which clears; neither walk goes on to C.
    EXPECT_EQ((Log{"A:render", "A:render", "A:drawn", "B:render", "B:drawn", "A:drawn",
                   "A:deleted", "B:deleted", "C:deleted"}),
              log);
}

TEST_F(DeviceModuleTest, ADeviceResetInsideAnItemDuringTheFrameDeletesTheQueueAfterTheWalk)
{
    Submit("A", [&](IDisplay* d) {
        window->SetClientSize(240, 160);
        d->OnWindowResized();
    });
    Submit("B");
    module->RenderFrame(true);
    EXPECT_EQ((Log{"A:render", "A:drawn", "A:deleted", "B:deleted"}), log);
    EXPECT_EQ(240, display->GetWidth());
    TextureHandle scene = module->GetSceneRenderTarget();
    ASSERT_NE(0, scene);
    EXPECT_EQ(240, display->GetTextureWidth(scene));
    EXPECT_EQ(160, display->GetTextureHeight(scene));

    log.clear();
    Submit("C");
    module->RenderFrame(true);
    EXPECT_EQ((Log{"C:render", "C:drawn", "C:deleted"}), log);
}
