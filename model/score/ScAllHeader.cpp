/*
 * Keeps the two lists of part-measures that stand outside the measures, and copies, compares,
 * searches and refills them. Both lists own their entries, and copying is deep, so a clone shares
 * no part-measure with its source. The functions dereference entries without a test, so neither
 * list may hold a null. An entry's position is its line or page number, which is why reading a
 * file renumbers each line as it is placed.
 */
#include "model/score/ScAllHeader.h"

#include "model/files/CFileBase.h"
#include "model/ModelServices.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"

namespace {

ScAllHeader::PartVector copyParts(const ScAllHeader::PartVector& parts)
{
    ScAllHeader::PartVector copies;
    copies.reserve(parts.size());
    for (const auto& part : parts)
        copies.push_back(part->copy());
    return copies;
}

bool equalParts(const ScAllHeader::PartVector& a, const ScAllHeader::PartVector& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!a[i]->equals(*b[i]))
            return false;
    return true;
}

} // namespace

ScAllHeader::ScAllHeader(const ScAllHeader& other)
    : UndoObj(other)
    , m_headerParts(copyParts(other.m_headerParts))
    , m_pageTopParts(copyParts(other.m_pageTopParts))
{
}

std::unique_ptr<UndoObj> ScAllHeader::clone() const
{
    return copy();
}

// The copies of a list are complete before its old entries are destroyed. Pointers to the old
// part-measures dangle afterwards.
void ScAllHeader::restoreFrom(const ScAllHeader& other)
{
    m_headerParts = copyParts(other.m_headerParts);
    m_pageTopParts = copyParts(other.m_pageTopParts);
}

bool ScAllHeader::hasUntranslatedLines() const
{
    for (const auto& part : m_headerParts) {
        if (part->isChanged())
            return true;
        for (const auto& symbol : part->getSymbols()) {
            if (symbol->m_translate == 0)
                return true;
            const int cells = static_cast<int>(symbol->braille().size());
            // Bit i of the mask stands for cell i, and only the first 16 cells are tested. With
            // three cells and a mask of binary 011, cell 2 has no bit and the line counts as
            // untranslated.
            for (int i = 0; i < cells && i < 16; ++i)
                if ((symbol->m_output_mask & (1u << i)) == 0)
                    return true;
        }
    }
    return false;
}

int ScAllHeader::countType8Lines() const
{
    int count = 0;
    for (const auto& part : m_headerParts)
        if (part->getHeaderType() && *part->getHeaderType() == 8)
            ++count;
    return count;
}

void ScAllHeader::findTempo(int& noteValue, int& dots, int& bpm, int& secondBpm) const
{
    for (const auto& part : m_headerParts)
        for (const auto& symbol : part->getSymbols())
            if (symbol->kind() == eDTempoNote && part->getMetronome(symbol.get(), noteValue, dots, bpm, secondBpm))
                return;
    // Reached only when no tempo note gave a valid mark; sets all four results whatever a failed
    // attempt left in them.
    noteValue = -1;
    dots = 0;
    bpm = 0;
    secondBpm = 0;
}

bool ScAllHeader::equals(const ScAllHeader& other) const
{
    return equalParts(m_headerParts, other.m_headerParts) && equalParts(m_pageTopParts, other.m_pageTopParts);
}

void ScAllHeader::readBrailleLines(CFileBase& file)
{
    file.readHeaderRecord();
    m_pageTopParts.clear();
    m_headerParts.clear();

    PartVector lines;
    for (;;) {
        if (FileProgress* progress = file.progress())
            progress->step();
        // The part number 0 is provisional; the final measure and number are set once the line's
        // place is known.
        auto part = std::make_unique<ScPart>(Score::HeaderMeasure, 0);
        // The last part of every read, made at the end of the file, holds only a line change.
        if (!part->readBrailleLine(file)) {
            // The closing part is kept too, so there is at least one line and therefore at least
            // one page top line.
            lines.push_back(std::move(part));
            break;
        }
        // The empty lines counted by the read come before the line itself, so they are added
        // first.
        for (int i = 0; i < file.emptyLineCount(); ++i) {
            auto empty = std::make_unique<ScPart>(Score::HeaderMeasure, 0);
            empty->fillBrailleLine({}, 0);
            lines.push_back(std::move(empty));
        }
        lines.push_back(std::move(part));
    }

    const auto perPage = static_cast<std::size_t>(file.pageLength());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const bool topLine = k % perPage == 0;
        PartVector& target = topLine ? m_pageTopParts : m_headerParts;
        // The size of the target before the push is the index the line will get.
        lines[k]->renumber(topLine ? Score::PageTopMeasure : Score::HeaderMeasure, static_cast<int>(target.size()));
        target.push_back(std::move(lines[k]));
    }
}
