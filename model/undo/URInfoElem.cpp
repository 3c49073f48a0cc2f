/*
 * Holds recorded copies of score pieces and writes them back for undo and redo. A piece takes its
 * copy when it is built; captureInverse builds a fresh piece of the same kind from the present
 * state, so it has to run before restore overwrites that state. The pieces do not know of each
 * other: the step that owns them decides their order. Only part-measures compare the two measure
 * counts, to follow measures that the edit added or removed.
 */
#include "model/undo/URInfoElem.h"

#include "model/score/CurrentScore.h"

#include <utility>

// ---- part-measures of one part ----

URIEPart::URIEPart(const Score& score, int firstMeasure, int part, int count)
    : m_measureCount(score.getMeasureCount())
    , m_firstMeasure(firstMeasure)
    , m_part(part)
{
    // Negative numbers name a header or page top line and form no range: from -2 a second round
    // would land on -1, the header.
    if (firstMeasure < 0)
        count = 1;
    // Part-measures the score does not have are skipped, so fewer than count may be held, even
    // none.
    for (int i = 0; i < count; ++i)
        if (const ScPart* p = score.getPart(firstMeasure + i, part))
            m_parts.push_back(p->copy());
}

std::unique_ptr<URInfoElem> URIEPart::captureInverse(Score& score, int captureCount, int countNow) const
{
    const int held = static_cast<int>(m_parts.size());
    // The inverse must also cover what the edit added or removed. Three part-measures held from a
    // score of 10 measures that now has 12 give 3 + 12 - 10 = 5; with 8 measures left they give 1.
    int count = captureCount == countNow ? held : held + countNow - captureCount;
    // At least as many measures went as are held, so the held ones still inside the score are
    // counted instead. The break relies on m_parts being in ascending measure order. With 7
    // measures left, holding 5 and 6 gives 2, while holding 8 and 9 gives nothing to capture.
    if (count < 1) {
        count = 0;
        for (const auto& part : m_parts) {
            if (part->getMeasureIndex() >= countNow)
                break;
            ++count;
        }
        if (count == 0)
            return nullptr;
    }
    return std::make_unique<URIEPart>(score, m_firstMeasure, m_part, count);
}

// With fewer measures now than at the capture, the missing ones are created first so that the
// copies have a place; with more, the surplus is removed once the copies are in.
void URIEPart::restore(Score& score, int captureCount, int countNow) const
{
    if (m_parts.empty())
        return;
    const int firstMeasure = m_parts.front()->getMeasureIndex();
    if (captureCount > countNow) {
        if (firstMeasure == Score::PageTopMeasure)
            return;
        if (firstMeasure == Score::HeaderMeasure) {
            // The held header lines go back to their own places, so that the
            // order of the header lines stays as it was recorded.
            auto& headers = score.getHeader().getHeaderParts();
            // The line now at the recorded index leaves first, so the copy takes its place instead
            // of standing beside it.
            const int index = m_parts.front()->getPartIndex();
            if (index < static_cast<int>(headers.size()))
                headers.erase(headers.begin() + index);
            for (const auto& part : m_parts) {
                // A recorded index beyond the present list is cut to its end: index 4 with two
                // lines left inserts at 2.
                const auto at = std::min<std::size_t>(static_cast<std::size_t>(part->getPartIndex()), headers.size());
                headers.insert(headers.begin() + static_cast<std::ptrdiff_t>(at), part->copy());
            }
            return;
        }
        // The measures removed since the capture come back; when none is
        // left the first is made anew rather than copied from a last one.
        score.getPartCreating(captureCount - 1, m_part);
    }
    // Copies go in, so the step keeps its own part-measures for the next time it is applied.
    for (const auto& part : m_parts)
        score.replacePart(part->copy());
    // The surplus lies right behind the last held part-measure: recorded at 10 measures, now 12,
    // last held 6, two are removed from 7 on. Without the test of firstMeasure a header line at -1
    // would start the removal at measure 0.
    if (captureCount < countNow && firstMeasure >= 0)
        score.removePartMeasures(m_parts.back()->getMeasureIndex() + 1, m_part, countNow - captureCount);
}

// ---- one measure ----

std::unique_ptr<URInfoElem> URIEMeasure::captureInverse(Score& score, int, int countNow) const
{
    const int index = m_measure->getIndex();
    if (index >= countNow)
        return nullptr;
    return std::make_unique<URIEMeasure>(score.getMeasure(index));
}

void URIEMeasure::restore(Score& score, int, int) const
{
    // This piece only replaces: a measure that is no longer in the score is left out, not created
    // again.
    if (m_measure->getIndex() < score.getMeasureCount())
        score.replaceMeasure(m_measure->copy());
}

// ---- header and page top lines ----

