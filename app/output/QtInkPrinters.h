#pragma once

// Ink printing on the system's printers through Qt: the print dialog, the
// printer's pages and the print preview (CDotwenPrintPreview).

#include "app/output/InkPrinters.h"
#include "platform/gdi/QtDrawContext.h"

#include <QPainter>
#include <QPrinter>

#include <optional>

class QtPrinterPages;

// The pages of a paged device (a printer, the preview's printer, a PDF
// writer) drawn through the QPainter canvas.
class QtPageSink final : public InkPageSink {
public:
    explicit QtPageSink(QPagedPaintDevice& device) : m_device(device) {}
    // Takes the printer along and ends its job with the sink.
    explicit QtPageSink(std::unique_ptr<QPrinter> printer);
    ~QtPageSink() override;
    QtPageSink(const QtPageSink&) = delete;
    QtPageSink& operator=(const QtPageSink&) = delete;

    gdi::DrawContext* beginPage(gdi::Point offset) override;
    int pageCount() const { return m_pages; }

private:
    std::unique_ptr<QPrinter> m_printer;
    QPagedPaintDevice& m_device;
    QPainter m_painter;
    std::optional<gdi::QtDrawContext> m_dc;
    int m_pages = 0;
};

class QtInkPrinters final : public InkPrinters {
public:
    std::unique_ptr<InkPageSink> choosePrinter(int lastPage, bool direct, int& first, int& last) override;
    bool preview(int lastPage, const std::function<void(InkPageSink&)>& paint, bool& settings) override;

    // The one the program prints through.
    static QtInkPrinters& system();
    // The print dialogs and the preview start on this printer's choice; none
    // starts them on the system's default printer.
    void usePrinterChoice(const QtPrinterPages* choice) { m_choice = choice; }

private:
    std::unique_ptr<QPrinter> makePrinter() const;

    const QtPrinterPages* m_choice = nullptr;
};
