// The header restore and the template of a part assignment of lines.

#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "model/ModelStrings.h"
#include "model/ModelServices.h"

#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

#include <algorithm>
#include <utility>

namespace {

// Only a music line keeps its part number; for the other kinds the given part is ignored and the
// kind's fixed negative value is used.
int templatePartOf(int kind, int part)
{
    switch (kind) {
    case ViewLine::PageTopKind:
        return -2;
    case ViewLine::HeaderKind:
        return -1;
    case ViewLine::BlankKind:
        return -3;
    default:
        return part;
    }
}

} // namespace

// Refills everything in the template but its lines, which both callers handle themselves. The
// template must exist already.
void Score::resetTempLineHead()
{
    ScTempLineName& names = *m_tempLineNames;
    names.m_assignmentFlag = 0;
    names.m_blankLineWord = m_blankLines;
    // The value 2 does not survive this call: it becomes 0 in the score as well as in the
    // template. Other values are copied and stay as they are.
    if (m_blankLines == 2) {
        m_blankLines = 0;
        names.m_blankLineWord = 0;
    }
    names.m_partTypes.clear();
    for (const auto& type : m_partTypes)
        names.m_partTypes.push_back(copyPartType(*type));
}

namespace {

// Calls add(page, index in page, template part) for every line of the
// layout's pages firstPage..lastPage, in order.
template <class Add>
void forEachTemplateLine(const ViewLayout& layout, int firstPage, int lastPage, Add add)
{
    for (int page = firstPage; page <= lastPage; ++page) {
        // The layout's own list of the page's lines saves visiting each line.
        if (const auto kept = layout.getPageLineKinds(page); !kept.empty()) {
            for (const ViewLayout::PageLineKind& line : kept)
                add(page, line.index, templatePartOf(line.kind, line.part));
            continue;
        }
        // Used when the layout keeps no list for the page. A missing line is skipped without
        // closing the gap, so the index in page stays the layout's own.
        for (int i = 0; i < layout.getPageLineCount(page); ++i)
            if (const ViewLine* line = layout.getPageLine(page, i))
                add(page, i, templatePartOf(line->getKind(), line->getPartNumber()));
    }
}

} // namespace

void Score::rebuildTempLineNames()
{
    ScTempLineName& names = *m_tempLineNames;
    // Every relayout makes the template again: the line entries of the last
    // one are written over instead of being destroyed and made anew.
    ScTempLineName::LineVector lines = std::move(names.m_lines);
    // Also sets the assignment flag to 0, so a full rebuild ends an assignment.
    resetTempLineHead();
    std::size_t count = 0;
    // Overwrites the old entries while they last and appends after that; count is both the next
    // slot and the running line index.
    const auto add = [&](int page, int index, int part) {
        const int running = static_cast<int>(count);
        if (count < lines.size()) {
            ScTempLine& entry = lines[count];
            entry.m_page = page;
            entry.m_lineInPage = index;
            entry.m_lineIndex = running;
            entry.m_part = part;
        } else {
            lines.emplace_back(page, index, running, part);
        }
        ++count;
    };
    const ScoreView* view = getView();
    const ViewLayout* layout = view ? view->getPageLayout() : nullptr;
    if (layout)
        forEachTemplateLine(*layout, 0, layout->getPageCount() - 1, add);
    // Cuts off leftovers: with 50 old entries and 47 lines now, the last 3 go. Without a layout
    // the count is 0 and the list becomes empty.
    lines.resize(count);
    names.m_lines = std::move(lines);
    // Records what the entries were made from, which rewriteTempLinePages compares before it
    // trusts them.
    m_tempLinesSource = {layout, layout ? layout->getPageCount() : 0, count};
}

