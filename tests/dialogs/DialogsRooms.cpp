// The dialogs tests run on the dialogs room and the rooms below it.
#include "dialogs/DialogsState.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms =
    useSuiteRooms({&dialogs_state::registerStrings, &dialogs_state::reset, &dialogs_state::leftovers});
}
