// The insertion tests run on the MIDI views' computing half and the song store.
#include "midiedit/core/MidiCoreState.h"
#include "midiedit/insert/InsertTexts.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms =
    useSuiteRooms({&insert_texts::registerStrings, &midicore_state::reset, &midicore_state::leftovers});
}
