// The song store tests run on the song store library and the rooms below it.
#include "libs/dwmms/DwMMSState.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms = useSuiteRooms({nullptr, &DwMMSState::reset, &DwMMSState::leftovers});
}
