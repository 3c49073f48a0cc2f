#pragma once

// The table through which every dispatched sqx_ function reaches the engine,
// and its binding: the native engine of this library, or the thk_ functions
// of ZetSeqTh where the platform reports Windows 9x.

#include "libs/zetseq/ZetSeq32/EngineEntries.h"

namespace zetseq {

struct EngineDispatch {
#define ZETSEQ_TABLE_ENTRY(ret, name, params, args) ret(*name) params = nullptr;
    ZETSEQ_ENTRIES(ZETSEQ_TABLE_ENTRY)
#undef ZETSEQ_TABLE_ENTRY
};

// Binds the table again by what the platform reports now (tests force the
// Windows 9x binding with it); returns true when bound to the thunk library.
ZETSEQ_API bool rebindEngine();

} // namespace zetseq
