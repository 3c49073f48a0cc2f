// The header restore and the template of a part assignment of lines.

#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "model/ModelStrings.h"
#include "model/ModelServices.h"

#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

namespace {

int templatePartOf(const ViewLine& line)
{
    switch (line.getKind()) {
    case ViewLine::PageTopKind:
        return -2;
    case ViewLine::HeaderKind:
        return -1;
    case ViewLine::BlankKind:
        return -3;
    default:
        return line.getPartNumber();
    }
}

} // namespace

void Score::rebuildTempLineNames()
{
    ScTempLineName& names = *m_tempLineNames;
    // Every edit makes the template again: the line entries of the last one
    // are filled in again instead of being freed and made anew.
    ScTempLineName::LineVector spare = std::move(names.m_lines);
    names.clear();
    spare.clear();
    names.m_lines = std::move(spare);
    names.m_blankLineWord = m_blankLines;
    if (m_blankLines == 2) {
        m_blankLines = 0;
        names.m_blankLineWord = 0;
    }
    for (const auto& type : m_partTypes)
        names.m_partTypes.push_back(copyPartType(*type));
    const ScoreView* view = getView();
    const ViewLayout* layout = view ? view->getPageLayout() : nullptr;
    int running = 0;
    if (layout)
        for (int page = 0; page < layout->getPageCount(); ++page)
            for (int i = 0; i < layout->getPageLineCount(page); ++i)
                if (const ViewLine* line = layout->getPageLine(page, i))
                    names.m_lines.emplace_back(page, i, running++, templatePartOf(*line));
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
