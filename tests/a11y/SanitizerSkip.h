#pragma once

// The screen-reader walks drive the running program by the clock of a virtual
// display: each waits a few seconds for a window or an event. Under a
// sanitizer the program runs several times slower than those waits, and what
// a screen reader reads does not change with the build, so the ordinary build
// runs the walks and the sanitizer builds skip them, saying why.

#include "support/SkippedTests.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DOTWEN_SKIP_WALK_UNDER_SANITIZER()                                                                       \
    DOTWEN_SKIP_UNDER_SANITIZER("the walk waits for the program by the clock, which a sanitized program misses; " \
                                "the ordinary build runs it")
#else
#define DOTWEN_SKIP_WALK_UNDER_SANITIZER() static_cast<void>(0)
#endif
