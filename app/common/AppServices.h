#pragma once

// The slots through which the parts of the application below the shell reach
// what the shell installs: the score window's dialogs and the application
// object with its main frame. Empty slots mean the part runs alone (a test's
// view without the application).

#include "platform/seams/ServiceSlot.h"

class ApplicationShell;
class ViewDialogs;

struct AppServices {
    static inline seams::ServiceSlot<ViewDialogs> dialogs;
    static inline seams::ServiceSlot<ApplicationShell> shell;
};
