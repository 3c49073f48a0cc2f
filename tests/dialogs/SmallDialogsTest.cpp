/*
 * Drives the small dialogs one at a time: presets go into public fields, the dialog is shown, its
 * controls are worked as a user would, and the answers are read back from the same fields after a
 * button press. The two progress windows are fed steps or pages instead and checked by what they
 * show. Some tests also need a score or a profile entry, which they set up before the dialog is
 * built. The key list is checked for its rows and, through a recording paint device, for how often
 * a row's text is drawn.
 */
#include "dialogs/editing/DgEditReflectPartChange.h"
#include "dialogs/settings/DgFilePrintLayout.h"
#include "dialogs/kit/DgEmbossProgress.h"
#include "dialogs/kit/DgFileProgress.h"
#include "dialogs/keyboards/DgInput.h"
#include "dialogs/editing/DgJump.h"
#include "dialogs/keyboards/DgKeyBinding.h"
#include "dialogs/kit/DgMessageBoxWithCheck.h"
#include "dialogs/kit/DgMessageBoxWithCheckYesNo.h"
#include "dialogs/settings/DgSoundAlarm.h"
#include "dialogs/translation/DgXMLResult.h"
#include "model/dictionary/TextToSymbolCodes.h"
#include "model/score/CurrentScore.h"
#include "platform/profile/Profile.h"

#include "DialogTestSupport.h"
#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

// English is the default for every test here. A test that needs Japanese creates a second
// UiLanguage of its own, which ends with that test's scope, before this member does.
class SmallDialogs : public DialogTest {
protected:
    UiLanguage english{platform::UiLanguage::English};
};

// Tries three ways in, because each reaches the line edit differently: setting the text, inserting
// a block as a paste does, and typing key by key. No score is passed, since the text is never
// converted here.
TEST_F(SmallDialogs, TextInputKeepsAtMostAHundredCharacters)
{
    DgInput dialog(kLetterTextInput, nullptr, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "アルファベット入力");
    dialog.edit()->setText(QString(150, QLatin1Char('a')));
    EXPECT_EQ(dialog.edit()->text().size(), 100);
    dialog.edit()->clear();
    dialog.edit()->insert(QString(120, QChar(0x3042))); // pasted kana
    EXPECT_EQ(dialog.edit()->text().size(), 100);
    dialog.edit()->clear();
    QTest::keyClicks(dialog.edit(), QString(120, QLatin1Char('k')));
    EXPECT_EQ(dialog.edit()->text().size(), 100);
}

TEST_F(SmallDialogs, TextInputAnswersTheCodesOfTheTextOrStaysOpenWithIt)
{
    FixtureDictionary dictionary;
    const CurrentScore::Restorer restore;
    ScoreBuilder builder({kStaffPart});
    builder.score().setLanguage(0);
    std::vector<SymbolCode> expected;
    // The expected codes come from the same conversion with the same score and input kind. The
    // test therefore shows that the dialog passes the result on unchanged, not which codes are
    // right.
    ASSERT_EQ(textToSymbolCodes(builder.score(), nullptr, kLetterTextInput, "ab", expected), 1);

    DgInput dialog(kLetterTextInput, &builder.score(), nullptr);
    dialog.show();
    dialog.edit()->setText("ab");
    press(dialog, 1);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.codes, expected);
    EXPECT_EQ(dialog.codeCount, static_cast<int>(expected.size()));

    DgInput refused(kLetterTextInput, &builder.score(), nullptr);
    refused.show();
    // Letter input cannot convert this character. The dialog must tell the user, stay open with
    // the text still there to correct, and report no codes.
    refused.edit()->setText("漢");
    press(refused, 1);
    EXPECT_TRUE(refused.isVisible());
    EXPECT_EQ(refused.edit()->text(), "漢");
    EXPECT_FALSE(prompter->boxes.empty());
    EXPECT_EQ(refused.codeCount, 0);
}

