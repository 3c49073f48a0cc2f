#pragma once

// The signs of a palette go to the caret of a score view through its
// editing engine.

#include "dialogs/kit/SignEntry.h"

class CaretMan;
class Score;
class Trans;

class TransSignEntry final : public SignEntry {
public:
    TransSignEntry(Trans& trans, Score* score, CaretMan* caret) : m_trans(trans), m_score(score), m_caret(caret) {}

    bool inputSymbol(SymbolCode code) override;
    bool inputSymbols(const std::vector<SymbolCode>& codes) override;
    void moveCaretByCells(int cells) override;
    void saveCaretPosition() override;
    int chordWritingMethod() const override;
    bool caretPartHasStringSigns() const override;

private:
    Trans& m_trans;
    Score* m_score;
    CaretMan* m_caret;
};