// Replaces only the entries of pages firstPage to lastPage, both included. An answer of false
// means nothing was changed and the caller has to rebuild the whole template.
bool Score::rewriteTempLinePages(const ViewLayout& from, int firstPage, int lastPage)
{
    const ScoreView* view = getView();
    ScTempLineName::LineVector& lines = m_tempLineNames->m_lines;
    // The other pages' entries are kept unread, so they must come from this same layout with the
    // same page count and line count, and no assignment may be running.
    if (!view || view->getPageLayout() != &from || m_tempLinesSource.layout != &from
        || m_tempLinesSource.pages != from.getPageCount() || m_tempLinesSource.lines != lines.size()
        || m_tempLineNames->m_assignmentFlag != 0 || firstPage < 0 || lastPage >= from.getPageCount())
        return false;
    resetTempLineHead();
    // An empty page range still refreshes the head above.
    if (firstPage > lastPage)
        return true;
    // The entries stand in page order: those of the pages rewritten give way
    // to the pages' lines now.
    const auto pageBefore = [](const ScTempLine& entry, int page) { return entry.m_page < page; };
    // With pages of 3, 4 and 5 lines and page 1 rewritten, begin is entry 3 and end is entry 7,
    // and the new entries are numbered from 3.
    const auto begin = std::lower_bound(lines.begin(), lines.end(), firstPage, pageBefore);
    const auto end = std::lower_bound(begin, lines.end(), lastPage + 1, pageBefore);
    ScTempLineName::LineVector made;
    int running = static_cast<int>(begin - lines.begin());
    forEachTemplateLine(from, firstPage, lastPage,
                        [&](int page, int index, int part) { made.emplace_back(page, index, running++, part); });
    // Positions are taken as numbers because erase and insert invalidate the iterators.
    const std::size_t at = static_cast<std::size_t>(begin - lines.begin());
    const std::size_t was = static_cast<std::size_t>(end - begin);
    // With an unchanged number of lines the later running indexes still hold, so overwriting is
    // enough.
    if (made.size() == was) {
        std::copy(made.begin(), made.end(), lines.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
        lines.erase(begin, end);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), made.begin(), made.end());
        // If page 1 grew from 4 to 5 lines in that case, the entries from 8 on have moved by one
        // and get their new index.
        for (std::size_t k = at + made.size(); k < lines.size(); ++k)
            lines[k].m_lineIndex = static_cast<int>(k);
    }
    m_tempLinesSource.lines = lines.size();
    return true;
}

int Score::syncTempLineNames()
{
    if (!m_tempLineNames)
        m_tempLineNames = std::make_unique<ScTempLineName>();
    // During an assignment the template is left alone as long as its number of lines equals the
    // layout's; only the count is compared. On a difference the user is told, and the rebuild
    // below clears the flag.
    if (m_tempLineNames->m_assignmentFlag) {
        const ScoreView* view = getView();
        const ViewLayout* layout = view ? view->getPageLayout() : nullptr;
        const int lineCount = layout ? layout->getLineCount() : 0;
        if (static_cast<int>(m_tempLineNames->m_lines.size()) == lineCount)
            return 1;
        platform::MsgBox::show(platform::StringTable::load(model_strings::kAssignmentCancelled));
    }
    rebuildTempLineNames();
    return 1;
}

// Tries the page range first and falls back to the full form when there is no template yet, an
// assignment is running or the range cannot be rewritten.
int Score::syncTempLineNames(const ViewLayout& from, int firstPage, int lastPage)
{
    if (m_tempLineNames && !m_tempLineNames->m_assignmentFlag && rewriteTempLinePages(from, firstPage, lastPage))
        return 1;
    return syncTempLineNames();
}

void Score::restoreHeader(const ScAllHeader& captured)
{
    m_header.restoreFrom(captured);
}

void Score::restoreTempLineNames(int flag, int blankLineWord, const ScTempLineName::PartTypeVector& partTypes,
                                 const ScTempLineName::LineVector& lines)
{
    // Lines put back from elsewhere were not made from the layout.
    if (&lines != &m_tempLineNames->m_lines)
        m_tempLinesSource = {};
    // Needs an existing template. Part types are cloned, so the caller keeps its own.
    m_tempLineNames->restore(flag, blankLineWord, partTypes, lines);
}
