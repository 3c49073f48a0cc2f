// The application tests run on the application and every room below it.
// Until the rooms between have process-wide state of their own, the model's
// reset and texts stand for them.
#include "model/ModelState.h"
#include "model/ModelStrings.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms = useSuiteRooms({&registerModelStrings, &ModelState::reset, &ModelState::leftovers});
}
