// Every dialog can be used from the keyboard alone and is read by a screen
// reader: each control is in the Tab order (a group of radio buttons through
// its checked button), is named, and carries a mnemonic of its own (its text
// or its label's); Escape closes every dialog that has something to cancel.
#include "dialogs/keyboards/Dg6Dots.h"
#include "dialogs/settings/DgBPrint.h"
#include "dialogs/settings/DgBackup.h"
#include "dialogs/settings/DgCom.h"
#include "dialogs/editing/DgChannel.h"
#include "dialogs/editing/DgCheckMidiUpdate.h"
#include "dialogs/editing/DgEditChangePart.h"
#include "dialogs/editing/DgEditChordType.h"
#include "dialogs/editing/DgEditClef.h"
#include "dialogs/editing/DgEditHeaderCheck.h"
#include "dialogs/editing/DgEditLanguage.h"
#include "dialogs/editing/DgEditPartName.h"
#include "dialogs/settings/DgFileExportTextTab.h"
#include "dialogs/settings/DgFileImport.h"
#include "dialogs/editing/DgHeadKey.h"
#include "dialogs/editing/DgHeadTempo.h"
#include "dialogs/editing/DgHeadTime.h"
#include "dialogs/settings/DgPartPropSimple.h"
#include "dialogs/settings/DgPin.h"
#include "dialogs/settings/DgQuantize.h"
#include "dialogs/editing/DgEditReflectPartChange.h"
#include "dialogs/newscore/DgEditStart.h"
#include "dialogs/newscore/DgFileNew.h"
#include "dialogs/settings/DgFilePrintLayout.h"
#include "dialogs/kit/DgEmbossProgress.h"
#include "dialogs/kit/DgFileProgress.h"
#include "dialogs/newscore/DgFileStart.h"
#include "dialogs/keyboards/DgInput.h"
#include "dialogs/editing/DgJump.h"
#include "dialogs/palettes/DgEditFind.h"
#include "dialogs/keyboards/DgKeyBinding.h"
#include "dialogs/kit/DgMessageBoxWithCheck.h"
#include "dialogs/kit/DgMessageBoxWithCheckYesNo.h"
#include "dialogs/translation/DgShowTransInfo.h"
#include "dialogs/translation/DgShowTransLevel.h"
#include "dialogs/settings/DgSoundAlarm.h"
#include "dialogs/editing/DgTempo.h"
#include "dialogs/translation/DgTransGrobalCheckOption.h"
#include "dialogs/translation/DgTransResult.h"
#include "dialogs/translation/DgXMLResult.h"
#include "dialogs/translation/TransInfoDlg.h"
#include "model/lines/ScTempLineName.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"

#include "DialogTestSupport.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>
#include <set>

namespace {

// Builds each dialog of allDialogs afresh, in Japanese and in English, and checks what a keyboard
// user meets. tabChain collects the widgets Tab can land on, isControl picks the widgets to judge,
// and reachable looks each of them up in that chain. mnemonicTextOf and mnemonicOf then find the
// letter behind the ampersand, which may occur once per dialog. A second test sends Escape and
// compares the outcome with escapeCloses. One entry in the list brings a new dialog into both
// tests.
struct DialogCase {
    const char* name;
    // Called inside the test body, when the fixture has already set the language, and once per
    // test, so no state is carried from one test to the next.
    std::function<std::unique_ptr<QDialog>()> make;
    // False for the start page, which must record its exit choice instead, and for the two
    // progress windows, which must stay open.
    bool escapeCloses = true;
};

// Controls are what a user works with; the parts inside a spin or combo box
// go with their box.
bool isControl(const QWidget* widget)
{
    // Qt puts a line edit of its own inside spin boxes and editable combo boxes. Counted
    // separately, it would need a second name and a second mnemonic for one control.
    if (qobject_cast<const QLineEdit*>(widget) &&
        (qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) || qobject_cast<QComboBox*>(widget->parentWidget())))
        return false;
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
        qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
        qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

// These have no caption of their own, so their mnemonic must come from a label. Item views are
// left out: a list has to be named and reachable but needs no mnemonic.
bool isTyped(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
        qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

// The widgets Tab visits, in order.
std::set<const QWidget*> tabChain(QWidget& dialog)
{
    // Holds membership only, because reachable asks whether Tab gets to a widget and not when.
    std::set<const QWidget*> visited;
    // The focus chain is a ring, so the walk ends on coming back to the dialog, which is not
    // counted itself.
    for (QWidget* w = dialog.nextInFocusChain(); w && w != &dialog; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&dialog) && w->isEnabled())
            visited.insert(w->focusProxy() ? w->focusProxy() : w);
    return visited;
}

// Tries three ways in turn: the control or its focus proxy, then something inside it, then, for a
// radio button, another radio button under the same parent widget. The parent decides here and not
// a button group, so two groups in one parent count as one.
bool reachable(const QWidget* control, const std::set<const QWidget*>& chain)
{
    if (chain.count(control) || (control->focusProxy() && chain.count(control->focusProxy())))
        return true;
    // Covers composite controls, where the focus goes to an inner widget and not to the control
    // being judged.
    for (const QWidget* inner : control->findChildren<QWidget*>())
        if (chain.count(inner))
            return true;
    // A radio button is reached through its group, whose checked button takes the focus.
    if (auto* radio = qobject_cast<const QRadioButton*>(control))
        for (const QRadioButton* sibling : radio->parentWidget()->findChildren<QRadioButton*>())
            if (chain.count(sibling))
                return true;
    return false;
}

// Gives the character after the first single ampersand, in upper case so that "&s" and "&S" count
// as the same key. Text without one gives a null character. "Save && &Close" gives C, because the
// doubled ampersand is a literal one.
QChar mnemonicOf(const QString& text)
{
    // Stopping one short of the end keeps text.at(i + 1) in range, also for empty text and for a
    // final ampersand.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            // Together with the loop's own step this passes both ampersands. In "A&&B" the index
            // goes from 1 to 3; without it the second ampersand would be read as marking B.
            ++i;
            continue;
        }
        return text.at(i + 1).toUpper();
    }
    return {};
}

