// The layout tests run on the layout room and the rooms below it.
#include "layout/LayoutState.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms =
    useSuiteRooms({&layout_state::registerStrings, &layout_state::reset, &layout_state::leftovers});
}