TEST_F(SmallDialogs, JumpShowsThePresetNumbersAndAnswersTheTypedOnes)
{
    DgJump dialog;
    dialog.partNumber = 1;
    dialog.measureNumber = 0;
    dialog.show();
    EXPECT_EQ(dialog.partBox()->value(), 1);
    EXPECT_EQ(dialog.measureBox()->value(), 0);
    // Selects the preset 0, so that the typed digits replace it instead of being added to it.
    dialog.measureBox()->selectAll();
    QTest::keyClicks(dialog.measureBox(), "12");
    dialog.partBox()->setValue(3);
    press(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.measureNumber, 12);
    EXPECT_EQ(dialog.partNumber, 3);
    // No number beyond what the box holds can be typed.
    DgJump bounded;
    // A preset above the limit is cut down to kMaxNumber when shown.
    bounded.measureNumber = 1'000'000;
    bounded.show();
    EXPECT_EQ(bounded.measureBox()->value(), DgJump::kMaxNumber);
}

TEST_F(SmallDialogs, ReflectPartChangeOpensOnTheScoresChordMethod)
{
    FixtureDictionary dictionary;
    const CurrentScore::Restorer restore;
    ScoreBuilder builder({kStaffPart});
    // The two presets come from different places: the chord method from the score and the language
    // from the profile. Both are 1 or 2 and not 0, so a dialog that ignored them would be noticed.
    builder.score().setChordWritingMethod(2);
    platform::Profile::WriteProfileInt("Settings", "Language", 1);
    DgEditReflectPartChange dialog;
    dialog.show();
    EXPECT_TRUE(dialog.autoBox()->isChecked());
    EXPECT_EQ(dialog.languageBox()->currentIndex(), 1);
    // Button 10116 stands for method 2 and button 10115 for method 1, as the answer after the
    // click below confirms.
    EXPECT_TRUE(control<QAbstractButton>(dialog, 10116)->isChecked());
    dialog.autoBox()->click();
    control<QAbstractButton>(dialog, 10115)->click();
    press(dialog, 1);
    EXPECT_EQ(dialog.autoAssign, 0);
    EXPECT_EQ(dialog.language, 1);
    EXPECT_EQ(dialog.chordMethod, 1);
}

// Starts on print kind 1, switches to the hard copy and back, and checks that the greying follows
// each switch.
TEST_F(SmallDialogs, PrintLayoutGreysOutEverythingForAHardCopy)
{
    DgFilePrintLayout dialog;
    dialog.printKind = 1;
    // With the measures per line chosen automatically, the number box for them is greyed, while
    // the blocks box stays usable.
    dialog.autoMeasuresPerLine = 1;
    dialog.measuresPerLine = 4;
    dialog.blocksPerPage = 30; // more than a page holds
    int selections = 0;
    dialog.selectParts = [&] { ++selections; };
    dialog.show();
    EXPECT_FALSE(dialog.measuresBox()->isEnabled());
    EXPECT_TRUE(dialog.blocksBox()->isEnabled());
    EXPECT_TRUE(dialog.selectPartsButton()->isEnabled());
    EXPECT_EQ(dialog.blocksBox()->value(), DgFilePrintLayout::kMaxBlocksPerPage);
    dialog.selectPartsButton()->click();
    EXPECT_EQ(selections, 1);

    // Button 1098 is the hard copy. printKind changes on the click itself, not only on OK.
    control<QAbstractButton>(dialog, 1098)->click();
    EXPECT_EQ(dialog.printKind, 0);
    // The list type is spelled out because the controls are of different widget classes, from
    // which the loop could not deduce a common one.
    for (QWidget* widget : std::initializer_list<QWidget*>{dialog.autoMeasuresBox(), dialog.autoBlocksBox(),
             dialog.measuresBox(), dialog.blocksBox(), dialog.selectPartsButton()})
        EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();

    // Button 1120 goes back to kind 1. Unticking the automatic choice then frees the measures box
    // for a number of its own.
    control<QAbstractButton>(dialog, 1120)->click();
    dialog.autoMeasuresBox()->click();
    EXPECT_TRUE(dialog.measuresBox()->isEnabled());
    dialog.measuresBox()->setValue(6);
    press(dialog, 1);
    EXPECT_EQ(dialog.printKind, 1);
    EXPECT_EQ(dialog.autoMeasuresPerLine, 0);
    EXPECT_EQ(dialog.measuresPerLine, 6);
    // The stored 30 was cut to the limit when shown, and OK answers the limited value.
    EXPECT_EQ(dialog.blocksPerPage, 20);
}

