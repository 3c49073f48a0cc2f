// The application tests run on the application and every room below it.
// Until the rooms between have process-wide state of their own, the layout
// room's reset and texts (which cover translate and the model) stand for them.
#include "layout/LayoutState.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms =
    useSuiteRooms({&layout_state::registerStrings, &layout_state::reset, &layout_state::leftovers});
}
