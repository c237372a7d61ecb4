// The host calls the player by slot position: every operation keeps its place in the table.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "display/IVideoPlayer.h"

namespace {

// g++ (Itanium C++ ABI) represents a pointer to a virtual member function as one plus the byte
// offset of its entry in the table, followed by the this-adjustment.
template <typename Member>
int SlotOf(Member member)
{
    static_assert(sizeof(Member) == 2 * sizeof(void*), "virtual member pointer layout");
    uintptr_t raw[2];
    std::memcpy(raw, &member, sizeof(raw));
    if ((raw[0] & 1) == 0)
        return -1;  // not a virtual operation
    return static_cast<int>((raw[0] - 1) / sizeof(void*));
}

} // namespace

#define EXPECT_SLOT(op, slot) EXPECT_EQ(slot, SlotOf(&IVideoPlayer::op)) << #op

TEST(VideoPlayerInterface, EveryOperationHasItsSlot)
{
    EXPECT_SLOT(Init, 0);
    EXPECT_SLOT(Close, 1);
    EXPECT_SLOT(Open, 2);
    EXPECT_SLOT(GetNotifyWindow, 3);
    EXPECT_SLOT(GetOwnerWindow, 4);
    EXPECT_SLOT(SetFullScreenMode, 5);
    EXPECT_SLOT(IsFullScreen, 6);
    EXPECT_SLOT(Seek, 7);
    EXPECT_SLOT(GetPosition, 8);
    EXPECT_SLOT(SetStopPosition, 9);
    EXPECT_SLOT(GetStopPosition, 10);
    EXPECT_SLOT(GetDuration, 11);
    EXPECT_SLOT(SetRate, 12);
    EXPECT_SLOT(SetVolume, 13);
    EXPECT_SLOT(GetVolume, 14);
    EXPECT_SLOT(SetBalance, 15);
    EXPECT_SLOT(GetBalance, 16);
    EXPECT_SLOT(Play, 17);
    EXPECT_SLOT(Pause, 18);
    EXPECT_SLOT(Stop, 19);
    EXPECT_SLOT(IsPlaying, 20);
    EXPECT_SLOT(IsPaused, 21);
    EXPECT_SLOT(IsFinished, 22);
    EXPECT_SLOT(SwitchFullScreen, 23);
    EXPECT_SLOT(FitToOwner, 24);
    EXPECT_SLOT(HandleMessage, 25);
}

TEST(VideoPlayerInterface, HasNoDestructorSlotsAndNoData)
{
    EXPECT_FALSE(std::has_virtual_destructor<IVideoPlayer>::value);
    EXPECT_EQ(sizeof(void*), sizeof(IVideoPlayer));
    EXPECT_EQ(0x414u, kVideoNotifyMessage);
}
