#pragma once

// Shared queries over the symbols of a part-measure and the score: output
// lines, neighbour searches, marks, the signature block and the staff-print
// precondition.

#include "model/symbols/Symbol.h"

#include <optional>
#include <vector>

class ScPart;
class Score;

// Bit 0 of the output mask of the last symbol on the braille line that holds
// the symbol at `index`; the symbol's own bit when no laid-out line holds it;
// false for an index outside the part-measure.
bool isOutputLine(const Score& score, const ScPart& part, int index);
bool isOutputLineAt(const Score& score, int measure, int part, int index);

// The nearest earlier symbol of the symbol's part-measure that takes part in translation.
Symbol* prevTranslatedSymbolOf(const Symbol& symbol);
// The nearest earlier translated note or rest.
Symbol* prevNoteOrRestOf(const Symbol& symbol);
// Appends every symbol whose mark word is non-zero.
void collectMarkedSymbols(const ScPart& part, std::vector<Symbol*>& list);
// The previous translated symbol is the entry (61, 0, 0).
bool followsEntry61(const Symbol& symbol);
bool checkFifthContext(const Symbol& symbol);
// The same, given the symbol's previous translated symbol (as
// prevTranslatedSymbolOf finds it), for a caller that knows it already;
// inline, as the layout asks them of every sign it places.
inline bool followsEntry61(const Symbol* previous)
{
    return previous != nullptr && previous->code() == makeSymbolCode(eDBracket, 0, 0);
}
// Whether the symbol's fifth context is decided by its own kind, and how.
inline std::optional<bool> fifthContextByKind(const Symbol& symbol)
{
    const int kind = symbol.kind();
    if (kind == eDKeysign)
        return symbol.row() == 1;
    if (kind == eDSpace || kind == eDChangeLine || kind == eDChangeBlock)
        return false;
    return std::nullopt;
}
inline bool checkFifthContext(const Symbol& symbol, const Symbol* previous)
{
    if (const std::optional<bool> byKind = fifthContextByKind(symbol))
        return *byKind;
    return previous != nullptr && previous->code() == makeSymbolCode(eDContinue, 0, 0);
}

// Marks (mark word 1) the signature lines at the start of a part-measure.
void markSignatureBlock(ScPart& part);

// 1 when the staff print of the current score may go on; 0 after a message.
int checkRepeatsForStaffPrint();