TEST_F(SmallDialogs, ProgressShowsEachNewPerMilleOnceAndNeverGoesBack)
{
    DgFileProgress progress;
    progress.setTotal(1000);
    progress.reset();
    std::vector<int> shown;
    // Connected after reset, so only changes made by the steps are recorded. With a total of 1000
    // each step is one per mille and must give one signal.
    QObject::connect(progress.bar(), &QProgressBar::valueChanged, [&](int value) { shown.push_back(value); });
    for (int i = 0; i < 1000; ++i)
        progress.step();
    EXPECT_EQ(shown.size(), 1000u);
    // A step past the end changes neither the position nor the bar and sends no further signal.
    progress.step();
    EXPECT_EQ(progress.position(), 1000);
    EXPECT_EQ(progress.bar()->value(), 1000);
    EXPECT_EQ(shown.size(), 1000u);
}

// The number given to rescale is the work still to come, and the share already done must not move.
// At 400 of 1000 the remaining 60 % become 1200 steps, so the total is 1200 / 0.6 = 2000 and the
// position 800. At 5 of 10 the remaining half becomes 20, giving 20 of 40.
TEST_F(SmallDialogs, ProgressRescaleKeepsTheShare)
{
    struct Case {
        int total;
        int steps;
        int rescale;
        int position;
        int newTotal;
    };
    const Case cases[] = {
        {1000, 400, 1200, 800, 2000}, // 40 % stays 40 %
        {1000, 1000, 500, 1000, 1000}, // finished: nothing changes
        {10, 5, 20, 20, 40},
    };
    for (const Case& c : cases) {
        DgFileProgress progress;
        progress.setTotal(c.total);
        progress.reset();
        for (int i = 0; i < c.steps; ++i)
            progress.step();
        progress.rescale(c.rescale);
        EXPECT_EQ(progress.position(), c.position) << c.rescale;
        EXPECT_EQ(progress.total(), c.newTotal) << c.rescale;
    }
}

