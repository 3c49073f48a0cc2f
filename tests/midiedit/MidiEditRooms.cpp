// The MIDI editing tests run on the rooms below it; the MIDI side has no
// process-wide state of its own yet, so the layout room's reset (which covers
// the rooms below) stands for it.
#include "layout/LayoutState.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms =
    useSuiteRooms({&layout_state::registerStrings, &layout_state::reset, &layout_state::leftovers});
}
