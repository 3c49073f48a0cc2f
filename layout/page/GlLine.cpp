/*
 * A line of the page layout takes its symbols from the score, gets its vertical place on the page,
 * and draws itself as braille, staff marks, label and rules. build either fills the line at once
 * or lets a header or top line wait, keeping only its score line until placeWaiting fills it. For
 * a music line the fill also feeds the layout's mark grid, measure by measure. place then sets the
 * heights that the drawing methods read, so it has to come before draw. The line reaches its
 * layout through its page, and the symbols through the current score.
 */
#include "layout/page/GlLine.h"

#include "layout/LayoutRoomServices.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlPage.h"
#include "layout/page/StaffMarkGrid.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/lines/ScLayoutLine.h"
#include "model/lines/ScTempLineName.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "platform/strings/StringTable.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// A list taken from where it is kept and put back when done; one taken while
// it is out (a fill within a fill) starts empty, and the first one taken is
// what stays kept.
struct BorrowedList {
    // Emptying the kept list while it is out means that a nested fill cannot overwrite the symbols
    // the outer fill is still walking.
    explicit BorrowedList(std::vector<Symbol*>& kept) : home(kept), list(std::exchange(kept, {})) {}
    ~BorrowedList() { home = std::move(list); }
    BorrowedList(const BorrowedList&) = delete;
    BorrowedList& operator=(const BorrowedList&) = delete;

    std::vector<Symbol*>& home;
    std::vector<Symbol*> list;
};

bool isBarLine(int kind)
{
    return kind == eDBarLine || kind == eDEndLine;
}

// Taken from the dictionary's entry for a space; the constant stands in when that entry is missing
// or has no braille.
char blankCellChar()
{
    const DiWord* blank = SymbolDictionary::instance().getEntry(eDSpace, 0, 0);
    return blank && !blank->braille.empty() ? blank->braille[0] : kBlankCellChar;
}

// The pattern must hold exactly one integer conversion. Text beyond 31 characters is cut off, as
// the buffer also needs room for the closing zero.
std::string format(const char* pattern, int value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

} // namespace

GlLine::GlLine(int kind) : m_kind(kind)
{
}

GlLine::~GlLine() = default;

GlLayout* GlLine::layout() const
{
    return m_page ? m_page->getLayout() : nullptr;
}

// Without a page the answer is 0, the same as for a page numbered 0.
int GlLine::getPageIndex() const
{
    return m_page ? m_page->getNumber() : 0;
}

int GlLine::getIndexInPage() const
{
    return m_page ? m_page->getIndexOf(*this, 0) : GlPage::kNotOnPage;
}

// Returns 1 when the line was filled or left waiting, and 0 when it has no layout or no symbols.
// On 0 the number is already set but the part keeps its old value.
int GlLine::build(Score& score, const ScLayoutLine& layoutLine, int /*flag*/)
{
    m_number = layoutLine.getLineNumber();
    m_waiting.reset();
    GlLayout* root = layout();
    if (root && mayWait(*root, score, layoutLine)) {
        // Symbols from an earlier build are dropped, so a waiting line does not show old content.
        m_symbols.truncate(0);
        m_waiting = Waiting{layoutLine, &score};
        m_part = layoutLine.getPartNumber();
        return 1;
    }
    if (!root || !fillSymbols(*root, layoutLine, 0, 0, 0))
        return 0;
    m_part = layoutLine.getPartNumber();
    return 1;
}

// Waiting is allowed just for header and top lines outside staff print, with no converter on the
// score, and only when the cells are held by a part marked as changed. Music lines are filled at
// once, and with them the mark grid.
bool GlLine::mayWait(const GlLayout& layout, const Score& score, const ScLayoutLine& layoutLine) const
{
    if ((m_kind != kHeaderLine && m_kind != kTopLine) || layout.isStaffPrintMode() || score.getConverter())
        return false;
    int cells = 0;
    const ScPart* part = layoutLine.findHeldCells(score, cells);
    return part && part->isChanged();
}

