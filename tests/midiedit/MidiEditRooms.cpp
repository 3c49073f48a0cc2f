// The MIDI editing tests run on the MIDI windows room and every room below it.
#include "midiedit/MidiEditState.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms =
    useSuiteRooms({&midiedit_state::registerStrings, &midiedit_state::reset, &midiedit_state::leftovers});
}
