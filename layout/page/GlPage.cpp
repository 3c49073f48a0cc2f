/*
 * Keeps a page's top line apart from its other lines and presents them to callers as one sequence.
 * Outside staff print the top line takes index 0 and shifts the others up by one; a page without a
 * layout behaves that way too. placeAll hands out rising numbers and y positions, and findLine and
 * lineAtY depend on that order, so they give useful answers only after it has run.
 */
#include "layout/page/GlPage.h"

#include "layout/page/GlLayout.h"

#include <algorithm>

GlPage::GlPage(int number, int linesPerPage) : m_number(number)
{
    // The top line needs no room in the vector: 25 lines per page reserve 24. The max keeps 0 from
    // turning into a huge unsigned size.
    m_lines.reserve(static_cast<std::size_t>(std::max(linesPerPage - 1, 0)));
}

GlPage::~GlPage() = default;

bool GlPage::isStaffPrint() const
{
    return m_layout && m_layout->isStaffPrintMode();
}

void GlPage::setTopLine(std::unique_ptr<GlLine> line)
{
    m_topLine = std::move(line);
    if (m_topLine)
        m_topLine->setPage(this);
}

GlLine* GlPage::appendLine(std::unique_ptr<GlLine> line)
{
    GlLine* added = line.get();
    added->setPage(this);
    m_lines.push_back(std::move(line));
    // A line appended before setLayout is not counted.
    if (m_layout)
        m_layout->countLineKind(added->getKind(), 1);
    return added;
}

int GlPage::getLineCount() const
{
    // The top line is counted even while none is set; getLine(0) then answers null.
    const int count = static_cast<int>(m_lines.size());
    return isStaffPrint() ? count : count + 1;
}

GlLine* GlPage::getLine(int index) const
{
    if (isStaffPrint())
        return m_lines.at(static_cast<std::size_t>(index)).get();
    if (index == 0)
        return m_topLine.get();
    if (index < 0 || index > static_cast<int>(m_lines.size()))
        return nullptr;
    return m_lines[static_cast<std::size_t>(index - 1)].get();
}

GlLine* GlPage::getLastLine() const
{
    if (m_lines.empty())
        return isStaffPrint() ? nullptr : m_topLine.get();
    return m_lines.back().get();
}

int GlPage::getIndexOf(const GlLine& line, int outputOnly) const
{
    if (isStaffPrint()) {
        for (std::size_t k = 0; k < m_lines.size(); ++k)
            if (m_lines[k].get() == &line)
                return static_cast<int>(k);
        return kNotOnPage;
    }
    if (&line == m_topLine.get())
        return outputOnly && !line.isOutput() ? kNotOnPage : 0;
    // Counts the output lines up to and including the one sought, the top line left out. For lines
    // that are output, not output, output, the third answers 2 and the second kNotOnPage.
    int outputCount = 0;
    for (std::size_t k = 0; k < m_lines.size(); ++k) {
        const bool output = outputOnly && m_lines[k]->isOutput();
        if (output)
            ++outputCount;
        if (m_lines[k].get() != &line)
            continue;
        if (!outputOnly)
            return static_cast<int>(k) + 1;
        return output ? outputCount : kNotOnPage;
    }
    return kNotOnPage;
}

GlPage* GlPage::nextPage() const
{
    return m_layout ? m_layout->getPage(m_number + 1) : nullptr;
}

GlPage* GlPage::prevPage() const
{
    return m_layout && m_number > 0 ? m_layout->getPage(m_number - 1) : nullptr;
}

GlLine* GlPage::findLine(int number) const
{
    const GlLine* last = getLastLine();
    // Numbers rise down the page, so one above the last line's cannot be here.
    if (!last || number > last->getNumber())
        return nullptr;
    if (!isStaffPrint() && m_topLine && m_topLine->getNumber() == number)
        return m_topLine.get();
    for (const auto& line : m_lines)
        if (line->getNumber() == number)
            return line.get();
    return nullptr;
}

GlLine* GlPage::lineAtY(int y) const
{
    const GlLine* last = getLastLine();
    if (!last || y >= last->bottom())
        return nullptr;
    if (!isStaffPrint() && m_topLine && y < m_topLine->bottom())
        return m_topLine.get();
    // The bottom is exclusive: a line at y 100 with height 20 takes y up to 119, and 120 goes to
    // the next. A y above the page answers its first line.
    for (const auto& line : m_lines)
        if (y < line->bottom())
            return line.get();
    return nullptr;
}

void GlPage::placeAll(int& number, int& y, bool showStaff, bool showAbbreviations)
{
    auto place = [&](GlLine& line) {
        // The number is set before the line is placed, and the y it answers is where the next line
        // starts. Starting from number 7, a top line and two others leave number at 10.
        line.setNumber(number++);
        y = line.place(y, showStaff, showAbbreviations);
    };
    if (!isStaffPrint() && m_topLine)
        place(*m_topLine);
    for (const auto& line : m_lines)
        place(*line);
}
