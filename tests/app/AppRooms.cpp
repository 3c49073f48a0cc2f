// The application tests run on the application and every room below it.
// Until the rooms between have process-wide state of their own, the layout
// room's reset (which covers translate and the model) stands for them.
#include "app/AppStrings.h"
#include "layout/LayoutState.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms =
    useSuiteRooms({&app_strings::registerAll, &layout_state::reset, &layout_state::leftovers});
}
