// The application tests run on the application and every room below it.
// Until the application has process-wide state of its own, the dialogs
// room's reset and texts (which cover the rooms below) stand for it.
#include "dialogs/DialogsState.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms =
    useSuiteRooms({&dialogs_state::registerStrings, &dialogs_state::reset, &dialogs_state::leftovers});
}
