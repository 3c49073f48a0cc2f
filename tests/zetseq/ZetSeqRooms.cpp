// The sequencer tests run on the sequencer library and the platform.
#include "libs/zetseq/ZetSeqState.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms = useSuiteRooms({nullptr, &zetseq::ZetSeqState::reset, nullptr});
}
