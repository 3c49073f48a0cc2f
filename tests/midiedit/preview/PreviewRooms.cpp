// The note preview tests run on the preview room and the rooms below it.
#include "midiedit/preview/PreviewState.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms =
    useSuiteRooms({&preview_state::registerStrings, &preview_state::reset, &preview_state::leftovers});
}
