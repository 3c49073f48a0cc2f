// The change all pitches dialog: an amount from -120 to 120 passes, anything
// else is refused with the range message and the dialog stays open; the
// arrows stop at the ends.
#include "dialogs/palettes/DgArgPitch.h"

#include "DialogTestSupport.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

namespace {

class ChangePitch : public DialogTest {};

TEST_F(ChangePitch, AmountsInAndOutOfRange)
{
    UiLanguage language(platform::UiLanguage::English);
    struct Case {
        const char* typed;
        bool accepted;
        int amount;
    };
    for (const Case& test : {Case{"0", true, 0}, Case{"120", true, 120}, Case{"-120", true, -120},
             Case{"121", false, 0}, Case{"-121", false, 0}, Case{"7", true, 7}}) {
        SCOPED_TRACE(test.typed);
        // The prompter is shared by all the cases. Without this, the box from the refused -121
        // would still be there when the accepted 7 expects none.
        prompter->boxes.clear();
        DgArgPitch dialog;
        dialog.show();
        // The text goes into the inner line edit because setValue on a spin box clamps to its
        // range: 121 would become 120 and the refusal would never be reached.
        dialog.amountBox()->findChild<QLineEdit*>()->setText(QString::fromUtf8(test.typed));
        press(dialog, 1);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, test.accepted);
        // A refused amount is not stored, so the field keeps its initial 0.
        EXPECT_EQ(dialog.amount, test.amount);
        if (test.accepted) {
            EXPECT_TRUE(prompter->boxes.empty());
        } else {
            EXPECT_EQ(prompter->lastText(), "Enter an integer between -120 and 120.");
            EXPECT_TRUE(dialog.isVisible());
        }
    }
}

TEST_F(ChangePitch, RangeMessageInBothLanguages)
{
    UiLanguage japanese(platform::UiLanguage::Japanese);
    EXPECT_EQ(DgArgPitch::rangeMessage(), "-120 から 120 までの整数を入力してください。");
}

TEST_F(ChangePitch, ArrowsStopAtTheEnds)
{
    DgArgPitch dialog;
    dialog.show();
    EXPECT_EQ(dialog.amountBox()->value(), 0);
    dialog.amountBox()->setValue(118);
    // Two presses take 118 to 120, and the other three must change nothing. Below, one press takes
    // -119 to -120 and the second must neither pass the end nor wrap round.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(dialog.amountBox(), Qt::Key_Up);
    EXPECT_EQ(dialog.amountBox()->value(), 120);
    dialog.amountBox()->setValue(-119);
    QTest::keyClick(dialog.amountBox(), Qt::Key_Down);
    QTest::keyClick(dialog.amountBox(), Qt::Key_Down);
    EXPECT_EQ(dialog.amountBox()->value(), -120);
    press(dialog, 2);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

} // namespace
