// The framework's header-only pieces that the module compiles in.
#include <gtest/gtest.h>
#include <windows.h>
#include <thread>

#include "host/SmartPtr.h"
#include "module/RenderLock.h"

namespace {

struct Tracked {
    explicit Tracked(int* deletions) : deletions(deletions) {}
    ~Tracked() { ++*deletions; }
    int* deletions;
};

} // namespace

TEST(SmartPtr, CountsSharedCopies)
{
    int deletions = 0;
    {
        Tav::SmartPtr<Tracked> first(new Tracked(&deletions));
        EXPECT_EQ(1, first.UseCount());
        {
            Tav::SmartPtr<Tracked> second(first);
            EXPECT_EQ(2, first.UseCount());
            EXPECT_EQ(first.Get(), second.Get());
        }
        EXPECT_EQ(1, first.UseCount());
        EXPECT_EQ(0, deletions);
        Tav::SmartPtr<Tracked> third;
        third = first;
        EXPECT_EQ(2, third.UseCount());
        // Self-assignment must not release the old count before taking the new one, or with a
        // count of 1 it would delete the object it is about to keep; here the count stays 2.
        third = third;
        EXPECT_EQ(2, third.UseCount());
    }
    EXPECT_EQ(1, deletions);
}

TEST(SmartPtr, APointerWithoutACountDeletesItsPointee)
{
    int deletions = 0;
    { Tav::SmartPtr<Tracked> uncounted(new Tracked(&deletions), nullptr); }
    EXPECT_EQ(1, deletions);
}

// Release takes the pointer by reference: from 2 it returns 1 and clears the caller's pointer, and
// with the null left behind it returns 0 instead of reading through it.
TEST(SmartPtr, ReleaseGivesTheRemainingCount)
{
    int* count = new int(2);
    EXPECT_EQ(1, Tav::DefaultRefCount::Release(count));
    EXPECT_EQ(nullptr, count);  // this copy forgets the block
    EXPECT_EQ(0, Tav::DefaultRefCount::Release(count));
}

TEST(SmartPtr, LayoutMatchesTheHosts)
{
    int deletions = 0;
    Tracked* object = new Tracked(&deletions);
    Tav::SmartPtr<Tracked> p(object);
    // Read as pointer-sized words to pin the layout: the object is the third word and the count
    // the fourth, so a new or moved field before them would fail here.
    auto words = reinterpret_cast<void* const*>(&p);
    EXPECT_EQ(static_cast<void*>(object), words[2]);
    ASSERT_NE(nullptr, words[3]);
    EXPECT_EQ(1, *static_cast<int*>(words[3]));
}

TEST(SmartPtr, CopyingAPointerWithoutACountSharesInsteadOfDeletingTwice)
{
    int deletions = 0;
    {
        Tav::SmartPtr<Tracked> uncounted(new Tracked(&deletions), nullptr);
        EXPECT_EQ(0, uncounted.UseCount());
        // Copying creates a count of 2 and gives it to the source as well; if the source stayed
        // uncounted, both destructors would delete the object.
        Tav::SmartPtr<Tracked> copy(uncounted);
        EXPECT_EQ(2, copy.UseCount());
    }
    EXPECT_EQ(1, deletions);
}

TEST(CriticalSection, TryLockAcrossThreads)
{
    CCriticalSection section;
    EXPECT_TRUE(section.Lock());
    EXPECT_TRUE(section.TryLock());  // the owner may enter again
    // Starts true so that the false below must come from the other thread's failed try.
    bool otherEntered = true;
    std::thread([&] { otherEntered = section.TryLock(); }).join();
    EXPECT_FALSE(otherEntered);
    EXPECT_TRUE(section.Unlock());
    EXPECT_TRUE(section.Unlock());
    std::thread([&] {
        otherEntered = section.TryLock();
        if (otherEntered)
            section.Unlock();
    }).join();
    EXPECT_TRUE(otherEntered);
}

TEST(RenderLock, IsOneReentrantSection)
{
    EXPECT_TRUE(RenderLockLock());
    // A successful try counts as an entry like Lock, so two unlocks are due at the end.
    EXPECT_TRUE(RenderLockTryLock());
    bool otherEntered = true;
    std::thread([&] { otherEntered = RenderLockTryLock(); }).join();
    EXPECT_FALSE(otherEntered);
    EXPECT_TRUE(RenderLockUnlock());
    EXPECT_TRUE(RenderLockUnlock());
}
