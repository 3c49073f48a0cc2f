#pragma once

// Small readings of placed symbols and ids that the score structure, the line
// layout and the caret share. A symbol whose dictionary entry is missing reads
// as no sign (eDUndef, no cells).

#include "model/dictionary/SymbolCode.h"
#include "model/symbols/Symbol.h"
#include "model/symbols/SymbolID.h"

#include <string>

namespace symbol_access {

inline int kind(const Symbol& s) { return s.kind(); }
inline int column(const Symbol& s) { return s.column(); }
inline const std::string& braille(const Symbol& s) { return s.braille(); }
inline int brailleLength(const Symbol& s) { return static_cast<int>(s.braille().size()); }
inline bool isOutput(const Symbol& s) { return (s.m_output_mask & 1) != 0; }
inline bool isTranslated(const Symbol& s) { return s.m_translate != 0; }

inline bool isLineOrBlockChange(int kind) { return kind == eDChangeLine || kind == eDChangeBlock; }
inline bool isLineOrBlockChange(const Symbol& s) { return isLineOrBlockChange(s.kind()); }
// A line or block change in its page-change form (entry column 1).
inline bool isPageChange(const Symbol& s) { return isLineOrBlockChange(s) && s.column() == 1; }
inline bool isBarOrEndLine(int kind) { return kind == eDBarLine || kind == eDEndLine; }
inline bool isBarLine(const Symbol& s) { return isBarOrEndLine(s.kind()); }
// Bar lines, end lines and line and block changes keep their place in
// translation whatever the user asks.
inline bool isStructural(int kind) { return isBarOrEndLine(kind) || isLineOrBlockChange(kind); }
inline bool isNoteOrRest(const Symbol& s) { return s.kind() == eDNote || s.kind() == eDRest; }

inline int idMeasure(const SymbolID& id) { return id.getMeasureNo(); }
inline int idPart(const SymbolID& id) { return id.getPartIndex(); }
inline bool sameId(const SymbolID& a, const SymbolID& b) { return a == b; }

} // namespace symbol_access
