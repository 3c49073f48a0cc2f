// The application tests run on the application and every room below it.
#include "app/shell/AppState.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms =
    useSuiteRooms({&app_state::registerStrings, &app_state::reset, &app_state::leftovers});
}