std::unique_ptr<URInfoElem> URIEAllHeader::captureInverse(Score& score, int, int) const
{
    return std::make_unique<URIEAllHeader>(score.getHeader());
}

void URIEAllHeader::restore(Score& score, int, int) const
{
    score.restoreHeader(*m_header);
}

// ---- a line layout ----

URIELayout::URIELayout(int target, const ScLayout& layout, int layoutIndex)
    : m_target(target)
    , m_settings(layout.settings())
    , m_layout(target == layoutIndex ? nullptr : std::make_unique<ScLayout>(layout))
    , m_layoutIndex(layoutIndex)
{
}

// The roles swap: the layout current now becomes the inverse's target, and this piece's target
// becomes the one to make current. A piece with target 1 and current 0, captured while layout 1 is
// current, gives an inverse with 1 for both, which keeps the settings alone.
std::unique_ptr<URInfoElem> URIELayout::captureInverse(Score&, int, int) const
{
    const ScLayout* current = CurrentScore::layout();
    if (!current)
        return nullptr;
    return std::make_unique<URIELayout>(CurrentScore::layoutIndex(), *current, m_target);
}

void URIELayout::restore(Score& score, int, int) const
{
    // m_layout is null exactly when target and layoutIndex were equal, so in the other branch
    // m_layoutIndex stands for both.
    if (m_layout)
        score.selectLayout(m_target, *m_layout, m_layoutIndex);
    else
        score.selectLayout(m_layoutIndex, m_settings);
}

// ---- a part type ----

std::unique_ptr<URInfoElem> URIEPartType::captureInverse(Score& score, int, int) const
{
    const ScPartType* type = score.getPartType(m_part);
    if (!type)
        return nullptr;
    return std::make_unique<URIEPartType>(m_part, *type);
}

void URIEPartType::restore(Score& score, int, int) const
{
    // The part may have gone since the recording. Growing to m_part + 1 gives it a slot, and the
    // unchecked dereference below depends on that: part 3 in a score of two parts grows it to
    // four.
    if (m_part >= score.getPartCount())
        score.growPartTypes(m_part + 1);
    score.getPartType(m_part)->assign(*m_type);
}

// ---- the embosser layout ----

std::unique_ptr<URInfoElem> URIEBPLayout::captureInverse(Score& score, int, int) const
{
    return std::make_unique<URIEBPLayout>(score.getBPrinterLayout());
}

void URIEBPLayout::restore(Score& score, int, int) const
{
    score.setBPrinterLayout(*m_layout);
}

// ---- the template line names ----

namespace {

// The names as kept by a step: without their lines when they follow the layout.
std::unique_ptr<ScTempLineName> namesToKeep(const ScTempLineName& names, URIETempLineName::Lines lines)
{
    if (lines == URIETempLineName::Lines::Kept)
        return names.copy();
    auto kept = std::make_unique<ScTempLineName>();
    kept->restore(names.m_assignmentFlag, names.m_blankLineWord, names.m_partTypes, {});
    return kept;
}

// A nonzero assignment flag overrides the caller's wish, so FollowLayout is honoured only while
// the flag is 0.
URIETempLineName::Lines linesToKeep(const ScTempLineName& names, URIETempLineName::Lines asked)
{
    return names.m_assignmentFlag != 0 ? URIETempLineName::Lines::Kept : asked;
}

} // namespace

// m_names is built from the member m_lines, not from the argument, so m_lines must stay declared
// before m_names in the class.
URIETempLineName::URIETempLineName(const ScTempLineName& names, Lines lines)
    : m_lines(linesToKeep(names, lines))
    , m_names(namesToKeep(names, m_lines))
{
}

std::unique_ptr<URInfoElem> URIETempLineName::captureInverse(Score& score, int, int) const
{
    // Asks for the same treatment of the lines as this piece has, but a flag set by now can still
    // turn FollowLayout into Kept.
    return std::make_unique<URIETempLineName>(std::as_const(score).getTempLineNames(), m_lines);
}

void URIETempLineName::restore(Score& score, int, int) const
{
    // Without kept lines the score's present ones are passed back, so the empty list held here
    // does not replace them.
    const ScTempLineName::LineVector& lines =
        keepsLines() ? m_names->m_lines : std::as_const(score).getTempLineNames().m_lines;
    score.restoreTempLineNames(m_names->m_assignmentFlag, m_names->m_blankLineWord, m_names->m_partTypes, lines);
}

// ---- the whole score ----

std::unique_ptr<URInfoElem> URIEScore::captureInverse(Score& score, int, int) const
{
    return std::make_unique<URIEScore>(score);
}

void URIEScore::restore(Score& score, int, int) const
{
    score.restoreContents(m_contents);
}
