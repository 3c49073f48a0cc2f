#include "model/lines/ScLayoutLine.h"

#include "model/score/CurrentScore.h"
#include "model/score/ScAllHeader.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/SymbolAccess.h"

#include <algorithm>
#include <cstring>

using namespace symbol_access;

ScLayoutLine::ScLayoutLine(int page, int lineInPage, const SymbolID& firstId, const SymbolID& lastId, int lineNumber)
{
    assign(page, lineInPage, firstId, lastId, lineNumber);
}

void ScLayoutLine::assign(int page, int lineInPage, const SymbolID& firstId, const SymbolID& lastId, int lineNumber)
{
    setPosition(page, lineInPage, lineNumber);
    m_firstId = firstId;
    m_lastId = lastId;
}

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

std::vector<const ScPart*> partsOfLine(const Score& score, const ScLayoutLine& line)
{
    std::vector<const ScPart*> parts;
    const SymbolID& first = line.getFirstId();
    const int measure = idMeasure(first);
    if (measure == -2) {
        for (const auto& part : score.getHeader().getPageTopParts())
            parts.push_back(part.get());
    } else if (measure == -1) {
        for (const auto& part : score.getHeader().getHeaderParts())
            parts.push_back(part.get());
    } else {
        const int lastMeasure = idMeasure(line.getLastId());
        for (int m = measure; m <= lastMeasure; ++m)
            if (const ScPart* part = score.getPart(m, idPart(first)))
                parts.push_back(part);
    }
    return parts;
}

} // namespace

std::vector<Symbol*> ScLayoutLine::getSymbols(const Score& score, bool translatedOnly, bool extend) const
{
    std::vector<Symbol*> result;
    if (isBlank())
        return result;
    const bool music = idMeasure(m_firstId) >= 0;
    bool inRange = false;
    for (const ScPart* part : partsOfLine(score, *this)) {
        const auto& symbols = part->getSymbols();
        bool noteOrRestMet = false;
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            Symbol* s = symbols[i].get();
            if (isNoteOrRest(*s) && isTranslated(*s))
                noteOrRestMet = true;
            if (sameId(s->m_id, m_firstId))
                inRange = true;
            if (!inRange)
                continue;
            if (!translatedOnly || isTranslated(*s))
                result.push_back(s);
            if (sameId(s->m_id, m_lastId)) {
                inRange = false;
                if (extend && music && noteOrRestMet)
                    for (std::size_t j = i + 1; j < symbols.size(); ++j)
                        if (!translatedOnly || isTranslated(*symbols[j]))
                            result.push_back(symbols[j].get());
                break;
            }
        }
    }
    return result;
}

int ScLayoutLine::getCellCount(bool extend) const
{
    const Score* score = CurrentScore::score();
    if (!score)
        return 0;
    int cells = 0;
    for (const Symbol* s : getSymbols(*score, false, extend))
        cells += brailleLength(*s);
    return cells;
}

void ScLayoutLine::getBrailleCells(char* cells, std::uint8_t* attributes, int from, int to) const
{
    if (to < from)
        return;
    std::memset(cells, 0, static_cast<std::size_t>(to - from + 1));
    const Score* score = CurrentScore::score();
    if (!score || isBlank())
        return;
    int start = 0;
    for (const Symbol* s : getSymbols(*score)) {
        const std::string& text = braille(*s);
        const int end = start + static_cast<int>(text.size());
        if (end > from) {
            const ScPart* part = score->getPart(idMeasure(s->m_id), idPart(s->m_id));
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
