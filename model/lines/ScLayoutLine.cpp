/*
 * Resolves a line's first and last symbol ids into the symbols between them, and derives output
 * state, length in cells and braille characters from those. The ids are looked up in the score at
 * each call, so the line owns no symbols. A walk picks the part-measures from the first id, starts
 * at the hinted symbol if its id still matches, and ends at the last id. Cell counting asks first
 * for cells held by the part and walks the symbols only when there are none.
 */
#include "model/lines/ScLayoutLine.h"

#include "model/score/CurrentScore.h"
#include "model/score/ScAllHeader.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/SymbolAccess.h"

#include <algorithm>
#include <cstring>
#include <optional>

using namespace symbol_access;

ScLayoutLine::ScLayoutLine(int page, int lineInPage, const SymbolID& firstId, const SymbolID& lastId, int lineNumber)
{
    assign(page, lineInPage, firstId, lastId, lineNumber);
}

// Drops the start hint and the marks of whatever the object described before, so both have to be
// set after this call, not ahead of it.
void ScLayoutLine::assign(int page, int lineInPage, const SymbolID& firstId, const SymbolID& lastId, int lineNumber)
{
    setPosition(page, lineInPage, lineNumber);
    m_firstId = firstId;
    m_lastId = lastId;
    setStartHint(-1, -1);
    m_marks = 0;
}

// Moves the line without touching its ids, start hint or marks. Page and line in page are narrowed
// to 16 bits, while the line number keeps its full width.
void ScLayoutLine::setPosition(int page, int lineInPage, int lineNumber)
{
    m_page = static_cast<std::uint16_t>(page);
    m_lineInPage = static_cast<std::uint16_t>(lineInPage);
    m_lineNumber = lineNumber;
}

bool ScLayoutLine::isOutputLine() const
{
    if (isBlank() || !CurrentScore::score())
        return false;
    const Symbol* last = CurrentScore::score()->findSymbol(m_lastId);
    return last && isOutput(*last);
}

namespace {

// Calls visit(part) for each part-measure the line runs through, in order,
// until visit answers false. Header and page top lines start at the part
// placed at `from` in their list.
template <class Visit>
void forEachPartOfLine(const Score& score, const ScLayoutLine& line, std::size_t from, Visit visit)
{
    const SymbolID& first = line.getFirstId();
    const int measure = idMeasure(first);
    // Measure -2 stands for the page top parts and -1 for the header parts; any other measure is
    // handled as music, where `from` plays no part.
    if (measure == -2 || measure == -1) {
        const auto& parts = measure == -2 ? score.getHeader().getPageTopParts() : score.getHeader().getHeaderParts();
        for (std::size_t i = from; i < parts.size(); ++i)
            if (!visit(*parts[i]))
                return;
    } else {
        // A music line stays within one part, taken from the first id, and only the measure runs.
        // First id in measure 3 and last id in measure 5, part 1: part 1 of measures 3, 4 and 5 is
        // visited, and a measure without that part is skipped.
        const int lastMeasure = idMeasure(line.getLastId());
        for (int m = measure; m <= lastMeasure; ++m)
            if (const ScPart* part = score.getPart(m, idPart(first)))
                if (!visit(*part))
                    return;
    }
}

// Whether a translated note or rest stands among the first `end` symbols.
bool hasTranslatedNoteOrRest(const ScPart::SymbolVector& symbols, std::size_t end)
{
    // Counts from the front of the part-measure, not from the line's first symbol, so a note that
    // stands on an earlier line of the same part-measure also answers true.
    for (std::size_t i = 0; i < end && i < symbols.size(); ++i)
        if (isTranslated(*symbols[i]) && isNoteOrRest(*symbols[i]))
            return true;
    return false;
}

} // namespace

const ScPart* ScLayoutLine::hintedPart(const Score& score) const
{
    if (m_hintSymbol < 0)
        return nullptr;
    const int measure = idMeasure(m_firstId);
    // A music line finds its part through the id alone; header and page top lines need the hinted
    // place in their list.
    const ScPart* part = measure >= 0 ? score.getPart(measure, idPart(m_firstId)) : score.getPart(measure, m_hintPart);
    if (!part || m_hintSymbol >= part->getSymbolCount())
        return nullptr;
    // The index may be in range and still hold another symbol after an edit, so the id found there
    // decides. The range check above must come before this read.
    return sameId(part->getSymbol(m_hintSymbol)->m_id, m_firstId) ? part : nullptr;
}