// A button carries its mnemonic in its own text; anything else gets it from the label whose buddy
// it is, because Qt moves the focus to the buddy when the label's key is pressed. Without such a
// label the text is empty, and the test then reports a missing mnemonic.
QString mnemonicTextOf(const QWidget& dialog, const QWidget* control)
{
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->buddy() == control)
            return label->text();
    return {};
}

// The entries are factories and not finished dialogs, so building the list creates no window. A
// dialog that needs data gets it inside its lambda, before the test shows it.
std::vector<DialogCase> allDialogs()
{
    return {
        {"DgFileStart", [] { return std::make_unique<DgFileStart>(); }, false},
        {"DgEditStart", [] { return std::make_unique<DgEditStart>(); }},
        {"DgFileNew", [] { return std::make_unique<DgFileNew>(); }},
        {"DgInput", [] { return std::make_unique<DgInput>(3, nullptr, nullptr); }},
        {"DgEditReflectPartChange", [] { return std::make_unique<DgEditReflectPartChange>(); }},
        {"DgFilePrintLayout",
            [] {
                auto dialog = std::make_unique<DgFilePrintLayout>();
                dialog->printKind = 1;
                return dialog;
            }},
        {"DgFileProgress", [] { return std::make_unique<DgFileProgress>(); }, false},
        {"DgEmbossProgress", [] { return std::make_unique<DgEmbossProgress>(); }, false},
        {"DgJump", [] { return std::make_unique<DgJump>(); }},
        {"DgTransResult", [] { return std::make_unique<DgTransResult>(); }},
        {"DgTransGrobalCheckOption", [] { return std::make_unique<DgTransGrobalCheckOption>(); }},
        {"DgShowTransInfo",
            [] {
                auto dialog = std::make_unique<DgShowTransInfo>();
                // The dialog is given as parent, so Qt deletes this widget along with it and the
                // plain new needs no matching delete.
                auto* info = new TransInfoDlg(dialog.get());
                dialog->setContent(info);
                return dialog;
            }},
        {"DgShowTransLevel", [] { return std::make_unique<DgShowTransLevel>(); }},
        {"DgKeyBinding", [] { return std::make_unique<DgKeyBinding>(); }},
        {"DgMessageBoxWithCheck",
            [] {
                auto dialog = std::make_unique<DgMessageBoxWithCheck>();
                dialog->setMessage("Beats do not fit.", "Do not ask again");
                return dialog;
            }},
        {"DgMessageBoxWithCheckYesNo",
            [] {
                auto dialog = std::make_unique<DgMessageBoxWithCheckYesNo>();
                dialog->setMessage("Translate anyway?", "Do not ask again");
                return dialog;
            }},
        {"DgSoundAlarm", [] { return std::make_unique<DgSoundAlarm>(); }},
        {"DgXMLResult", [] { return std::make_unique<DgXMLResult>(); }},
        {"Dg6Dots",
            [] {
                auto dialog = std::make_unique<Dg6Dots>();
                dialog->setInputMethod(8, "FDSJKL");
                return dialog;
            }},
        {"DgBackup", [] { return std::make_unique<DgBackup>(); }},
        {"DgBPrint", [] { return std::make_unique<DgBPrint>(); }},
        {"DgCom", [] { return std::make_unique<DgCom>(); }},
        {"DgEditChangePart",
            [] {
                ScTempLineName names;
                names.m_partTypes.push_back(std::make_unique<ScPartType>());
                names.m_lines.emplace_back(0, 0, 0, 0);
                return std::make_unique<DgEditChangePart>(names, 0);
            }},
        {"DgEditChordType", [] { return std::make_unique<DgEditChordType>(); }},
        {"DgEditClef",
            [] {
                auto dialog = std::make_unique<DgEditClef>();
                // The three lists describe the same single part, one entry each; keep them the
                // same length when adding another.
                dialog->parts = {0};
                dialog->names = {"Flute"};
                dialog->clefs = {0};
                return dialog;
            }},
        {"DgChannel", [] { return std::make_unique<DgChannel>(); }},
        {"DgCheckMidiUpdate", [] { return std::make_unique<DgCheckMidiUpdate>(); }},
        {"DgEditFind", [] { return std::make_unique<DgEditFind>(DgEditFind::FindNext{}); }},
        {"DgEditHeaderCheck", [] { return std::make_unique<DgEditHeaderCheck>(); }},
        {"DgEditLanguage", [] { return std::make_unique<DgEditLanguage>(); }},
        {"DgEditPartName", [] { return std::make_unique<DgEditPartName>(); }},
        {"DgFileImport", [] { return std::make_unique<DgFileImport>(); }},
        {"DgFileExportTextTab",
            [] {
                // static keeps the score alive after the lambda returns, while the dialog built
                // from it is still in use.
                static const Score score;
                return std::make_unique<DgFileExportTextTab>(score);
            }},
        {"DgHeadKey", [] { return std::make_unique<DgHeadKey>(1); }},
        {"DgHeadTempo", [] { return std::make_unique<DgHeadTempo>(); }},
        {"DgHeadTime", [] { return std::make_unique<DgHeadTime>(); }},
        {"DgPartPropSimple", [] { return std::make_unique<DgPartPropSimple>(); }},
        {"DgPin", [] { return std::make_unique<DgPin>(); }},
        {"DgQuantize", [] { return std::make_unique<DgQuantize>(); }},
        {"DgTempo", [] { return std::make_unique<DgTempo>(); }},
    };
}

} // namespace

