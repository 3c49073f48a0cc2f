// The model tests run on the model room and the rooms below it.
#include "model/ModelState.h"
#include "model/ModelStrings.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms = useSuiteRooms({&registerModelStrings, &ModelState::reset, &ModelState::leftovers});
}