void GlLine::placeWaiting() const
{
    if (!m_waiting)
        return;
    // Placing changes nothing a reader can see, as no reader sees the line
    // before; lines are never made const.
    auto& line = const_cast<GlLine&>(*this);
    // The waiting data is moved into a local first, because fillSymbols clears m_waiting and would
    // otherwise destroy the score line it is reading. Clearing it before the fill also makes a
    // nested call return at once.
    const Waiting waiting = std::move(*line.m_waiting);
    line.m_waiting.reset();
    // A line of a layout whose score is no longer the current one stays
    // empty: its ids would name another score's symbols.
    GlLayout* root = layout();
    if (root && CurrentScore::score() == waiting.score)
        line.fillSymbols(*root, waiting.line, 0, 0, 0);
}

// True means only that the id may be here: a line that is not waiting says yes to any id, and the
// caller then has to look. For a waiting line with serials 4 to 9, both ends count, so 9 may be
// held and 10 is not.
bool GlLine::mayHold(const SymbolID& id) const
{
    if (!m_waiting)
        return true;
    // A line held as cells lies within one part-measure, its serials in a row.
    const SymbolID& first = m_waiting->line.getFirstId();
    const SymbolID& last = m_waiting->line.getLastId();
    return id.m_measure == first.m_measure && id.m_part == first.m_part && first.m_serial <= id.m_serial
        && id.m_serial <= last.m_serial;
}

// Refills the symbols but leaves the line's number and part as they were, unlike build.
int GlLine::rebuild(Score& /*score*/, const ScLayoutLine& layoutLine, int /*measure*/)
{
    GlLayout* root = layout();
    return root ? fillSymbols(*root, layoutLine, 0, 0, 0) : 0;
}

// The number serves as the part as well. Without a ScPart the symbols stay untouched and the
// result is still 1.
int GlLine::buildHeader(GlLayout& layout, int number, const ScPart* part)
{
    m_number = number;
    m_part = number;
    return part ? appendSymbols(layout, *part, 0) : 1;
}

// from counts both the symbols kept in the line and the part's symbols passed over, so the two
// must run in step up to that point.
int GlLine::appendSymbols(GlLayout& layout, const ScPart& part, int from)
{
    symbols().truncate(from);
    const bool staffPrintHeader = layout.isStaffPrintMode() && m_kind == kHeaderLine;
    const auto& symbols = part.getSymbols();
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < symbols.size(); ++i) {
        Symbol& symbol = *symbols[i];
        // Staff-print headers leave out key and time signatures.
        if (staffPrintHeader && (symbol.kind() == eDKey || symbol.kind() == eDTime))
            continue;
        const Symbol* consumed = nullptr;
        GlSymbol::attach(layout, *this, symbol, consumed);
        // attach may report a later symbol that it has used up along with this one. The loop goes
        // on after it: if symbol 3 consumed symbol 5, the next one attached is 6, and 4 is passed
        // over too.
        if (consumed)
            for (std::size_t k = i + 1; k < symbols.size(); ++k)
                if (symbols[k].get() == consumed) {
                    i = k;
                    break;
                }
    }
    return 1;
}

