// The header restore and the template of a part assignment of lines.

#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "model/ModelStrings.h"
#include "model/ModelServices.h"

#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

namespace {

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

void Score::rebuildTempLineNames()
{
    ScTempLineName& names = *m_tempLineNames;
    // Every relayout makes the template again: the line entries of the last
    // one are written over instead of being destroyed and made anew.
    ScTempLineName::LineVector lines = std::move(names.m_lines);
    names.clear();
    names.m_blankLineWord = m_blankLines;
    if (m_blankLines == 2) {
        m_blankLines = 0;
        names.m_blankLineWord = 0;
    }
    for (const auto& type : m_partTypes)
        names.m_partTypes.push_back(copyPartType(*type));
    std::size_t count = 0;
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
    if (const ViewLayout* layout = view ? view->getPageLayout() : nullptr)
        for (int page = 0; page < layout->getPageCount(); ++page) {
            // The layout's own list of the page's lines saves visiting each line.
            if (const auto kept = layout->getPageLineKinds(page); !kept.empty()) {
                for (const ViewLayout::PageLineKind& line : kept)
                    add(page, line.index, templatePartOf(line.kind, line.part));
                continue;
            }
            for (int i = 0; i < layout->getPageLineCount(page); ++i)
                if (const ViewLine* line = layout->getPageLine(page, i))
                    add(page, i, templatePartOf(line->getKind(), line->getPartNumber()));
        }
    lines.resize(count);
    names.m_lines = std::move(lines);
}

int Score::syncTempLineNames()
{
    if (!m_tempLineNames)
        m_tempLineNames = std::make_unique<ScTempLineName>();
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

void Score::restoreHeader(const ScAllHeader& captured)
{
    m_header.restoreFrom(captured);
}

void Score::restoreTempLineNames(int flag, int blankLineWord, const ScTempLineName::PartTypeVector& partTypes,
                                 const ScTempLineName::LineVector& lines)
{
    m_tempLineNames->restore(flag, blankLineWord, partTypes, lines);
}
