// The screen-reader tests write their scores with the model room.
#include "model/ModelState.h"
#include "model/ModelStrings.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms = useSuiteRooms({&registerModelStrings, &ModelState::reset, &ModelState::leftovers});
}
