/*
 * Turns braille characters into text one at a time, with y counting the lines already ended on the
 * page, so that a page end knows how many newlines it lacks. The last cell index carries over to
 * close, which decides by it on a final newline.
 */
#include "layout/print/BOutNABCC.h"

#include "layout/print/EmbosserCommands.h"

#include "model/dictionary/BrailleCell.h"
#include "model/lines/ScBPrinterLayout.h"

#include <string>

int BOutNABCC::openTextFile(BrailleOutputStream* output, const ScBPrinterLayout* printerLayout)
{
    stream = output;
    layout = printerLayout;
    x = 0;
    y = 0;
    return layout ? 1 : 0;
}

int BOutNABCC::putCell(char character)
{
    if (!layout || failed())
        return 0;
    const int cell = brailleCharToCell(character);
    // A character without a cell is passed over as success and leaves lastCellIndex as it was.
    if (cell < 0)
        return 1;
    lastCellIndex = static_cast<std::uint16_t>(cell);
    const int linesPerPage = layout->m_lines;
    bool written = true;
    if (cell == kLineChangeCell || cell == kBlockChangeCell) {
        written = send("\n");
        y += 1;
        if (y >= static_cast<float>(linesPerPage))
            y = 0;
    } else if (cell == kNoEntryCell) {
        // The page ends: the lines it lacks are written empty.
        if (y != 0) {
            // With 25 lines per page and 22 ended, three newlines follow; a page already full has
            // wrapped y to 0 and gets none.
            const int missing = linesPerPage - static_cast<int>(y);
            written = send(std::string(static_cast<std::size_t>(missing > 0 ? missing : 0), '\n'));
            y = 0;
        }
    } else {
        written = send(std::string(1, embosser::nabccChar(cell)));
    }
    return written ? 1 : 0;
}

int BOutNABCC::close()
{
    if (!layout || failed())
        return 0;
    const bool ended = lastCellIndex == kLineChangeCell || lastCellIndex == kBlockChangeCell
                    || lastCellIndex == kNoEntryCell;
    return ended || send("\n") ? 1 : 0;
}
