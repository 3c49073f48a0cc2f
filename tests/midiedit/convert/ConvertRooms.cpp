// The conversion tests run on the conversion room and the rooms below it.
#include "midiedit/convert/ConvertState.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms =
    useSuiteRooms({&convert_state::registerStrings, &convert_state::reset, &convert_state::leftovers});
}
