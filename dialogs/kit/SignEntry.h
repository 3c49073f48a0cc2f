#pragma once

// Where a palette puts its signs: the caret of one score view, reached
// through the editing engine. A palette asks it what the score at the caret
// offers (the chord writing method, whether the caret's part carries string
// signs) and hands it one sign or a sequence; each input answers whether the
// engine took it, so that a palette whose input was refused stays open.
// Values in and out, no Qt.

#include "model/dictionary/SymbolCode.h"

#include <vector>

class SignEntry {
public:
    virtual ~SignEntry() = default;

    // One sign through the engine's single-sign input.
    virtual bool inputSymbol(SymbolCode code) = 0;
    // A sequence inserted in one step.
    virtual bool inputSymbols(const std::vector<SymbolCode>& codes) = 0;
    virtual void moveCaretByCells(int cells) = 0;
    // Keeps the caret's line and column for the engine's return after an input.
    virtual void saveCaretPosition() = 0;

    // 0 interval method, 1 lower-note method 1, 2 lower-note method 2.
    virtual int chordWritingMethod() const = 0;
    // True when the caret stands in a measure of a part whose name carries
    // the string-sign label.
    virtual bool caretPartHasStringSigns() const = 0;
};
