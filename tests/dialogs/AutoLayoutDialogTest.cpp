// The automatic layout dialog: what it shows on opening, the buttons its
// boxes enable, and the options it gives on OK.

#include "dialogs/translation/DgAutoLayout.h"
#include "model/score/PartKind.h"

#include "DialogTestSupport.h"
#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class AutoLayoutDialog : public DialogTest {};

} // namespace

TEST_F(AutoLayoutDialog, OpensWithEverySupportedGroupAndGivesTheOptionsOnOk)
{
    ScoreBuilder builder({ kStaffPart, kStaffPart, kStaffPart });
    DgAutoLayout dialog({ { "Flute", 0 }, { "Oboe", 1 }, { "Horn", 2 } }, builder.score());
    dialog.show();
    for (int id : { 1266, 1267, 1269, 1268, 1272, 1270, 1273 })
        EXPECT_TRUE(dialog.check(id)->isChecked()) << id;
    for (int id : { 1271, 1274 }) {
        EXPECT_FALSE(dialog.check(id)->isChecked()) << id;
        EXPECT_FALSE(dialog.check(id)->isEnabled()) << id;
    }
    EXPECT_FALSE(dialog.selectPartsButton()->isEnabled());
    EXPECT_EQ(dialog.measuresField()->text(), QStringLiteral("4"));
    // Each control is found by its number as object name, so a failure here prints the number of
    // the box, button or field that a screen reader could not announce.
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        if (qobject_cast<QCheckBox*>(control) || qobject_cast<QPushButton*>(control) || qobject_cast<QLineEdit*>(control)) {
            EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
        }
    }

    // A part selection made with "All" unchecked stays when it is checked again.
    dialog.actions.selectParts = [](std::vector<int>& flags) {
        flags = { 1, 0, 1, 1, 1 };
        return true;
    };
    // The box starts checked, so this click clears it and frees the part button. The second click,
    // after the selection, checks it again and must not reset the flags.
    dialog.check(1270)->click();
    ASSERT_TRUE(dialog.selectPartsButton()->isEnabled());
    dialog.selectPartsButton()->click();
    dialog.check(1270)->click();
    // 1270 was clicked twice and is back where it began, so 1266 is the only box that differs from
    // its opening state when OK is pressed.
    dialog.check(1266)->click();
    dialog.measuresField()->setText(QStringLiteral("4,4,6"));
    press(dialog, 1);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.option.flag(KyOption::kSlur), 0);
    EXPECT_EQ(dialog.option.flag(KyOption::kStaccato), 1);
    EXPECT_EQ(dialog.option.flag(KyOption::kDoubling), 0);
    EXPECT_EQ(dialog.option.getPartFlags(), (std::vector<int> { 1, 0, 1 }));
    EXPECT_EQ(dialog.option.getLayoutText(), "4,4,6");
}

TEST_F(AutoLayoutDialog, WithoutThePrinterLayoutTheMeasuresPerLineAreEmpty)
{
    ScoreBuilder builder;
    DgAutoLayout dialog({ { "Flute", 0 } }, builder.score());
    dialog.show();
    // One click clears the box, since it opens checked. The option must then carry an empty layout
    // text, because an entry in the disabled field no longer counts.
    dialog.check(1273)->click();
    EXPECT_FALSE(dialog.measuresField()->isEnabled());
    EXPECT_FALSE(dialog.printerButton()->isEnabled());
    press(dialog, 1);
    EXPECT_EQ(dialog.option.getLayoutText(), "");
}
