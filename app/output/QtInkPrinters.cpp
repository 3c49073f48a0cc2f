/*
 * Keeps one painter open per sink and moves it from page to page, handing out a canvas shifted to
 * the printable corner. The print dialog path returns a sink that owns its printer; the preview
 * makes a short-lived sink for each repaint, over the printer the preview passes in.
 */
#include "app/output/QtInkPrinters.h"

#include "app/output/CDotwenPrintPreview.h"
#include "layout/ui/QtPrinterPages.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

// m_printer is declared before m_device, so the pointer is already in place when the reference is
// bound to its printer.
QtPageSink::QtPageSink(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer)), m_device(*m_printer)
{
}

QtPageSink::~QtPageSink()
{
    // The canvas draws through the painter, so it goes before the painter ends the job.
    m_dc.reset();
    if (m_painter.isActive())
        m_painter.end();
}

gdi::DrawContext* QtPageSink::beginPage(gdi::Point offset)
{
    m_dc.reset();
    if (!m_painter.isActive()) {
        // begin() already stands on the first page; only later calls need newPage().
        if (!m_painter.begin(&m_device))
            return nullptr;
    } else if (!m_device.newPage()) {
        return nullptr;
    }
    ++m_pages;
    const double scale = gdi::QtDrawContext::pixelsPerUnitOf(m_device);
    m_painter.resetTransform();
    // At scale 2 an offset of (100, 50) shifts by (-200, -100), which puts that point on the
    // origin.
    m_painter.translate(-offset.x * scale, -offset.y * scale);
    m_dc.emplace(m_painter, scale, true);
    return &*m_dc;
}

std::unique_ptr<QPrinter> QtInkPrinters::makePrinter() const
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (m_choice)
        m_choice->applyTo(*printer);
    return printer;
}

std::unique_ptr<InkPageSink> QtInkPrinters::choosePrinter(int lastPage, bool direct, int& first, int& last)
{
    std::unique_ptr<QPrinter> printer = makePrinter();
    first = 1;
    last = lastPage;
    if (!direct) {
        QPrintDialog dialog(printer.get(), QApplication::activeWindow());
        dialog.setMinMax(1, lastPage);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange);
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
        if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
            // With 10 pages, a choice of 8 to 20 becomes 8 to 10; the end cannot fall before the
            // start.
            first = std::clamp(printer->fromPage(), 1, lastPage);
            last = std::clamp(printer->toPage(), first, lastPage);
        }
    }
    return std::make_unique<QtPageSink>(std::move(printer));
}

bool QtInkPrinters::preview(int lastPage, const std::function<void(InkPageSink&)>& paint, bool& settings)
{
    const std::unique_ptr<QPrinter> printer = makePrinter();
    printer->setFromTo(1, lastPage);
    settings = false;
    CDotwenPrintPreview dialog(printer.get(), [&settings] { settings = true; }, QApplication::activeWindow());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter* target) {
        QtPageSink sink(*target);
        paint(sink);
    });
    dialog.exec();
    return true;
}

QtInkPrinters& QtInkPrinters::system()
{
    static QtInkPrinters printers;
    return printers;
}
