#pragma once

// Skipped tests are seen: a test program whose tests passed but for skipped
// ones ends its output with a line that ctest takes as "skipped" (see
// cmake/SuiteTestsList.cmake); a failure among them still shows as a failure.
// A test may skip only where a sanitizer build cannot run it, and then says
// so with DOTWEN_SKIP_UNDER_SANITIZER: scripts/check-skipped-tests.py fails
// every other skip, so that a green run means every test ran.

#include <gtest/gtest.h>

// What every skip a sanitizer build needs begins with.
inline constexpr const char* kSanitizerSkip = "Skipped under a sanitizer: ";

#define DOTWEN_SKIP_UNDER_SANITIZER(why) GTEST_SKIP() << kSanitizerSkip << why

// The exit status of the test program after RUN_ALL_TESTS gave `result`.
int reportSkippedTests(int result);