// Attaches the fetched symbols from index from on, then, for a music line, brings the staff marks
// of its measures up to date. A nonzero keep leaves the symbols already in the line. It returns 0
// without a current score or without fetched symbols, and by then the old ones have been cut back
// already.
int GlLine::fillSymbols(GlLayout& layout, const ScLayoutLine& layoutLine, int from, int /*partLimit*/, int keep)
{
    // Filled from the front, a waiting line is placed by this fill.
    if (from <= 0 && !keep)
        m_waiting.reset();
    if (!keep)
        symbols().truncate(from);
    Score* score = CurrentScore::score();
    if (!score)
        return 0;
    BorrowedList borrowed(layout.lineSymbolBuffer());
    std::vector<Symbol*>& fetched = borrowed.list;
    layoutLine.getSymbols(*score, fetched);
    if (fetched.empty())
        return 0;
    const std::size_t start = static_cast<std::size_t>(std::max(from, 0));
    if (start < fetched.size())
        symbols().reserve(fetched.size() - start);

    for (std::size_t i = start; i < fetched.size(); ++i) {
        const Symbol* consumed = nullptr;
        GlSymbol::attach(layout, *this, *fetched[i], consumed);
        if (consumed)
            for (std::size_t k = i + 1; k < fetched.size(); ++k)
                if (fetched[k] == consumed) {
                    i = k;
                    break;
                }
    }

    // Only music lines have bars and staff marks.
    if (m_kind != kMusicLine)
        return 1;
    StaffMarkGrid& grid = layout.markGrid();
    // The measures of the line's first and last bar lines.
    int first = -1;
    int last = -1;
    bool barLineMet = false;
    // This pass needs the placed symbols, so it runs after the attaching loop. It hands bar
    // symbols to the grid and notes the measures of the first and last bar lines, which bound the
    // work below.
    for (std::size_t i = start; i < fetched.size(); ++i) {
        Symbol& symbol = *fetched[i];
        GlSymbol* placed = placedSymbol(symbol);
        if (!placed)
            continue;
        if (placed->takesStaffMarks())
            grid.addBarSymbol(layout, *this, *placed, symbol);
        if (isBarLine(symbol.kind())) {
            last = symbol.getMeasureNo();
            if (!barLineMet)
                first = last;
            barLineMet = true;
        }
    }
    // Without a bar line there is no finished range of measures, so no builder is touched.
    if (!barLineMet)
        return 1;
    // Relies on each line of kind kMusicLine being a GlL_Music; the cast itself does not check.
    const auto& music = static_cast<const GlL_Music&>(*this);
    const int part = layoutLine.getPartNumber();

    // The last measure is taken in when it has content and the bar line closes the one before it.
    // With 10 measures and a last bar line in measure 8, 8 + 2 = 10 and last becomes 9.
    if (last + 2 == score->getMeasureCount() && score->lastMeasureHasContent())
        last = score->getMeasureCount() - 1;
    // Unfinished measures before the first bar line belong to it.
    if (const ScPart* firstPart = score->getPart(first, part); firstPart && firstPart->isProvisionalMeasure()) {
        // Goes back to just after the nearest earlier bar line, but not before the line's first
        // measure. With first at 7, the line starting at measure 3 and a bar line in 5, begin is 6
        // and measures 6 and 7 are handled together.
        int begin = music.firstMeasure();
        for (int m = first - 1; m >= music.firstMeasure(); --m)
            if (const ScPart* p = score->getPart(m, part); p && p->hasBarLine()) {
                begin = m + 1;
                break;
            }
        // The minimum keeps the range from shrinking should begin lie after first.
        first = std::min(first, begin);
    }

    // Cleared in a pass of its own, so that no measure is filled while a later one in the range
    // still holds its old last notes.
    for (int m = first; m <= last; ++m)
        if (StaffMarkBuilder* builder = grid.builderAt(m, part))
            builder->clearLastNotes();
    for (int m = first; m <= last; ++m) {
        StaffMarkBuilder* builder = grid.builderAt(m, part);
        if (!builder)
            continue;
        builder->setRunningTotal(0);
        const ScPart* partMeasure = score->getPart(m, part);
        // The symbols of a changed part-measure are not walked, yet its builder still has its
        // total reset and afterMeasure run.
        if (partMeasure && !partMeasure->isChanged()) {
            for (const auto& symbol : partMeasure->getSymbols()) {
                const int kind = symbol->kind();
                if (kind == eDChangeLine || kind == eDChangeBlock)
                    continue;
                GlSymbol* placed = placedSymbol(*symbol);
                // The placed symbol must carry the same id as the score symbol; a stale or
                // different one adds no marks.
                if (!placed || !(placed->getId() == symbol->m_id) || !placed->takesStaffMarks())
                    continue;
                // A symbol of the measure may stand on an earlier line.
                if (GlLine& line = *placed->getLine(); line.getKind() == kMusicLine)
                    grid.addMarkSymbol(layout, line, *placed, *symbol);
            }
        }
        // Must follow the measure's last mark symbol, as it closes what was added since the total
        // was set to 0.
        builder->afterMeasure();
    }
    return 1;
}

