// The line layout operations of Score: rebuilding the line records of the
// current layout and fitting the page top-line part-measures to the pages.

#include "model/score/CurrentScore.h"
#include "model/dictionary/DiWord.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "model/dictionary/SymbolDictionary.h"

#include <algorithm>
#include <string>

int Score::linesPerPage() const
{
    return currentBPrinterSettings().lines;
}

void Score::updateLineLayout(int mode)
{
    updateLineLayout(mode, linesPerPage());
}

void Score::updateLineLayout(int mode, int lines)
{
    buildLineLayout(mode, lines, false);
}

void Score::updateChangedLineLayout(int mode)
{
    buildLineLayout(mode, linesPerPage(), true);
}

// The steps feed each other: the music lines start where the header lines ended, and the page they
// end on tells how many page top parts are needed. Without a current layout nothing is done.
void Score::buildLineLayout(int mode, int lines, bool changesOnly)
{
    ScLayout* layout = CurrentScore::layout();
    if (!layout)
        return;
    ScLayout::Position position = layout->buildHeaderLines(*this, lines);
    position = changesOnly ? layout->rebuildMusicLines(*this, lines, position)
                           : layout->buildMusicLines(*this, lines, position);
    // The page top lines are made again when asked for, and after an edit
    // (its pages may have come or gone, and with them their page top lines).
    if (mode != -2 && !changesOnly)
        return;
    // Every document has at least its first page, even before it holds a line.
    fitPageTopParts(std::max(position.page, 0));
    // Has to follow fitPageTopParts, so that the lines are made from the parts now matching the
    // page count.
    layout->buildPageTopLines(*this);
}

// Makes the first page top part from scratch with number 1; each later one is a copy of the last
// part with its number raised by one.
void Score::appendPageTopPart()
{
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    auto& parts = m_header.getPageTopParts();
    const int page = static_cast<int>(parts.size());
    auto part = std::make_unique<ScPart>(PageTopMeasure, page);
    if (parts.empty()) {
        // A width of 32 cells gives 27 spaces; a width of 5 or less gives none.
        const int spaces = std::max(m_bprinterLayout.m_cells - 5, 0);
        for (int i = 0; i < spaces; ++i)
            part->createSymbol(dictionary.getEntry(eDSpace, 0, 0));
        part->createSymbol(dictionary.getEntry(eDNumberMode, 0, 0));
        part->createSymbol(dictionary.getEntry(eDNumber, 0, 1));
        part->createSymbol(dictionary.getEntry(eDChangeLine, 0, 0));
        parts.push_back(std::move(part));
        return;
    }
    const auto& previous = parts.back()->getSymbols();
    int number = 0;
    int weight = 1;
    int numberSign = -1;
    // Reads the number from its last digit backwards until the number sign. For digits 1 and 2,
    // the 2 adds 2 and the 1 adds 10, giving 12. Symbols that are neither digit nor number sign
    // are passed over.
    for (int i = static_cast<int>(previous.size()) - 1; i >= 0; --i) {
        const Symbol& s = *previous[static_cast<std::size_t>(i)];
        if (s.kind() == eDNumber) {
            number += s.column() * weight;
            weight *= 10;
        } else if (s.kind() == eDNumberMode) {
            numberSign = i;
            break;
        }
    }
    // Without a number sign there is nothing to count up, so the part is repeated symbol for
    // symbol.
    if (numberSign < 0) {
        for (const auto& s : previous)
            part->createSymbol(s->m_word);
    } else {
        // All up to and including the number sign is kept; whatever followed it is replaced by the
        // new digits and a line change. After 9 come the two digits 1 and 0.
        for (int i = 0; i <= numberSign; ++i)
            part->createSymbol(previous[static_cast<std::size_t>(i)]->m_word);
        for (char digit : std::to_string(number + 1))
            part->createSymbol(dictionary.getEntry(eDNumber, 0, digit - '0'));
        part->createSymbol(dictionary.getEntry(eDChangeLine, 0, 0));
    }
    parts.push_back(std::move(part));
}

// Works from the last part towards the front, so erasing one does not shift those still to be
// visited.
void Score::removePageTopParts(int count)
{
    auto& parts = m_header.getPageTopParts();
    const int index = CurrentScore::layoutIndex();
    int handled = 0;
    for (int i = static_cast<int>(parts.size()) - 1; i >= 0 && handled < count; --i, ++handled) {
        ScPart& part = *parts[static_cast<std::size_t>(i)];
        // With a layout index above 1, a part having either of the two low mask bits is kept in
        // the list and only taken out of the layout. It counts as handled like an erased one.
        if (index > 1 && (part.getLayoutMask() & 0x3) != 0)
            part.setInLayout(false);
        else
            parts.erase(parts.begin() + i);
    }
}

void Score::fitPageTopParts(int lastPage)
{
    // Pages count from 0, so last page 0 still asks for one part.
    const int pages = lastPage + 1;
    if (getPageTopCount() > pages)
        removePageTopParts(getPageTopCount() - pages);
    // Parts are added singly because each takes its number from the one before it.
    while (getPageTopCount() < pages)
        appendPageTopPart();
}
