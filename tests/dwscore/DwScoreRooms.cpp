// The staff-view tests run on the staff-view library over the song store and
// the rooms below it; the library keeps no process-wide state of its own.
#include "libs/dwmms/DwMMSState.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms = useSuiteRooms({nullptr, &DwMMSState::reset, &DwMMSState::leftovers});
}
