#pragma once

// The sequencer engine's process-wide state back to how the library starts:
// service threads ended and their services removed, play, record and thru
// stopped, lists, devices, timer and tempo as at load, and no window
// registered for the engine's notices; then the platform's (PlatformState).
// Which engine the calls are bound to is left as it is (rebindEngine chooses
// it).

#include "libs/zetseq/ZetSeq32.h"

namespace zetseq {

class ZETSEQ_API ZetSeqState {
public:
    ZetSeqState() = delete;

    static void reset();
};

} // namespace zetseq