// Sets the line's place and returns the y at which the next line starts. With y 100, a staff part
// of 60, a braille height of 20 and a gap of 5, the braille is at 160 and the result is 185;
// abbreviations taking 13 make it 198.
int GlLine::place(int y, bool showStaff, bool showAbbreviations)
{
    const LayoutMetrics& m = metrics();
    GlLayout* root = layout();
    if (root && root->isStaffPrintMode()) {
        const int above = root->staffPrintSpaceAbove();
        // In staff print the line's y lies halfway down its space: with y 100 and 40 above, m_y is
        // 120 and the next line starts at 140.
        m_y = y + above / 2;
        m_height = above;
        m_brailleY = m_y;
        return y + m_height;
    }
    const int staffPart = m.gapAboveStaffArea + m.staffArea;
    m_y = y;
    m_brailleY = showStaff ? y + staffPart : y;
    m_height = m.brailleFontHeight + m.gapBelowBraille + (showStaff ? staffPart : 0)
             + (showAbbreviations ? m.gapAbovePlainAbbreviation + m.smallFontHeight : 0);
    return y + m_height;
}

// Judged by the lowest output bit of the last symbol alone. An empty line counts as output; a last
// symbol that no longer finds its score symbol makes the line not output.
int GlLine::isOutput() const
{
    const GlSymbol* last = symbols().last();
    if (!last)
        return 1;
    const Symbol* symbol = last->findSymbol();
    return symbol && (symbol->m_output_mask & 1U) ? 1 : 0;
}

int GlLine::setOutput(int flag)
{
    for (const auto& placed : symbols().symbols()) {
        Symbol* symbol = placed->findSymbol();
        if (!symbol)
            continue;
        // One bit stands for each braille cell, from the lowest up: 3 cells give 0b111. The limit
        // of 16 matches the width of the mask, and 16 cells give 0xFFFF.
        const int cells = std::min(placed->brailleLength(), 16);
        const auto bits = static_cast<std::uint16_t>((1U << cells) - 1U);
        if (flag)
            symbol->m_output_mask |= bits;
        else
            symbol->m_output_mask &= static_cast<std::uint16_t>(~bits);
    }
    // Counts the placed symbols, including those passed over above for having no score symbol.
    return symbols().getCount();
}

std::string GlLine::dump() const
{
    std::string text;
    for (const auto& placed : symbols().symbols()) {
        const SymbolID& id = placed->getId();
        text += "m_line=" + std::to_string(m_number) + " m_id=" + std::to_string(id.m_measure) + ","
              + std::to_string(id.m_part) + "," + std::to_string(id.m_serial)
              + " m_friend=" + (placed->getFriend() ? "1" : "0") + "\n";
    }
    return text;
}

// The end column is exclusive: a symbol starting at 4 with 3 cells answers for columns 4 to 6. A
// column between symbols gives null, where symbolIndexAtColumn goes on to the next symbol.
GlSymbol* GlLine::symbolAtColumn(int column) const
{
    for (const auto& placed : symbols().symbols())
        if (placed->getStart() <= column && column < placed->getStart() + placed->brailleLength())
            return placed.get();
    return nullptr;
}

int GlLine::symbolIndexAtColumn(int column) const
{
    const auto& placedSymbols = symbols().symbols();
    // Takes the first symbol that ends after the column. With 2 cells at 0 and 3 cells at 4,
    // column 3 lies in the gap and gives index 1. When no symbol ends after the column the result
    // is 0, the same as for the first symbol.
    for (std::size_t i = 0; i < placedSymbols.size(); ++i)
        if (placedSymbols[i]->getStart() != GlSymbol::kNoStart
            && placedSymbols[i]->getStart() + placedSymbols[i]->brailleLength() > column)
            return static_cast<int>(i);
    return 0;
}

// Counts cells, not symbols: an entry of two blanks followed by one that starts with a single
// blank gives 3. Symbols without an entry are passed over, and a line without symbols gives -1
// rather than 0.
int GlLine::leadingBlankCount() const
{
    if (symbols().isEmpty())
        return -1;
    const char blank = blankCellChar();
    int count = 0;
    for (const auto& placed : symbols().symbols()) {
        if (!placed->getEntry())
            continue;
        for (const char c : placed->getEntry()->braille) {
            if (c != blank)
                return count;
            ++count;
        }
    }
    return count;
}

