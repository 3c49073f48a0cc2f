#pragma once

// Ink printing of the score view: where the printed pages go (a printer, the
// preview's pages, a PDF, a test's recorder), the print dialog that chooses
// the printer and the pages, and the print preview. The view prints through
// the system's printers (QtInkPrinters) unless a test hands it its own.

#include "platform/gdi/DrawContext.h"

#include <functional>
#include <memory>

// The pages of one print job, in order.
class InkPageSink {
public:
    virtual ~InkPageSink() = default;

    // Starts the next page and answers its canvas in document units, on
    // which the logical point `offset` falls on the top-left corner of the
    // printable area; null when the device cannot print.
    virtual gdi::DrawContext* beginPage(gdi::Point offset) = 0;
};

class InkPrinters {
public:
    virtual ~InkPrinters() = default;

    // The print dialog over pages 1 to lastPage; direct prints every page on
    // the default printer without asking. Null when cancelled; otherwise the
    // pages go to the answer, and first and last are the range chosen.
    virtual std::unique_ptr<InkPageSink> choosePrinter(int lastPage, bool direct, int& first, int& last) = 0;
    // Shows the print preview of pages 1 to lastPage until it is closed; it
    // asks for the pages through paint whenever it shows them. settings is set
    // when it was closed through its Settings button. False when it could not
    // be shown.
    virtual bool preview(int lastPage, const std::function<void(InkPageSink&)>& paint, bool& settings) = 0;
};

// One print job as the view runs it: the page range of the dialog, the page
// being printed, and where the pages go.
struct InkPrintInfo {
    bool preview = false;
    bool direct = false;
    int maxPage = 1;
    int fromPage = 1;
    int toPage = 1;
    int currentPage = 1;
    std::unique_ptr<InkPageSink> sink;
};

namespace print_strings {

inline constexpr int kTooManyTracks = 2757;
inline constexpr int kCommandFailed = 61705;

void registerStrings();

} // namespace print_strings
