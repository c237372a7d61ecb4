// The overlay's common frame: which levels begin a scene, what a failed scene leaves, and when
// the kept state comes to exist.
#include "tests/module/overlay/OverlayFixture.h"

using overlaytest::OverlayTest;
using Strings = std::vector<std::string>;

// The tests call the overlay at levels with and without a page and check two things: the order of
// calls in RecordingDisplay, and whether DebugOverlayStateExists reports kept state. The fixture's
// SetUp releases that state, so each test starts without it and a true answer comes from a draw
// made in the test itself.
TEST_F(OverlayTest, LevelZeroBeginsNoScene)
{
    Draw(0);
    EXPECT_TRUE(display.calls.empty());
    EXPECT_FALSE(DebugOverlayStateExists());
}

TEST_F(OverlayTest, LevelsWithoutAPageDrawAnEmptyScene)
{
    // Numbers above the last page and below zero behave alike; only level 0 leaves the display
    // untouched.
    for (int level : {6, 7, 100, -1, -5}) {
        SCOPED_TRACE(level);
        Draw(level);
        EXPECT_EQ((Strings{"BeginScene", "EndScene"}), display.Sequence());
        EXPECT_FALSE(display.calls.back().overlays) << "the overlay is drawn without overlays";
    }
    EXPECT_FALSE(DebugOverlayStateExists());
}

TEST_F(OverlayTest, EveryPageEndsItsOwnSceneWithoutOverlays)
{
    // Pages 3, 4 and 5 get something to draw, so their scene calls are checked around real output.
    modules.objects.AddObject(10, 10, 1.0f, 2.0f, 3.0f);
    modules.lines.lines = {"a"};
    sounds = {L"s"};
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        Draw(level);
        ASSERT_GE(display.calls.size(), 2u);
        EXPECT_EQ("BeginScene", display.calls.front().what);
        EXPECT_EQ("EndScene", display.calls.back().what);
        EXPECT_FALSE(display.calls.back().overlays);
        // Together with the first and last call, a count of one each rules out a second scene
        // opened or closed in between.
        EXPECT_EQ(1u, display.Calls("BeginScene").size());
        EXPECT_EQ(1u, display.Calls("EndScene").size());
    }
}

TEST_F(OverlayTest, ASceneThatCannotBeginDrawsAndEndsNothing)
{
    // RecordingDisplay records BeginScene before it returns this failure code, so that one entry
    // is still expected. An EndScene after it would close a scene that never began.
    display.beginSceneResult = D3DERR_INVALIDCALL;
    modules.lines.lines = {"a", "b"};
    for (int level = 1; level <= 6; ++level) {
        SCOPED_TRACE(level);
        Draw(level);
        EXPECT_EQ((Strings{"BeginScene"}), display.Sequence());
    }
}

TEST_F(OverlayTest, TextIsDrawnAtSizeTwelveWithoutFlags)
{
    modules.lines.lines = {"a"};
    sounds = {L"s"};
    // Levels 1 and 4 use the narrow draw and level 5 the wide one, so both text calls are covered.
    for (int level : {1, 4, 5}) {
        Draw(level);
        for (const overlaytest::DisplayCall& call : display.calls)
            if (call.what == "Text" || call.what == "TextW") {
                EXPECT_EQ(12, call.size) << level;
                EXPECT_EQ(0u, call.flags) << level;
            }
    }
}

// The lines and marks kept from call to call exist from the first page that needs them.
TEST_F(OverlayTest, TheKeptStateIsMadeByTheFirstPageThatNeedsIt)
{
    modules.lines.lines = {"a"};
    // Nothing releases the state inside the loop, so a page that made it would fail its own check
    // and those after it.
    for (int level : {0, 3, 4, 5, 6}) {
        Draw(level);
        EXPECT_FALSE(DebugOverlayStateExists()) << level;
    }
    Draw(1);
    EXPECT_TRUE(DebugOverlayStateExists());
    // Without this release the state left by page 1 would hide whether page 2 makes its own.
    ReleaseDebugOverlayState();
    EXPECT_FALSE(DebugOverlayStateExists());
    modules.character.hasCharacter = true;
    Draw(2);
    EXPECT_TRUE(DebugOverlayStateExists());
}