int GlLine::isAllBlank() const
{
    const char blank = blankCellChar();
    const auto& placedSymbols = symbols().symbols();
    // The last symbol is left out of the test, so a line with one symbol or none counts as blank.
    // Writing i + 1 < size keeps the unsigned bound from wrapping on an empty list.
    for (std::size_t i = 0; i + 1 < placedSymbols.size(); ++i) {
        if (!placedSymbols[i]->getEntry())
            continue;
        for (const char c : placedSymbols[i]->getEntry()->braille)
            if (c != blank)
                return 0;
    }
    return 1;
}

// ---- drawing ----

void GlLine::drawBrailleRow(GlLayout& root)
{
    const LayoutMetrics& m = metrics();
    drawLabel(root);
    symbols().drawBraille(root, m_brailleY);
    if (root.showAbbreviations())
        symbols().drawAbbreviations(root, m_brailleY + m.gapBelowBraille + m.brailleFontHeight);
}

// The output mode decides first: braille output draws just the braille of lines marked for output,
// and staff print draws just texts. On the normal screen the lower pane shows the staff marks
// alone, without braille row and rules.
void GlLine::draw(GlLayout& root, int widths)
{
    if (root.isBrailleOutput()) {
        if (isOutput())
            symbols().drawBraille(root, m_brailleY);
        return;
    }
    if (root.isStaffPrintMode()) {
        root.selectPen(5);
        gdi::Point point{0, m_y};
        const Score* score = CurrentScore::score();
        if (score && m_kind == kHeaderLine && m_number >= 0) {
            // The texts of the five staff-print lists, in order, then the header parts.
            int index = m_number;
            // The line number runs on through the lists. With lists of 2, 0 and 3 texts, number 3
            // becomes 1 after the first list, stays 1 after the empty one and picks the second
            // text of the third. A number past all lists falls through to the mark texts.
            for (int list = 0; list < Score::TextListCount; ++list) {
                const auto& texts = score->getTextList(list);
                if (index < static_cast<int>(texts.size())) {
                    symbols().drawHeaderText(point, texts[static_cast<std::size_t>(index)], root);
                    return;
                }
                index -= static_cast<int>(texts.size());
            }
        }
        symbols().drawMarkTexts(root, point);
        return;
    }
    const bool lowerPane = root.isLowerPaneMode() != 0;
    if (!lowerPane)
        drawBrailleRow(root);
    if (root.showStaff() || lowerPane) {
        root.selectPen(5);
        symbols().drawMarks(root);
    }
    if (root.showRules() && !lowerPane) {
        root.selectPen(m_kind == kHeaderLine ? 2 : m_kind == kBlankLine ? 4 : 1);
        drawRules(root, widths);
    }
}

namespace {

// The label in rows of at most `width`: the whole label when it fits, else
// broken between words, and inside a word that is wider alone (a Japanese
// label has no blanks), at a character's start.
std::vector<std::string> labelRows(GlLayout& root, const std::string& label, int width)
{
    if (root.measureText(label).cx <= width)
        return {label};
    std::vector<std::string> rows;
    std::string row;
    auto fits = [&](const std::string& text) { return root.measureText(text).cx <= width; };
    std::size_t at = 0;
    while (at < label.size()) {
        // With no further blank, find gives npos and the minimum turns it into the label's end.
        const std::size_t end = std::min(label.find(' ', at), label.size());
        const std::string word = label.substr(at, end - at);
        at = end + 1;
        // Runs of blanks yield empty words; dropping them leaves single blanks in a label that is
        // broken into rows.
        if (word.empty())
            continue;
        if (const std::string longer = row.empty() ? word : row + " " + word; fits(longer)) {
            row = longer;
            continue;
        }
        if (!row.empty())
            rows.push_back(std::exchange(row, std::string()));
        // A word that did not fit behind the row starts a new one here, character by character. If
        // ten equal characters fit, a word of 25 gives rows of 10 and 10 and leaves 5 in the open
        // row, which a following word of 4 can still join.
        for (std::size_t c = 0; c < word.size();) {
            const std::size_t next = c + utf8::charLength(std::string_view(word).substr(c));
            const std::string piece = word.substr(c, next - c);
            // The test for an empty row lets a character that is wider than the whole width stand
            // alone, instead of pushing empty rows.
            if (!row.empty() && !fits(row + piece))
                rows.push_back(std::exchange(row, std::string()));
            row += piece;
            c = next;
        }
    }
    if (!row.empty())
        rows.push_back(row);
    return rows;
}

} // namespace