TEST_F(SmallDialogs, ProgressWithoutATotalShowsNothing)
{
    DgFileProgress progress;
    // A total of 0 must not be divided by; the step passes and the bar stays at 0.
    progress.setTotal(0);
    progress.reset();
    progress.step();
    EXPECT_EQ(progress.bar()->value(), 0);
    // A huge total does not overflow the per-mille arithmetic.
    progress.setTotal(2'000'000'000);
    // 3,000,000 steps times 1000 is 3,000,000,000, more than a 32-bit int holds. Divided by the
    // total of 2,000,000,000 this is 1.5, and the bar shows 1.
    for (int i = 0; i < 3'000'000; ++i)
        progress.step();
    EXPECT_EQ(progress.bar()->value(), 1);
    progress.reject(); // nothing to cancel
}

TEST_F(SmallDialogs, EmbossingProgressShowsThePagesSentAndCancelStopsTheJob)
{
    DgEmbossProgress progress;
    progress.begin(200);
    EXPECT_TRUE(progress.isVisible());
    // The return value tells the sender whether to go on: true until the user cancels, false from
    // then on.
    EXPECT_TRUE(progress.pagesSent(1));
    EXPECT_EQ(progress.pagesLabel()->text(), "1 of 200 pages sent");
    EXPECT_EQ(progress.bar()->maximum(), 200);
    EXPECT_EQ(progress.bar()->value(), 1);
    // The cancel button holds the focus from the start, so the job can be stopped from the
    // keyboard without searching for it.
    EXPECT_EQ(progress.focusWidget(), progress.cancelButton());
    progress.cancelButton()->click();
    EXPECT_FALSE(progress.pagesSent(2));
    // A page reported after the cancel is still counted on the bar, since it has already been
    // sent.
    EXPECT_EQ(progress.bar()->value(), 2);
    progress.end();
    EXPECT_FALSE(progress.isVisible());

    // A new job starts uncancelled; Escape cancels like the button.
    UiLanguage japanese(platform::UiLanguage::Japanese);
    DgEmbossProgress again;
    again.begin(3);
    // The label is filled by begin, before any page is reported. The Japanese text names the total
    // first, so the two numbers change places.
    EXPECT_EQ(again.pagesLabel()->text(), "3ページ中0ページを出力しました");
    EXPECT_TRUE(again.pagesSent(1));
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_FALSE(again.pagesSent(2));
}

TEST_F(SmallDialogs, AlarmShowsTheStoredSetting)
{
    {
        // With no Alarm entry written yet, the box opens ticked. Unticking it and confirming
        // answers 0 in alarmOn.
        DgSoundAlarm dialog;
        dialog.show();
        EXPECT_TRUE(dialog.checkBox()->isChecked()); // on by default
        dialog.checkBox()->click();
        press(dialog, 1);
        EXPECT_EQ(dialog.alarmOn, 0);
    }
    // Writes the entry itself, so the second dialog is tested against a known profile and not
    // against what the first one left behind.
    platform::Profile::WriteProfileInt("Settings", "Alarm", 0);
    DgSoundAlarm dialog;
    dialog.show();
    EXPECT_FALSE(dialog.checkBox()->isChecked());
    EXPECT_EQ(dialog.alarmOn, 0);
}

TEST_F(SmallDialogs, KeyListShowsTheRowsOfTheUsersLanguage)
{
    const int ids[] = {1038, 1054, 1064, 1074, 1096};
    // Adds up the rows of the five lists, so a row lost from any one of them changes the total.
    auto rows = [&](const DgKeyBinding& dialog) {
        int count = 0;
        for (int id : ids)
            count += dialog.list(id)->count();
        return count;
    };
    {
        // The rows are read without showing the dialog, so they are already filled in by its
        // constructor. The block ends this dialog before the language changes.
        DgKeyBinding dialog;
        EXPECT_EQ(rows(dialog), 57);
        EXPECT_EQ(dialog.list(1038)->item(0)->text(), "file new\t\tCtrl+N");
        EXPECT_EQ(dialog.list(1074)->item(12)->text(), "play from start\tF4");
    }
    UiLanguage japanese(platform::UiLanguage::Japanese);
    // Built after the switch to Japanese, which has its own rows and not just translated ones: 79
    // instead of 57, with the F4 entry at row 15 instead of 12.
    DgKeyBinding dialog;
    EXPECT_EQ(rows(dialog), 79);
    EXPECT_EQ(dialog.list(1074)->item(15)->text(), "全体演奏\t\t\tF4");
}

namespace {

// A canvas that records the texts painted on it.
class TextRecordingDevice : public QPaintDevice {
public:
    // Keeps the strings and discards all other drawing, so backgrounds and selection colours
    // cannot disturb the count.
    class Engine : public QPaintEngine {
    public:
        // QPainter becomes active only if the engine reports success here.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        // A string may arrive in several items, for instance split at its tabs, so callers should
        // join the list before searching it.
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts.push_back(item.text()); }
        Type type() const override { return QPaintEngine::User; }
        QStringList texts;
    };

    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QStringList& texts() const { return m_engine.texts; }

protected:
    // QPainter asks the device for its size and resolution. Fixed values, 400 by 100 at 96 dpi,
    // keep the text layout independent of the screen.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return 400;
        case PdmHeight: return 100;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        // Qt expects this ratio as a fixed-point integer, so a ratio of 1 is the scale factor
        // itself.
        case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    // Mutable because paintEngine() is const in Qt's interface and yet has to hand out a pointer
    // that can be changed.
    mutable Engine m_engine;
};

} // namespace

