#pragma once

// The thunk library: one thk_ function for each dispatched sqx_ function of
// the sequencer engine, with the same arguments and results. ZetSeq32 binds
// to these where the platform reports Windows 9x. The thru functions are the
// library's own: the engine behind it reports device messages to a hidden
// window, whose notices relay input to output on the UI thread.

#include "libs/zetseq/ZetSeq32.h"
#include "libs/zetseq/ZetSeq32/EngineEntries.h"

extern "C" {
#define ZETSEQ_THUNK_DECLARE(ret, name, params, args) ZETSEQ_API ret thk_##name params;
ZETSEQ_ENTRIES(ZETSEQ_THUNK_DECLARE)
#undef ZETSEQ_THUNK_DECLARE
}
