#include "layout/ui/QtPrinterPages.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

bool QtPrinterPages::defaultPageSizeMm(gdi::Size& size)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return false;
    QPrinter printer(info);
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    if (area.width() <= 0 || area.height() <= 0)
        return false;
    size = {static_cast<int>(area.width()), static_cast<int>(area.height())};
    return true;
}
