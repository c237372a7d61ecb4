// The WMI query behind the colour depth, in the process as the host leaves it.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include "display/device/ColorDepth.h"

TEST(VideoMemoryQuery, AnswersTheSameWhenComSecurityIsAlreadySet)
{
    const int first = QueryVideoMemoryMB();
    ASSERT_GE(first, 0);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    // The process sets its own COM security first, as a host may.
    HRESULT security = CoInitializeSecurity(nullptr, -1, nullptr, nullptr,
                                            RPC_C_AUTHN_LEVEL_DEFAULT, RPC_C_IMP_LEVEL_IDENTIFY,
                                            nullptr, EOAC_NONE, nullptr);
    EXPECT_TRUE(SUCCEEDED(security) || security == RPC_E_TOO_LATE) << std::hex << security;
    EXPECT_EQ(first, QueryVideoMemoryMB());
    // The query balances its own COM initialisation: the caller's stays.
    EXPECT_EQ(S_FALSE, CoInitialize(nullptr));
    CoUninitialize();
    CoUninitialize();
}

TEST(VideoMemoryQuery, WineUnknownMemoryChoosesThirtyTwoBits)
{
    // llvmpipe under Wine reports AdapterRAM 0xFFFFFFFF: a large adapter, not a small one.
    const int megabytes = QueryVideoMemoryMB();
    if (megabytes == 0)
        GTEST_SKIP() << "WMI gave no adapter here";
    EXPECT_EQ(32, ChooseColorDepth(megabytes));
}
