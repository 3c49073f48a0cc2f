// The application tests run on the application and every room below it.
// Until the rooms between have process-wide state of their own, the translate
// room's reset and texts (which cover the model's) stand for them.
#include "support/GlobalStateListener.h"
#include "translate/TranslateState.h"

namespace {
[[maybe_unused]] const bool kRooms =
    useSuiteRooms({&registerTranslateStrings, &TranslateState::reset, &TranslateState::leftovers});
}
