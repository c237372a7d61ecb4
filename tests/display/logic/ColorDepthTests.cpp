// The colour depth of a new device from the adapters' video memory.
#include <gtest/gtest.h>

#include "display/device/ColorDepth.h"

TEST(ChooseColorDepth, SixteenBitsOnlyForSmallKnownMemory)
{
    const struct {
        int megabytes;
        int depth;
    } cases[] = {
        {0, 32}, {1, 16}, {32, 16}, {64, 16}, {65, 32}, {4095, 32}, {-1, 32},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.depth, ChooseColorDepth(c.megabytes)) << c.megabytes << " MB";
}

TEST(LargestAdapterMemory, CountsWholeMegabytesOfTheLargestAdapter)
{
    const uint32_t mb = 1024u * 1024u;
    EXPECT_EQ(0, LargestAdapterMemoryMB({}));
    EXPECT_EQ(64, LargestAdapterMemoryMB({64 * mb}));
    EXPECT_EQ(63, LargestAdapterMemoryMB({64 * mb - 1}));         // truncated
    EXPECT_EQ(128, LargestAdapterMemoryMB({32 * mb, 128 * mb, 64 * mb}));
}

TEST(LargestAdapterMemory, LargeAndUnknownAdaptersAreNotSmall)
{
    const uint32_t mb = 1024u * 1024u;
    // Wine answers 0xFFFFFFFF; an adapter of 3 GB reads negative as a signed value. Neither
    // may let a small second adapter choose 16-bit colour.
    EXPECT_EQ(4095, LargestAdapterMemoryMB({0xFFFFFFFFu}));
    EXPECT_EQ(3072, LargestAdapterMemoryMB({3072u * mb, 64 * mb}));
    EXPECT_EQ(32, ChooseColorDepth(LargestAdapterMemoryMB({64 * mb, 0xFFFFFFFFu})));
}
