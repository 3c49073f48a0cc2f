// The translate tests run on the translate room and the model below it.
#include "support/GlobalStateListener.h"
#include "translate/TranslateState.h"

namespace {
[[maybe_unused]] const bool kRooms =
    useSuiteRooms({&registerTranslateStrings, &TranslateState::reset, &TranslateState::leftovers});
}
