/*
 * Answers the printable page size and sets up printers from one shared state, the optional choice.
 * choose copies the settings out of a QPrinter, and applyTo and defaultPageSizeMm use that copy
 * until it is forgotten.
 */
#include "layout/ui/QtPrinterPages.h"

#include <QPrinterInfo>

namespace {

bool printableMm(const QPageLayout& layout, gdi::Size& size)
{
    const QRectF area = layout.paintRect(QPageLayout::Millimeter);
    // An empty area counts as no page, and the caller's size stays untouched.
    if (area.width() <= 0 || area.height() <= 0)
        return false;
    // Fractions are cut off, so 209.9 mm becomes 209 and the size never exceeds the real area.
    size = {static_cast<int>(area.width()), static_cast<int>(area.height())};
    return true;
}

} // namespace

bool QtPrinterPages::defaultPageSizeMm(gdi::Size& size)
{
    if (m_choice)
        return printableMm(m_choice->layout, size);
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return false;
    QPrinter printer(info);
    return printableMm(printer.pageLayout(), size);
}

void QtPrinterPages::applyTo(QPrinter& printer) const
{
    if (!m_choice)
        return;
    printer.setOutputFormat(m_choice->format);
    if (m_choice->format == QPrinter::NativeFormat)
        printer.setPrinterName(m_choice->printerName);
    else
        printer.setOutputFileName(m_choice->outputFile);
    printer.setPageLayout(m_choice->layout);
}

void QtPrinterPages::choose(const QPrinter& printer)
{
    m_choice = Choice{printer.outputFormat(), printer.printerName(), printer.outputFileName(), printer.pageLayout()};
}