class KeyboardAccess : public DialogTest, public testing::WithParamInterface<platform::UiLanguage> {
protected:
    // Takes the language from the test parameter before the test body runs, so the factories build
    // their dialogs in that language.
    UiLanguage language{GetParam()};
};

TEST_P(KeyboardAccess, EveryControlIsReachableNamedAndHasAMnemonic)
{
    for (const DialogCase& c : allDialogs()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        // Taken once, after the dialog is shown and before its widgets are judged, since the
        // checks below change neither focus nor visibility.
        const std::set<const QWidget*> chain = tabChain(*dialog);
        // Starts empty for each dialog: two dialogs may share a letter, two controls of one dialog
        // may not.
        std::set<QChar> mnemonics;
        // Counted so that a dialog in which no control was found cannot pass by having nothing to
        // check.
        int controls = 0;
        for (QWidget* widget : dialog->findChildren<QWidget*>()) {
            if (!isControl(widget) || !widget->isVisibleTo(dialog.get()))
                continue;
            ++controls;
            const std::string id = widget->objectName().toStdString();
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << id;
            // A disabled control is missing from the chain by design, so only its name and
            // mnemonic are checked.
            if (widget->isEnabled()) {
                EXPECT_TRUE(reachable(widget, chain)) << id;
            }
            if (qobject_cast<QAbstractButton*>(widget) || isTyped(widget)) {
                const QChar mnemonic = mnemonicOf(mnemonicTextOf(*dialog, widget));
                EXPECT_FALSE(mnemonic.isNull()) << id;
                // insert reports false when the letter is already there: "&Save" and "&Stop" both
                // give S, and the second one fails. A null mnemonic is stored too, so a second
                // control without one fails here as well.
                EXPECT_TRUE(mnemonics.insert(mnemonic).second)
                    << id << " repeats the mnemonic " << QString(mnemonic).toStdString();
            }
        }
        // The one dialog allowed to have no control at all.
        if (std::string(c.name) != "DgFileProgress") {
            EXPECT_GT(controls, 0);
        }
    }
}

TEST_P(KeyboardAccess, EscapeClosesEveryDialogWithSomethingToCancel)
{
    for (const DialogCase& c : allDialogs()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog = c.make();
        // The dialog has to be visible before Escape is sent, or the check that it is hidden
        // afterwards would prove nothing.
        dialog->show();
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        // A dialog that does not simply close takes one of two branches: the start page is
        // recognised by its type, and what is left must be a progress window.
        if (c.escapeCloses) {
            EXPECT_FALSE(dialog->isVisible());
        } else if (auto* start = qobject_cast<DgFileStart*>(dialog.get())) {
            EXPECT_EQ(start->choice, DgFileStart::kExit); // closing the first page ends the program
        } else {
            EXPECT_TRUE(dialog->isVisible()); // the progress runs on
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, KeyboardAccess,
    testing::Values(platform::UiLanguage::Japanese, platform::UiLanguage::English),
    [](const testing::TestParamInfo<platform::UiLanguage>& info) {
        // GoogleTest adds this to the test name, so it must be unique and made of letters, digits
        // or underscores. A third language would need a branch of its own, or it would also be
        // called English.
        return info.param == platform::UiLanguage::Japanese ? std::string("Japanese") : std::string("English");
    });