// Each row of the key list is painted once, selected or not.
TEST_F(SmallDialogs, KeyListPaintsEachRowOnce)
{
    DgKeyBinding dialog;
    dialog.show();
    QListWidget* list = dialog.list(1038);
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        const QModelIndex index = list->model()->index(0, 0);
        QStyleOptionViewItem option;
        // The option is put together by hand, with the list's palette, font and state and the
        // row's own rectangle, because the delegate is called directly and not from a paint event.
        option.initFrom(list);
        option.rect = list->visualRect(index);
        if (selected)
            option.state |= QStyle::State_Selected;
        option.widget = list;
        // A new canvas for each round, so the unselected row's text is not counted again with the
        // selected one.
        TextRecordingDevice canvas;
        {
            // The block destroys the painter, which ends painting, before the device is read and
            // goes away itself.
            QPainter painter(&canvas);
            list->itemDelegate()->paint(&painter, option, index);
        }
        // Joined first, so the count does not depend on how the row was split. Exactly 1 rules out
        // both a missing text and one drawn twice on top of itself.
        EXPECT_EQ(canvas.texts().join(QString()).count(QStringLiteral("file new")), 1) << canvas.texts().join('|').toStdString();
    }
}

TEST_F(SmallDialogs, CheckBoxMessageBoxesTellWhetherTheBoxWasTicked)
{
    DgMessageBoxWithCheck box;
    box.setMessage("Beats do not fit.", "Do not ask again");
    box.show();
    EXPECT_FALSE(box.checkBox()->isChecked());
    EXPECT_EQ(box.checkBox()->accessibleName(), "Do not ask again");
    box.checkBox()->click();
    press(box, 1);
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_EQ(box.isChecked(), 1);

    struct Case {
        int button; // 0: Escape
        int dialogResult;
        int answer;
        int checked;
    };
    // No and Escape both end as Rejected, so only answer tells them apart: 7 for No and 0 for
    // Escape. The tick is kept with Yes and with No, but Escape drops it, although the box was
    // clicked in all three cases.
    const Case cases[] = {
        {DgMessageBoxWithCheckYesNo::kYes, QDialog::Accepted, 6, 1},
        {DgMessageBoxWithCheckYesNo::kNo, QDialog::Rejected, 7, 1},
        {0, QDialog::Rejected, 0, 0},
    };
    for (const Case& c : cases) {
        DgMessageBoxWithCheckYesNo question;
        question.setMessage("Translate anyway?", "Do not ask again");
        question.show();
        question.checkBox()->click();
        if (c.button)
            press(question, c.button);
        else
            QTest::keyClick(&question, Qt::Key_Escape);
        EXPECT_EQ(question.result(), c.dialogResult) << c.button;
        EXPECT_EQ(question.answer, c.answer) << c.button;
        EXPECT_EQ(question.isChecked(), c.checked) << c.button;
    }
}

TEST_F(SmallDialogs, ConversionResultShowsTheOutcomeTheLogAndItsFile)
{
    struct Case {
        int outcome;
        const char* text;
    };
    const Case cases[] = {
        {0, "Converted normally."},
        {1, "Some error occured, but converted to end."},
        {2, "Some error occured, so comvertion stopped."},
        {3, "The conversion tool ended with an unexpected exit code."},
    };
    for (const Case& c : cases) {
        DgXMLResult dialog;
        dialog.setLogFileName("/tmp/import.log");
        dialog.setLogLines({"line 1", "line 2"});
        // A second call adds to the lines already there instead of replacing them, which makes
        // three rows below.
        dialog.setLogLines({"line 3"});
        dialog.setTitle("MusicXML Export Result");
        dialog.setResult(c.outcome);
        dialog.show();
        EXPECT_EQ(dialog.outcomeList()->item(0)->text(), c.text);
        EXPECT_EQ(dialog.logList()->count(), 3);
        EXPECT_EQ(dialog.fileList()->item(0)->text(), "/tmp/import.log");
        EXPECT_EQ(dialog.windowTitle(), "MusicXML Export Result");
    }
    // Shown without any setter called, the dialog has an empty log but still one row for the
    // outcome.
    DgXMLResult empty;
    empty.show();
    EXPECT_EQ(empty.logList()->count(), 0);
    EXPECT_EQ(empty.outcomeList()->count(), 1);
}
