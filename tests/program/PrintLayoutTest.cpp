// The print layout dialog of the score window as the program opens it: its
// "Print Setting" button opens the printer setup, and the layout dialog is
// there again when the setup closes; the printer setup's choice holds.

#include "ProgramFixture.h"

#include "dialogs/settings/DgFilePrintLayout.h"
#include "layout/LayoutRoomServices.h"

#include "support/ui/ModalScript.h"

#include <QAbstractButton>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

namespace {

class PrintLayoutTest : public ProgramFixture {};

} // namespace

TEST_F(PrintLayoutTest, PrintSettingOpensThePrinterSetup)
{
    ASSERT_TRUE(start(writeScore("print.tdo"))) << prompter->lastText();
    ModalScript script;
    script.then<DgFilePrintLayout>([](DgFilePrintLayout& dialog) {
        QAbstractButton* setup = nullptr;
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            if (button->text().remove(QLatin1Char('&')) == QStringLiteral("Print Setting"))
                setup = button;
        ASSERT_NE(setup, nullptr);
        // Clicked from the dialog's own loop, as a user clicks it.
        QTimer::singleShot(0, setup, &QAbstractButton::click);
    });
    script.then<QPrintDialog>([](QPrintDialog& dialog) { dialog.reject(); });
    script.then<DgFilePrintLayout>([](DgFilePrintLayout& dialog) { dialog.reject(); });
    trigger(42619);
    EXPECT_EQ(script.remaining(), 0);
}

// The printer setup's choice holds for the rest of the run: the staff print
// is laid out for the chosen page, and the print dialog starts on it.
TEST_F(PrintLayoutTest, ThePrinterSetupsChoiceHoldsForTheLayoutAndThePrintDialog)
{
    ASSERT_TRUE(start(writeScore("print.tdo"))) << prompter->lastText();
    const std::filesystem::path pdf = files.file("setup.pdf");
    {
        ModalScript script;
        script.then<QPrintDialog>([&](QPrintDialog& dialog) {
            QPrinter* printer = dialog.printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(QString::fromStdString(pdf.string()));
            printer->setPageSize(QPageSize(QPageSize::A5));
            printer->setPageOrientation(QPageLayout::Landscape);
            dialog.accept();
        });
        trigger(57606);
        ASSERT_EQ(script.remaining(), 0);
    }

    PrinterPages* pages = layout_services::printer().get();
    ASSERT_NE(pages, nullptr);
    gdi::Size size;
    ASSERT_TRUE(pages->defaultPageSizeMm(size));
    // A5 across, 210 x 148 mm, less the printer's margins.
    EXPECT_GT(size.cx, size.cy);
    EXPECT_LE(size.cx, 210);
    EXPECT_GE(size.cx, 180);
    EXPECT_LE(size.cy, 148);
    EXPECT_GE(size.cy, 120);

    // A setup closed with Cancel keeps the choice.
    ModalScript cancelled;
    cancelled.then<QPrintDialog>([](QPrintDialog& dialog) {
        EXPECT_EQ(dialog.printer()->outputFormat(), QPrinter::PdfFormat);
        EXPECT_EQ(dialog.printer()->pageLayout().pageSize().id(), QPageSize::A5);
        dialog.reject();
    });
    trigger(57606);
    ASSERT_EQ(cancelled.remaining(), 0);
    gdi::Size kept;
    ASSERT_TRUE(pages->defaultPageSizeMm(kept));
    EXPECT_EQ(kept.cx, size.cx);
    EXPECT_EQ(kept.cy, size.cy);
}
