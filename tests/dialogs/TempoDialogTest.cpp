// The tempo dialog: a tempo from 40 to 216 passes; the 0 it opens with and
// anything outside the range is refused with the range message and the
// dialog stays open; the arrows stop at the ends.
#include "dialogs/editing/DgTempo.h"

#include "DialogTestSupport.h"

#include <QLineEdit>
#include <QTest>

namespace {

class TempoDialog : public DialogTest {};

TEST_F(TempoDialog, TemposInAndOutOfRange)
{
    UiLanguage language(platform::UiLanguage::English);
    struct Case {
        const char* typed;
        bool accepted;
        unsigned tempo;
    };
    // Tests both ends of the range and the values just outside them. Text that is no number, such
    // as "x", is refused with the same message as a number out of range.
    for (const Case& test : {Case{"0", false, 0}, Case{"39", false, 0}, Case{"40", true, 40},
             Case{"216", true, 216}, Case{"217", false, 0}, Case{"120", true, 120}, Case{"x", false, 0}}) {
        SCOPED_TRACE(test.typed);
        // Clears the messages of the previous case, so that an accepted tempo can be checked for
        // showing none.
        prompter->boxes.clear();
        DgTempo dialog;
        dialog.show();
        // Sets the text directly in the inner edit field, so text that could not be typed key by
        // key also reaches the check behind OK.
        dialog.tempoBox()->findChild<QLineEdit*>()->setText(QString::fromUtf8(test.typed));
        press(dialog, 1);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, test.accepted);
        EXPECT_EQ(dialog.tempo, test.tempo);
        if (test.accepted) {
            EXPECT_TRUE(prompter->boxes.empty());
        } else {
            EXPECT_EQ(prompter->lastText(), "Enter an integer between 40 and 216.");
            EXPECT_TRUE(dialog.isVisible());
        }
    }
}

TEST_F(TempoDialog, OpensOnZeroAndStepsIntoTheRange)
{
    UiLanguage language(platform::UiLanguage::English);
    DgTempo dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Tempo Setting");
    RangeSpinBox* box = control<RangeSpinBox>(dialog, DgTempo::kTempoField);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->accessibleName(), "Tempo");
    EXPECT_EQ(box->value(), 0);
    // One step up from 0 lands on 40, the low end, and not on 1.
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->value(), 40);
    box->setValue(215);
    // The first key goes from 215 to 216, and the second must leave it there.
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->value(), 216);
    press(dialog, 1);
    EXPECT_EQ(dialog.tempo, 216u);
}

} // namespace
