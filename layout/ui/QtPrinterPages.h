#pragma once

// The default printer through Qt's printer list, for the layout's printer
// slot: the printable area of its page in millimetres.

#include "layout/LayoutRoomServices.h"

class QtPrinterPages final : public PrinterPages {
public:
    bool defaultPageSizeMm(gdi::Size& size) override;
    // Qt reads the printer's defaults afresh on every query.
    void reloadDefaults() override {}
};
