#pragma once

// The printer the program prints on, for the layout's printer slot (the
// printable area of its page in millimetres) and for the print dialogs: the
// one chosen in the printer setup for the rest of the run, else the system's
// default printer.

#include "layout/LayoutRoomServices.h"

#include <QPageLayout>
#include <QPrinter>
#include <QString>

#include <optional>

class QtPrinterPages final : public PrinterPages {
public:
    bool defaultPageSizeMm(gdi::Size& size) override;
    // Qt reads the printer's defaults afresh on every query.
    void reloadDefaults() override {}

    // Puts the program's printer on `printer`: the setup's choice (printer or
    // file, page size and orientation) when one was made; else leaves it on
    // the system's default.
    void applyTo(QPrinter& printer) const;
    // Keeps the printer setup's choice.
    void choose(const QPrinter& printer);
    // Back to the system's default printer.
    void forgetChoice() { m_choice.reset(); }

private:
    struct Choice {
        QPrinter::OutputFormat format = QPrinter::NativeFormat;
        QString printerName;
        QString outputFile;
        QPageLayout layout;
    };
    std::optional<Choice> m_choice;
};
