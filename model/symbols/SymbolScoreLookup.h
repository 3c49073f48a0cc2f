#pragma once

// What a symbol needs to know of the current score: its part-measure (by the
// id's measure and part), the modes and part kind there, and symbols by id.
// Every lookup answers nothing when there is no current score or no such
// part-measure.

#include <vector>

class ScPartMode;
class Symbol;
struct SymbolID;

const ScPartMode* partStartModeOf(const SymbolID& id);
const ScPartMode* partEndModeOf(const SymbolID& id);
// The kind of the part type of the id's part; -1 when there is none.
int partKindOf(const SymbolID& id);
// The symbols of the id's part-measure, in braille order.
std::vector<Symbol*> partMeasureSymbolsOf(const SymbolID& id);
// The symbol with `symbolId` in the part-measure that `partId` names.
Symbol* findInPartMeasureOf(const SymbolID& partId, const SymbolID& symbolId);
// The symbol with the id anywhere in the current score.
Symbol* findScoreSymbol(const SymbolID& id);
