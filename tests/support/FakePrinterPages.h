#pragma once

// The default printer as the layout asks for it: an A4 page (or another size),
// or no printer at all, counting the questions.

#include "layout/LayoutRoomServices.h"

class FakePrinterPages : public PrinterPages {
public:
    bool defaultPageSizeMm(gdi::Size& size) override
    {
        ++asked;
        if (!present)
            return false;
        size = pageMm;
        return true;
    }
    void reloadDefaults() override { ++reloads; }

    bool present = true;
    gdi::Size pageMm{210, 297};
    int asked = 0;
    int reloads = 0;
};
