/*
 * Sends a braille job to an embosser on a serial port in three steps: openPort keeps the layout
 * and sends the start the model needs, putCell writes one cell, and close ends the last page. The
 * model number picks the branch in each step. A null layout or a failed stream makes putCell and
 * close answer 0 without sending, so openPort has to come first.
 */
#include "layout/print/SerialBPrinter.h"

#include "layout/print/EmbosserCommands.h"

#include "model/dictionary/BrailleCell.h"
#include "model/lines/ScBPrinterLayout.h"

#include <thread>

SerialBPrinter::SerialBPrinter() : m_pause([](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); })
{
}

int SerialBPrinter::openPort(const ScBPrinterLayout* printerLayout)
{
    layout = printerLayout;
    if (!layout)
        return 0;
    if (model() == embosser::kTZ100)
        return startPlotter() ? 1 : 0;
    if (model() == embosser::kESA721 || model() == embosser::kESA721Ver95 || model() == embosser::kTEN100)
        return startEscapeModel() ? 1 : 0;
    return failed() ? 0 : 1;
}

// Each model's sequences run on into those of the next one: ESA721 sends its
// reset and then all of ESA721 Ver'95, which sends its own and then all of TEN-100.
bool SerialBPrinter::startEscapeModel()
{
    using namespace embosser;
    const int lines = layout->m_lines;
    const int m = model();
    // The first failed send ends the whole sequence, so later codes never follow a gap.
    if (m == kESA721 && !send(escape(kResetCode)))
        return false;
    if (m == kESA721 || m == kESA721Ver95) {
        if (!send(escape(kVer95Start)) || !send(escape(pageLengthCode(kVer95PageLengths, lines))))
            return false;
        for (const std::string_view code : kVer95Settings)
            if (!send(escape(code)))
                return false;
    }
    // All three escape models end here, so an ESA721 gets this reset and page length after its own
    // settings.
    return send(escape(kResetCode)) && send(escape(pageLengthCode(kTEN100PageLengths, lines)));
}

int SerialBPrinter::putCell(char character)
{
    if (!layout || failed())
        return 0;
    const int m = model();
    // A model that is neither the plotter nor a text model sends nothing, yet the cell still
    // counts as written.
    bool written = true;
    if (m == embosser::kTZ100)
        written = plotCell(character, embosser::kPenUpSerial, embosser::kNextSheetSerial);
    else if (embosser::isTextModel(m))
        written = send(embosser::textCode(m, brailleCharToCell(character)));
    // Returning here leaves lastCell at the last cell that went out, which close relies on.
    if (!written)
        return 0;
    if (m == embosser::kJuliet)
        m_pause(kCellPause);
    lastCell = character;
    return 1;
}

int SerialBPrinter::close()
{
    if (!layout || failed())
        return 0;
    // A page that has already ended gets no second form feed or sheet change.
    const bool pageEnded = lastCell == cellIndexToChar(kNoEntryCell) || sheetJustStarted();
    const int m = model();
    bool written = true;
    // Juliet is tested before the text models, so it ends with a form feed and not with the escape
    // ending.
    if (m == embosser::kJuliet)
        written = pageEnded || send(embosser::kFormFeed);
    else if (m == embosser::kTZ100)
        written = pageEnded || (send(embosser::kPenUpSerial) && send(embosser::kNextSheetSerial));
    else if (embosser::isTextModel(m))
        written = endEscapeModel();
    return written ? 1 : 0;
}