// Visits the line's symbols in order as visit(symbol, extension): extension is
// true for the symbols after the last id that extend adds. Every relayout
// walks every line, so this neither copies the symbols nor reads a symbol's
// entry unless it must, and starts at the hinted place when the hint holds.
template <class Visit>
void ScLayoutLine::forEachSymbol(const Score& score, bool translatedOnly, bool extend, Visit visit) const
{
    if (isBlank())
        return;
    const bool music = idMeasure(m_firstId) >= 0;
    const bool extending = extend && music;
    const ScPart* hinted = hintedPart(score);
    // Parts are skipped only on a hint that has just been confirmed; otherwise the search for the
    // first id begins at part 0.
    const std::size_t fromPart = hinted && !music ? static_cast<std::size_t>(m_hintPart) : 0;
    // Stays set across part-measures: once the first id is found, the following ones are walked
    // from their symbol 0.
    bool inRange = false;
    forEachPartOfLine(score, *this, fromPart, [&](const ScPart& part) {
        const auto& symbols = part.getSymbols();
        const std::size_t count = symbols.size();
        std::size_t i = 0;
        if (!inRange) {
            if (&part == hinted)
                i = static_cast<std::size_t>(m_hintSymbol);
            else
                while (i < count && !sameId(symbols[i]->m_id, m_firstId))
                    ++i;
            if (i >= count)
                return true;
            inRange = true;
        }
        for (; i < count; ++i) {
            Symbol* s = symbols[i].get();
            if (!translatedOnly || isTranslated(*s))
                visit(s, false);
            // Tested for symbols that translatedOnly has filtered out as well, since the last id
            // ends the line whether or not its symbol was visited.
            if (sameId(s->m_id, m_lastId)) {
                // The rest of the part-measure joins when a translated note
                // or rest stands in it up to the last id.
                if (extending && hasTranslatedNoteOrRest(symbols, i + 1))
                    for (std::size_t j = i + 1; j < count; ++j)
                        if (!translatedOnly || isTranslated(*symbols[j]))
                            visit(symbols[j].get(), true);
                // Ids are unique, so no later part holds the line again.
                return false;
            }
        }
        return true;
    });
}

std::vector<Symbol*> ScLayoutLine::getSymbols(const Score& score, bool translatedOnly, bool extend) const
{
    std::vector<Symbol*> result;
    getSymbols(score, result, translatedOnly, extend);
    return result;
}

void ScLayoutLine::getSymbols(const Score& score, std::vector<Symbol*>& into, bool translatedOnly, bool extend) const
{
    into.clear();
    forEachSymbol(score, translatedOnly, extend, [&](Symbol* s, bool) { into.push_back(s); });
}

int ScLayoutLine::getCellCount(bool extend) const
{
    int plain = 0;
    int extended = 0;
    getCellCounts(plain, extended, extend);
    return extend ? extended : plain;
}

void ScLayoutLine::getCellCounts(int& plain, int& extended, bool extend) const
{
    plain = 0;
    extended = 0;
    const Score* score = CurrentScore::score();
    if (!score)
        return;
    // Held cells exist for header and page top lines only, which never have an extension, so one
    // number serves both sums.
    if (findHeldCells(*score, plain)) {
        extended = plain;
        return;
    }
    forEachSymbol(*score, false, extend, [&](const Symbol* s, bool extension) {
        const int cells = brailleLength(*s);
        // With 10 cells up to the last id and 3 in the extension, plain becomes 10 and extended
        // 13.
        if (!extension)
            plain += cells;
        extended += cells;
    });
}

const ScPart* ScLayoutLine::findHeldCells(const Score& score, int& cells) const
{
    const int measure = idMeasure(m_firstId);
    // Music lines have no held cells here. On every null return `cells` is left as the caller set
    // it.
    if (isBlank() || measure >= 0)
        return nullptr;
    // The hinted place is used without comparing a symbol id; both line ids go to
    // getHeldCellCount, whose empty answer means the symbols must be walked. Without a hint the
    // part number in the first id serves.
    const ScPart* part = score.getPart(measure, m_hintPart >= 0 ? m_hintPart : idPart(m_firstId));
    const std::optional<int> held = part ? part->getHeldCellCount(m_firstId, m_lastId) : std::nullopt;
    if (!held)
        return nullptr;
    cells = *held;
    return part;
}

void ScLayoutLine::getBrailleCells(char* cells, std::uint8_t* attributes, int from, int to) const
{
    // An empty range returns before either buffer is touched.
    if (to < from)
        return;
    // Positions past the end of the line thus read 0 in cells. The attributes are written only
    // where a symbol supplies a character.
    std::memset(cells, 0, static_cast<std::size_t>(to - from + 1));
    const Score* score = CurrentScore::score();
    if (!score || isBlank())
        return;
    int start = 0;
    for (const Symbol* s : getSymbols(*score)) {
        const std::string& text = braille(*s);
        // start and end count cells from the front of the line. For symbols of 3, 2 and 4 cells
        // with from 4 and to 6, the first ends at 3 and is passed over, the second gives its cell
        // 1 to position 0, and the third gives its cells 0 and 1 to positions 1 and 2 and ends the
        // loop.
        const int end = start + static_cast<int>(text.size());
        if (end > from) {
            const ScPart* part = score->getPart(idMeasure(s->m_id), idPart(s->m_id));
            // A changed part-measure takes precedence: its symbols get 16 whether or not they are
            // translated themselves.
            const std::uint8_t attribute = (part && part->isChanged()) ? 16 : (isTranslated(*s) ? 0 : 1);
            for (int cell = std::max(start, from); cell < end && cell <= to; ++cell) {
                cells[cell - from] = text[static_cast<std::size_t>(cell - start)];
                attributes[cell - from] = attribute;
            }
        }
        if (end > to)
            break;
        start = end;
    }
}
