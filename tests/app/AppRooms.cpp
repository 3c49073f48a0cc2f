// The application tests run on the application and every room below it.
// Until the application has process-wide state of its own, the dialogs
// room's reset (which covers the rooms below) stands for it.
#include "app/AppStrings.h"
#include "dialogs/DialogsState.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms =
    useSuiteRooms({&app_strings::registerAll, &dialogs_state::reset, &dialogs_state::leftovers});
}
