/*
 * Prints the closing line for a run with skipped tests and no failure, and returns the result
 * unchanged.
 */
#include "support/SkippedTests.h"

#include <cstdio>

int reportSkippedTests(int result)
{
    const int skipped = testing::UnitTest::GetInstance()->skipped_test_count();
    if (result == 0 && skipped > 0)
        std::printf("[  SKIPPED ] %d test%s skipped, none failed\n", skipped, skipped == 1 ? "" : "s");
    std::fflush(stdout);
    return result;
}
