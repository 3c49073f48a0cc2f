// The print layout dialog of the score window as the program opens it: its
// "Print Setting" button opens the printer setup, and the layout dialog is
// there again when the setup closes.

#include "ProgramFixture.h"

#include "dialogs/DgFilePrintLayout.h"

#include "support/ui/ModalScript.h"

#include <QAbstractButton>
#include <QPrintDialog>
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
