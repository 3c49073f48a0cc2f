// The program's tests start the program as it ships: its start-up registers
// every room's texts, so the suite registers none of its own beforehand.
#include "app/shell/AppState.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms = useSuiteRooms({nullptr, &app_state::reset, &app_state::leftovers});
}
