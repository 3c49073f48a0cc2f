#include "layout/print/ParallelBPrinter.h"

#include "layout/LayoutStrings.h"
#include "layout/print/EmbosserCommands.h"

#include "model/dictionary/BrailleCell.h"
#include "model/lines/ScBPrinterLayout.h"
#include "platform/msgbox/MsgBox.h"

int ParallelBPrinter::openStream(BrailleOutputStream* output, const ScBPrinterLayout* printerLayout)
{
    stream = output;
    layout = printerLayout;
    if (!layout)
        return 0;
    if (model() == embosser::kESA721) {
        platform::MsgBox::show(layout_strings::load(layout_strings::kEsa721OnPrinterPort));
        layout = nullptr;
        return 0;
    }
    if (model() == embosser::kTZ100)
        return startPlotter() ? 1 : 0;
    return 1;
}

int ParallelBPrinter::putCell(char character)
{
    if (!layout || failed())
        return 0;
    const int m = model();
    bool written = true;
    if (m == embosser::kTZ100) {
        written = plotCell(character, embosser::kPenUpParallel, embosser::kNextSheetParallel);
    } else if (embosser::isTextModel(m)) {
        const int cell = brailleCharToCell(character);
        // Every text model ends a line with CR LF on this port, as on the
        // serial port; a bare CR would print the next line over this one.
        const bool lineEnd = cell == kLineChangeCell || cell == kBlockChangeCell;
        written = send(lineEnd ? std::string("\r\n") : embosser::textCode(m, cell));
    }
    if (!written)
        return 0;
    lastCell = character;
    return 1;
}

int ParallelBPrinter::close()
{
    if (!layout || failed())
        return 0;
    const int m = model();
    bool written = true;
    // A plotter whose last page filled its sheet has already gone on to a
    // new one.
    if (m == embosser::kTZ100)
        written = sheetJustStarted() || (send(embosser::kPenUpParallel) && send(embosser::kNextSheetParallel));
    else if (m == embosser::kESA721 || m == embosser::kESA721Ver95 || m == embosser::kTEN100)
        written = endEscapeModel();
    return written ? 1 : 0;
}
