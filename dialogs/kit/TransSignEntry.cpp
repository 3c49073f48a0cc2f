/*
 * Passes a palette's signs and questions on to the engine, score and caret it was given, without
 * owning them, so they must outlive this object. The input methods hand score and caret on as they
 * are, even when null, and return the engine's answer. The other methods check the pointers
 * themselves and then do nothing or give a neutral answer.
 */
#include "dialogs/kit/TransSignEntry.h"

#include "model/lines/CaretMan.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "translate/engine/Trans.h"

bool TransSignEntry::inputSymbol(SymbolCode code)
{
    return m_trans.inputSymbol(m_score, m_caret, symbolCodeKind(code), symbolCodeRow(code), symbolCodeColumn(code));
}

bool TransSignEntry::inputSymbols(const std::vector<SymbolCode>& codes)
{
    return m_trans.inputSymbols(m_score, m_caret, static_cast<int>(codes.size()), codes.data());
}

void TransSignEntry::moveCaretByCells(int cells)
{
    if (m_caret)
        m_caret->moveByCells(cells);
}

void TransSignEntry::saveCaretPosition()
{
    if (m_caret)
        m_caret->savePosition(-1, -1);
}

int TransSignEntry::chordWritingMethod() const
{
    // Without a score the answer is 0, the interval method.
    return m_score ? m_score->getChordWritingMethod() : 0;
}

bool TransSignEntry::caretPartHasStringSigns() const
{
    if (!m_score || !m_caret || m_caret->getMeasure() < 0)
        return false;
    const int part = m_caret->getPart();
    // The caret's part is checked against the score before it serves as an index for
    // getPartType().
    if (part < 0 || part >= m_score->getPartCount())
        return false;
    const ScPartType* type = m_score->getPartType(part);
    return type && type->m_strings != 0;
}