void GlLine::drawLabel(GlLayout& root)
{
    const Score* score = CurrentScore::score();
    if (!score)
        return;
    const ScTempLineName& names = score->getTempLineNames();
    if (names.m_lines.empty() || m_number < 0)
        return;
    if (m_number >= static_cast<int>(names.m_lines.size()))
        return;
    // Values of 0 and up are indexes into the part types, shown counted from 1; -1, -2 and -3
    // stand for header, top and blank lines.
    const int assigned = names.m_lines[static_cast<std::size_t>(m_number)].m_part;

    std::string label;
    if (assigned == -2)
        label += format("Page:%d ", getPageIndex() + 1);
    const int index = m_page ? m_page->getIndexOf(*this, 1) : GlPage::kNotOnPage;
    label += index == GlPage::kNotOnPage ? std::string(" 非出力行 ") : format(" Line:%d ", index + 1);
    if (assigned == -3) {
        label += platform::localeText("空行", "BLANK LINE");
    } else if (assigned == -2) {
        label += platform::localeText("トップ行", "TOP LINE");
    } else if (assigned == -1) {
        label += platform::localeText("ヘッダ行", "HEADER LINE");
    } else if (assigned >= 0 && assigned < static_cast<int>(names.m_partTypes.size())
               && names.m_partTypes[static_cast<std::size_t>(assigned)]) {
        label += format("Part:%d ", assigned + 1) + names.m_partTypes[static_cast<std::size_t>(assigned)]->m_label;
    }
    if (label.empty())
        return;

    const LayoutMetrics& m = metrics();
    root.selectPen(5);
    // The font has to be selected before labelRows, because the rows are broken by measuring text
    // in the context's current font.
    root.selectFont(7);
    // A label wider than the room left of the braille goes on in rows below.
    const std::vector<std::string> rows =
        labelRows(root, label, root.getLeftAreaWidth() + m.leftMargin - 2 * m.staffSpace);
    const int rowHeight = root.measureText(label).cy;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int width = root.measureText(rows[k]).cx;
        // Negative x lies left of the braille. Each row is set flush right, ending two staff
        // spaces before x 0: a width of 90 with a staff space of 8 starts at -106 and ends at -16.
        const int left = -width - 2 * m.staffSpace;
        const int y = m_brailleY + m.brailleFontHeight + static_cast<int>(k) * rowHeight;
        if (names.m_assignmentFlag) {
            const int underline = y + m.brailleFontHeight / 6;
            // The underline needs another pen, so pen 5 is selected again before the next row.
            root.selectPen(0);
            root.drawLineClamped(left, underline, left + width, underline);
            root.selectPen(5);
        }
        root.drawTextBox(left, y, rows[k], false);
    }
}

// Draws widths blocks side by side, each as wide as a full line of cells. With 40 cells of pitch
// 10, block 1 runs from x 400 to 800.
void GlLine::drawRules(GlLayout& root, int widths)
{
    const LayoutMetrics& m = metrics();
    const int cells = root.getCellsPerLine();
    const int width = cells * m.cellPitch;
    const int brailleBottom = m_brailleY + m.brailleFontHeight;
    for (int k = 0; k < widths; ++k) {
        root.drawHLine(m_y, k * width, (k + 1) * width);
        root.drawHLine(m_brailleY, k * width, (k + 1) * width);
        root.drawHLine(brailleBottom, k * width, (k + 1) * width);
    }
    // These rules mark the left edge of each cell over the braille height. The right edge of the
    // last cell comes from the loop below, which runs to k <= widths and draws the block borders
    // over the line's full height.
    for (int i = 0; i < widths * cells; ++i)
        root.drawVLine(i * m.cellPitch, m_brailleY, brailleBottom);
    for (int k = 0; k <= widths; ++k)
        root.drawVLine(k * width, m_y, m_y + m_height);
}
