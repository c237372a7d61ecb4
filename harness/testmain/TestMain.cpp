// The main function of every test executable.
#include "harness/testmain/CrashExit.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    harness::EndProcessOnUnhandledException();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
