/*
 * Holds what the embosser kinds share: cutting entries to the line width, sending bytes and
 * driving a plotter dot by dot. Output goes through send, which remembers the first failure, so a
 * caller may ignore single results and ask failed() at the end. Plotter work begins with
 * startPlotter and goes on with plotCell for each character; both use the position x, y and the
 * sheet's line count, which toFirstCell resets.
 */
#include "layout/print/BPrinter.h"

#include "layout/print/BrailleOutputStream.h"
#include "layout/print/EmbosserCommands.h"
#include "layout/print/HalfWidthPunctuation.h"

#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/DiWord.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"

#include <cstdio>
#include <utility>

namespace {

bool endsALine(const DiWord& entry)
{
    return entry.kind() == eDChangeLine || entry.kind() == eDChangeBlock;
}

std::string format(const char* pattern, auto... values)
{
    char buffer[128];
    const int length = std::snprintf(buffer, sizeof buffer, pattern, values...);
    return std::string(buffer, static_cast<std::size_t>(length > 0 ? length : 0));
}

} // namespace

int BPrinter::openPort(const ScBPrinterLayout*)
{
    return 0;
}

int BPrinter::openStream(BrailleOutputStream*, const ScBPrinterLayout*)
{
    return 0;
}

int BPrinter::openTextFile(BrailleOutputStream*, const ScBPrinterLayout*)
{
    return 0;
}

int BPrinter::putCell(char)
{
    return 0;
}

int BPrinter::close()
{
    return 0;
}

void BPrinter::putWord(const DiWord& entry, int& column)
{
    // The line width is the current score's; cells past it are cut off.
    const Score* score = CurrentScore::score();
    // Without a current score the job's own layout gives the width; without either the limit is 0,
    // and only line and block changes pass.
    const int limit = score ? score->getBPrinterLayout().m_cells : layout ? layout->m_cells : 0;
    const bool lineEnd = endsALine(entry);
    for (const char character : entry.braille) {
        // A cut cell is not counted: with limit 32 and column 30, a three-cell entry puts two
        // cells and leaves column at 32.
        if (!lineEnd && column >= limit)
            continue;
        putCell(character);
        ++column;
    }
    if (lineEnd)
        column = 0;
}

void BPrinter::putWordText(const DiWord& entry)
{
    if (!layout)
        return;
    if (send(toHalfWidthPunctuation(entry.name)))
        send(endsALine(entry) ? "\n" : ",");
}

void BPrinter::putByteOrderMark()
{
    if (layout)
        send(embosser::kByteOrderMark);
}

bool BPrinter::send(std::string_view bytes)
{
    if (m_failed)
        return false;
    BrailleOutputStream* out = output();
    if (out && out->write(bytes))
        return true;
    // Not cleared again in this class, so the reason kept is that of the first failure. A missing
    // output counts as a failure too, with an empty reason.
    m_failed = true;
    m_failureReason = out ? out->failureReason() : std::string();
    return false;
}

int BPrinter::model() const
{
    return layout ? layout->m_model : embosser::kNoEmbosser;
}

void BPrinter::toFirstCell()
{
    // y is the bottom dot row, two pitches below the top one: with pitch 2.5 and radius 0.75 it
    // starts at 5.75, which puts the top row's centres one radius from the page edge.
    y = 2 * layout->m_dot_pitch_down + layout->m_dot_radius;
    x = layout->m_dot_radius;
    m_sheetLines = 0;
    m_sheetJustStarted = false;
}

bool BPrinter::nextPlotterSheet(std::string_view penUp, std::string_view nextSheet)
{
    const bool written = send(penUp) && send(nextSheet);
    // Runs even after a failed write. It also clears m_sheetJustStarted, so a caller that wants
    // the flag has to set it afterwards.
    toFirstCell();
    return written;
}

bool BPrinter::startPlotter()
{
    const int height = static_cast<int>(layout->m_page_height * embosser::kPlotterUnitsDown + 1);
    const int width = static_cast<int>(layout->m_page_width * embosser::kPlotterUnitsAcross + 1);
    const bool written = send(embosser::kPlotterInit)
                      && send(format(embosser::kPlotterWindow, height, width, static_cast<int>(layout->m_page_height),
                          static_cast<int>(layout->m_page_width)));
    toFirstCell();
    return written;
}

