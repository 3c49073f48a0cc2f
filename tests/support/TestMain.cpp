// Entry point of the test programs of the rooms without a user interface:
// no Qt, no display.
#include "support/GlobalStateListener.h"
#include "support/SkippedTests.h"
#include "support/TestDefaults.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    installGlobalStateListener();
    installTestDefaults();
    return reportSkippedTests(RUN_ALL_TESTS());
}
