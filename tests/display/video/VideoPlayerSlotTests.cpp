// The host calls the player by slot position: every operation keeps its place in the table.
#include <gtest/gtest.h>

#include "display/IVideoPlayer.h"
#include "harness/support/SlotProbe.h"

// Fixes the interface, so that each line below gives just an operation and its position.
#define EXPECT_PLAYER_SLOT(op, slot) EXPECT_SLOT(IVideoPlayer, op, slot)

TEST(VideoPlayerInterface, EveryOperationHasItsSlot)
{
    // Positions count from 0 in table order. A virtual function inserted before Seek would move
    // Seek from 7 to 8 and each later operation by one, up to HandleMessage at 26, and a host
    // built against the old table would call the wrong ones.
    EXPECT_PLAYER_SLOT(Init, 0);
    EXPECT_PLAYER_SLOT(Close, 1);
    EXPECT_PLAYER_SLOT(Open, 2);
    EXPECT_PLAYER_SLOT(GetNotifyWindow, 3);
    EXPECT_PLAYER_SLOT(GetOwnerWindow, 4);
    EXPECT_PLAYER_SLOT(SetFullScreenMode, 5);
    EXPECT_PLAYER_SLOT(IsFullScreen, 6);
    EXPECT_PLAYER_SLOT(Seek, 7);
    EXPECT_PLAYER_SLOT(GetPosition, 8);
    EXPECT_PLAYER_SLOT(SetStopPosition, 9);
    EXPECT_PLAYER_SLOT(GetStopPosition, 10);
    EXPECT_PLAYER_SLOT(GetDuration, 11);
    EXPECT_PLAYER_SLOT(SetRate, 12);
    EXPECT_PLAYER_SLOT(SetVolume, 13);
    EXPECT_PLAYER_SLOT(GetVolume, 14);
    EXPECT_PLAYER_SLOT(SetBalance, 15);
    EXPECT_PLAYER_SLOT(GetBalance, 16);
    EXPECT_PLAYER_SLOT(Play, 17);
    EXPECT_PLAYER_SLOT(Pause, 18);
    EXPECT_PLAYER_SLOT(Stop, 19);
    EXPECT_PLAYER_SLOT(IsPlaying, 20);
    EXPECT_PLAYER_SLOT(IsPaused, 21);
    EXPECT_PLAYER_SLOT(IsFinished, 22);
    EXPECT_PLAYER_SLOT(SwitchFullScreen, 23);
    EXPECT_PLAYER_SLOT(FitToOwner, 24);
    EXPECT_PLAYER_SLOT(HandleMessage, 25);
}

TEST(VideoPlayerInterface, HasNoDestructorSlotsAndNoData)
{
    // A virtual destructor would take up room in the table and shift the operations declared after
    // it. The size check leaves room for the table pointer and nothing else.
    EXPECT_FALSE(std::has_virtual_destructor<IVideoPlayer>::value);
    EXPECT_EQ(sizeof(void*), sizeof(IVideoPlayer));
    EXPECT_EQ(0x414u, kVideoNotifyMessage);
}
