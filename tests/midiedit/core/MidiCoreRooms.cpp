// The tests of the MIDI views' computing half run on it and the song store.
#include "midiedit/core/MidiCoreState.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms =
    useSuiteRooms({nullptr, &midicore_state::reset, &midicore_state::leftovers});
}