bool BPrinter::plotCell(char character, std::string_view penUp, std::string_view nextSheet)
{
    const ScBPrinterLayout& l = *layout;
    const int cell = brailleCharToCell(character);
    if (cell == kNoEntryCell) {
        // A page end right after its page filled the last sheet: the next
        // sheet is already there.
        if (m_sheetJustStarted) {
            // This clears the flag, so a second page end in a row does move to another sheet.
            toFirstCell();
            return true;
        }
        return nextPlotterSheet(penUp, nextSheet);
    }
    if (cell == kLineChangeCell || cell == kBlockChangeCell) {
        // The layout ends a page without a typed page change by its line
        // count alone; the next line goes on a new sheet, as a text embosser
        // with its page length set starts one.
        if (l.m_lines > 0 && ++m_sheetLines >= l.m_lines) {
            const bool written = nextPlotterSheet(penUp, nextSheet);
            m_sheetJustStarted = true;
            return written;
        }
        y += 2 * l.m_dot_pitch_down + l.m_line_gap;
        x = l.m_dot_radius;
        m_sheetJustStarted = false;
        return true;
    }
    m_sheetJustStarted = false;
    const std::string circle = format(embosser::kPlotterCircle, static_cast<double>(l.m_dot_radius), l.m_chord_angle);
    // Bits 0 to 2 are dots 4 to 6 (the right column), bits 3 to 5 dots 1 to
    // 3; bits 0 and 3 are the top row. The plotter's first coordinate runs
    // down the page, the second across it, mirrored.
    for (int bit = 0; bit < 6; ++bit) {
        if ((cell & (1 << bit)) == 0)
            continue;
        // Bit 4, for example, is dot 5: row 1, one pitch right of x and one pitch above y. On a
        // page 210 wide with x at 10 and a pitch of 2.5, the mirrored coordinate is 210 - 12.5 =
        // 197.5.
        const float across = bit < 3 ? l.m_dot_pitch_across : 0.0F;
        const int row = bit % 3;
        const float up = row == 0 ? 2 * l.m_dot_pitch_down : row == 1 ? l.m_dot_pitch_down : 0.0F;
        const float down = y - up;
        const float mirrored = static_cast<float>(l.m_page_width) - (x + across);
        if (!send(format(embosser::kPlotterMove, static_cast<double>(down), static_cast<double>(mirrored)))
            || !send(circle))
            return false;
    }
    // A cell with no dots sends nothing and only moves x on.
    x += l.m_dot_pitch_across + l.m_cell_gap;
    return true;
}

bool BPrinter::endEscapeModel()
{
    // Relies on lastCell holding the last character put. This class only reads it, so keeping it
    // current is left to the derived printers.
    const bool fed = lastCell == cellIndexToChar(kNoEntryCell) || send(embosser::kFormFeed);
    const std::string_view reset = model() == embosser::kESA721Ver95 ? embosser::kVer95Start : embosser::kResetCode;
    return fed && send(embosser::escape(reset));
}

gdi::Pen BPrinter::selectPen(const gdi::Pen& pen)
{
    // Like the other setters below, hands back the earlier value so that painting code can restore
    // it.
    return std::exchange(m_pen, pen);
}

gdi::Brush BPrinter::selectBrush(const gdi::Brush& brush)
{
    return std::exchange(m_brush, brush);
}

gdi::Font BPrinter::selectFont(const gdi::Font& font)
{
    return std::exchange(m_font, font);
}

int BPrinter::setTextAlign(int alignment)
{
    return std::exchange(m_textAlign, alignment);
}

gdi::Color BPrinter::setTextColor(gdi::Color color)
{
    return std::exchange(m_textColor, color);
}

gdi::BkMode BPrinter::setBkMode(gdi::BkMode mode)
{
    return std::exchange(m_bkMode, mode);
}
