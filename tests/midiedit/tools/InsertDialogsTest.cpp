// The event and note insertion dialogs, the insertion sheet, the SMF wizard
// and the tool window base they stand on: what their controls insert, where
// the cursor goes, what they speak, and that every control is named.

#include "midiedit/core/MidiViewFixture.h"

#include "midiedit/CMothView.h"
#include "midiedit/core/CUsrProfile.h"
#include "midiedit/frames/FrameMessages.h"
#include "midiedit/tools/CEvInsertDlg.h"
#include "midiedit/tools/CNoteManDlg.h"
#include "midiedit/tools/CPpInsDlg.h"
#include "midiedit/tools/CWizardDlg.h"
#include "support/RecordingPrompter.h"
#include "support/RecordingSpeech.h"
#include "support/TempSettingsFolder.h"
#include "NamedControls.h"
#include "platform/strings/StringTable.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>

namespace {

// Works the insertion windows as a user does, with clicks and keys on controls found by number,
// and then compares the song's records, the view's cursor, the spoken text and the prompts. The
// dialogs insert into the fixture's document, and the test view on that document takes the cursor
// on when automatic advance is set. Closing destroys a dialog's window while the dialog object
// keeps its settings, so controls are looked up again after each opening. The main frame is told
// of window changes through posted events, which the test delivers itself.
template <class T>
T* control(QDialog* window, int id)
{
    // A closed dialog has no window, and the lookup then gives null just as it does for an unknown
    // number.
    return window ? window->findChild<T*>(QStringLiteral("id%1").arg(id)) : nullptr;
}

class InsertDialogsTest : public MidiSongTest {
protected:
    void SetUp() override
    {
        MidiSongTest::SetUp();
        speech = RecordingSpeech::install();
        prompter = RecordingPrompter::install();
        // The spoken texts are compared with Japanese literals. TearDown drops the choice again so
        // that it does not reach other tests.
        platform::StringTable::setLanguage(platform::UiLanguage::Japanese);
    }
    void TearDown() override
    {
        platform::StringTable::setLanguage(std::nullopt);
        MidiSongTest::TearDown();
    }
    std::shared_ptr<RecordingSpeech> speech;
    std::shared_ptr<RecordingPrompter> prompter;
    TempSettingsFolder settings;
};

TEST_F(InsertDialogsTest, EventDialogInsertsTheChosenEventAndMovesOn)
{
    // The view comes before the dialog, because opening the dialog asks the document's views for
    // the cursor.
    TestMidiView view(*doc);
    CEvInsertDlg dialog;
    ASSERT_EQ(dialog.toggleWindow(nullptr, &*doc), 1);
    EXPECT_EQ(view.hints.back(), MidiHint::ReportCursor);  // asked for the cursor
    EXPECT_TRUE(unnamedControls(*dialog.window()).empty());
    dialog.setCurrentPosition(480, 1, 2, 0);
    EXPECT_EQ(control<QLabel>(dialog.window(), 1865)->text(), "2");

    // A dotted quarter is 480 x 1.5 = 720 ticks.
    dialog.selectEntry(8);  // 付点４分音符
    EXPECT_EQ(control<QLineEdit>(dialog.window(), 1859)->text(), "720");
    view.gotoTick(480);
    QTest::mouseClick(control<QPushButton>(dialog.window(), 1862), Qt::LeftButton);
    // Each entry is tick, key and sounding length: 720 x 75 / 100 = 540. The cursor below moves by
    // the full 720 instead, 480 + 720 = 1200.
    EXPECT_EQ(notes(doc->song), (Notes{{480, 60, 540}}));  // 720 at 75 %
    // The record keeps the dot apart from the length, so the dotted note can still be told from
    // the plain number 720.
    EXPECT_EQ(CStream::MmsGetDot(&doc->currentRecord), 1);
    EXPECT_EQ(speech->lastText(), "音符入力");
    EXPECT_EQ(view.oldSet.cursorTick, 1200);  // on by 720

    dialog.selectKind(5);   // 拡張コントロール
    dialog.selectEntry(14); // ブライトネス
    // Switches the advance off, so the next insertion leaves the cursor at 1200.
    control<QCheckBox>(dialog.window(), 1863)->setChecked(false);
    QTest::mouseClick(control<QPushButton>(dialog.window(), 1862), Qt::LeftButton);
    const auto controllers = songRecordsOfKind(doc->song, AeKind::ControlChange);
    ASSERT_EQ(controllers.size(), 1u);
    // Byte 4 of the record holds the controller number; 74 is brightness.
    EXPECT_EQ(controllers[0].u8(4), 74);
    EXPECT_EQ(speech->lastText(), "ブライトネス入力");
    EXPECT_EQ(view.oldSet.cursorTick, 1200);  // no advance

    // The close button closes without inserting; Enter inserts, shows it and closes.
    QTest::mouseClick(control<QPushButton>(dialog.window(), 1), Qt::LeftButton);
    EXPECT_EQ(dialog.isOpen, 0);
    EXPECT_EQ(songRecordsOfKind(doc->song, AeKind::ControlChange).size(), 1u);
    ASSERT_EQ(dialog.toggleWindow(nullptr, &*doc), 1);
    // The event list is looked up anew because the window closed above took its controls with it.
    // Enter here does both jobs, inserting the second controller and closing.
    QTest::keyClick(control<QListWidget>(dialog.window(), 1858), Qt::Key_Return);
    EXPECT_EQ(songRecordsOfKind(doc->song, AeKind::ControlChange).size(), 2u);
    EXPECT_EQ(dialog.isOpen, 0);
    EXPECT_EQ(dialog.window(), nullptr);
}

TEST_F(InsertDialogsTest, NoteDialogEntersTypedChordsAndItsLengths)
{
    TestMidiView view(*doc);
    CNoteManDlg dialog;
    ASSERT_EQ(dialog.toggleWindow(nullptr, &*doc), 1);
    EXPECT_TRUE(unnamedControls(*dialog.window()).empty());
    control<QSpinBox>(dialog.window(), 1873)->setValue(3);  // track 3 shown, 2 stored
    control<QSpinBox>(dialog.window(), 1869)->setValue(2);
    // Tells the dialog alone where to insert; the view's cursor stays where it was.
    dialog.setCurrentPosition(960, 1, 3, 0);

    auto* command = control<QPlainTextEdit>(dialog.window(), 1877);
    command->setFocus();
    QTest::keyClicks(command, "c4 e g");
    QTest::keyClick(command, Qt::Key_Return);
    EXPECT_TRUE(dialog.isOpen);  // Enter does not close this window
    EXPECT_TRUE(command->toPlainText().isEmpty());
    // A chord's notes share one tick, and each sounds for 75 % of a quarter, 480 x 0.75 = 360.
    EXPECT_EQ(notes(doc->song), (Notes{{960, 60, 360}, {960, 64, 360}, {960, 67, 360}}));
    for (const tagAEFORM& r : songRecordsOfKind(doc->song, AeKind::Note)) {
        EXPECT_EQ(r.track(), 2);
        EXPECT_EQ(r.line(), 1);
        EXPECT_EQ(r.velocity(), 72);
    }
    // The chord counts as one step: one advance for each note would give 3 x 480 = 1440. The view
    // was never moved to 960, so that does not enter into it either.
    EXPECT_EQ(view.oldSet.cursorTick, 480);  // the cursor moved on by the quarter once

    QTest::keyClicks(command, "c");
    QTest::keyClick(command, Qt::Key_Return);
    // The second field of the tuple is the key. A bare "c" gives 60 because the dialog keeps the
    // octave of "c4" between commands.
    EXPECT_EQ(std::get<1>(notes(doc->song).back()), 60);  // the octave carried over

    // Three dots add a half, a quarter and an eighth of the length: 480 + 240 + 120 + 60 = 900.
    // Pressing the same dots again releases them.
    dialog.pressDot(3);
    EXPECT_EQ(dialog.length, 900);
    EXPECT_EQ(control<QSpinBox>(dialog.window(), 1954)->value(), 900);
    dialog.pressDot(3);
    EXPECT_EQ(dialog.length, 480);
    dialog.chooseLength(0);
    dialog.pressDot(1);
    // The first length is a whole note, 1920 ticks, and its dot makes 1920 + 960 = 2880.
    EXPECT_EQ(std::make_pair(dialog.length, dialog.durationId), std::make_pair(2880, 2));

    QTest::mouseClick(control<QPushButton>(dialog.window(), 1948), Qt::LeftButton);
    EXPECT_EQ(speech->lastText(), "前に戻る実行");
    QTest::mouseClick(control<QPushButton>(dialog.window(), 1930), Qt::LeftButton);
    EXPECT_EQ(speech->lastText(), "アンドゥ実行");
    // Four notes stood in the song, three from the chord and one from the last command. Undo works
    // by command, so one press takes back that single note.
    EXPECT_EQ(notes(doc->song).size(), 3u);  // the last command taken back

    QTest::keyClick(command, Qt::Key_Escape);
    EXPECT_EQ(dialog.isOpen, 0);
    // The same dialog object builds a new window and fills it from its kept settings, which is why
    // 2880 shows again.
    ASSERT_EQ(dialog.toggleWindow(nullptr, &*doc), 1);  // the settings stay
    EXPECT_EQ(control<QSpinBox>(dialog.window(), 1954)->value(), 2880);
    dialog.toggleWindow(nullptr, nullptr);
}

TEST_F(InsertDialogsTest, SheetNotePageComputesLengthsAndDivisions)
{
    TestMidiView view(*doc);
    auto sheet = std::make_unique<CPpInsDlg>();
    ASSERT_EQ(sheet->toggleWindow(nullptr, &*doc), 1);
    EXPECT_TRUE(unnamedControls(*sheet->window()).empty());
    CPpInsNote& note = sheet->notePage();
    EXPECT_EQ(control<QLineEdit>(sheet->window(), 2316)->text(), "75");
    note.pressDot(1);
    note.pressTuplet(3);
    EXPECT_EQ(sheet->noteLength, 240);  // 480 x 1.5 / 3
    EXPECT_EQ(sheet->step, 240);
    // Dots and tuplets are separate factors. Releasing the dot leaves the triplet in force, 480 /
    // 3 = 160, and releasing the triplet brings back 480.
    note.pressDot(1);  // released
    EXPECT_DOUBLE_EQ(note.dotFactor, 1.0);
    EXPECT_EQ(sheet->noteLength, 160);
    note.pressTuplet(3);
    EXPECT_EQ(sheet->noteLength, 480);

    // The choices count from 1 in this call while divisionIndex counts from 0, so 4 becomes 3.
    note.chooseDivision(4);  // "3:1"
    EXPECT_EQ(note.divisionText, "3:1");
    EXPECT_EQ(note.divisionIndex, 3);
    sheet->setCurrentTick(480);
    QTest::mouseClick(control<QPushButton>(sheet->window(), 2314), Qt::LeftButton);
    // 3:1 splits 480 into 360 and 120. The second note therefore starts at 480 + 360 = 840, and at
    // 75 % they sound for 270 and 90.
    EXPECT_EQ(notes(doc->song), (Notes{{480, 60, 270}, {840, 60, 90}}));
    EXPECT_EQ(view.oldSet.cursorTick, 480);  // "Auto" moved on by the step

    note.setUserDivision(true);
    // Cleared first, since keyClicks types into the text already there and the field must hold
    // nothing but "0".
    control<QLineEdit>(sheet->window(), 2290)->setText(QString());
    QTest::keyClicks(control<QLineEdit>(sheet->window(), 2290), "0");
    QTest::mouseClick(control<QPushButton>(sheet->window(), 2314), Qt::LeftButton);
    EXPECT_EQ(notes(doc->song).size(), 2u);  // a division of 0 inserts nothing
    EXPECT_FALSE(prompter->lastText().empty());
}

TEST_F(InsertDialogsTest, SheetPagesShareStepAndAutoAndCycleWithCtrlArrows)
{
    TestMidiView view(*doc);
    auto sheet = std::make_unique<CPpInsDlg>();
    ASSERT_EQ(sheet->toggleWindow(nullptr, &*doc), 1);
    sheet->setCurrentPage(1);  // Cont
    QTest::mouseClick(control<QPushButton>(sheet->window(), 2059), Qt::LeftButton);  // Volume
    ASSERT_EQ(songRecordsOfKind(doc->song, AeKind::ControlChange).size(), 1u);
    // Byte 8 of the record holds the controller's value.
    EXPECT_EQ(songRecordsOfKind(doc->song, AeKind::ControlChange)[0].u8(8), 100);
    EXPECT_EQ(view.oldSet.cursorTick, 480);

    // "Auto" cleared on the Cont page is seen by the Prog page when it becomes active.
    QCheckBox* autoCont = nullptr;
    // The loop keeps the last box found, so it depends on "Auto" being the last check box of this
    // page.
    for (QCheckBox* box : sheet->page(1).widget()->findChildren<QCheckBox*>())
        autoCont = box;
    ASSERT_NE(autoCont, nullptr);
    QTest::mouseClick(autoCont, Qt::LeftButton);
    EXPECT_EQ(sheet->autoAdvance, 0);
    // The flag lives in the sheet, not in the pages; a page takes it over when it becomes the
    // active one.
    sheet->setCurrentPage(2);
    for (QCheckBox* box : sheet->page(2).widget()->findChildren<QCheckBox*>())
        EXPECT_FALSE(box->isChecked());
    QTest::mouseClick(sheet->page(2).widget()->findChild<QPushButton*>(QStringLiteral("id2348")), Qt::LeftButton);
    EXPECT_EQ(view.oldSet.cursorTick, 480);  // no advance

    // The SysEx page's length reaches the Manual template.
    sheet->setCurrentPage(3);
    QLineEdit* length = control<QLineEdit>(sheet->window(), 2441);
    length->setFocus();
    QTest::keyClicks(length, "4");
    QTest::mouseClick(control<QPushButton>(sheet->window(), 2440), Qt::LeftButton);
    EXPECT_EQ(songRecordsOfKind(doc->song, AeKind::SysEx).size(), 1u);

    // The pages form a ring from 0 to 5: Ctrl+Right on the last goes to the first, and Ctrl+Left
    // on the first goes to the last. The key is sent to a control of the page that is active at
    // the time.
    sheet->setCurrentPage(5);
    QTest::keyClick(control<QPushButton>(sheet->window(), 2021), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(sheet->currentPage(), 0);
    QTest::keyClick(control<QPushButton>(sheet->window(), 2314), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(sheet->currentPage(), 5);

    // Escape closes it; a new sheet starts from the defaults.
    QTest::keyClick(control<QPushButton>(sheet->window(), 2021), Qt::Key_Escape);
    EXPECT_EQ(sheet->isOpen, 0);
    // The settings belong to the sheet object, so reopening the old one would not show the
    // defaults; it takes a new object.
    sheet = std::make_unique<CPpInsDlg>();
    ASSERT_EQ(sheet->toggleWindow(nullptr, &*doc), 1);
    EXPECT_EQ(sheet->step, 480);
    EXPECT_EQ(sheet->noteLength, 480);
    EXPECT_EQ(control<QLineEdit>(sheet->window(), 2153)->text(), "480");
}

TEST_F(InsertDialogsTest, ToolWindowsKeepTheirPlaceAndTellTheMainFrame)
{
    // Takes the main frame's place and keeps each frame message with its lParam, in order of
    // arrival.
    struct Frame : QObject {
        bool event(QEvent* e) override
        {
            // The type is checked before the cast, which is valid for frame messages alone; other
            // events go on to QObject.
            if (e->type() != FrameMessageEvent::eventType())
                return QObject::event(e);
            const auto* m = static_cast<FrameMessageEvent*>(e);
            seen.emplace_back(m->message, m->lParam);
            return true;
        }
        std::vector<std::pair<std::uint32_t, std::intptr_t>> seen;
    } frame;
    CMothDialog::setMainFrame(&frame);
    CEvInsertDlg dialog;
    ASSERT_EQ(dialog.toggleWindow(nullptr, &*doc), 1);
    dialog.window()->move(140, 90);
    QTest::keyClick(control<QListWidget>(dialog.window(), 1857), Qt::Key_Tab, Qt::ControlModifier);
    // The close box merely posts a command to the frame, so the dialog still counts as open until
    // toggleWindow closes it.
    dialog.window()->close();  // the close box goes to the tool holder
    EXPECT_EQ(dialog.isOpen, 1);
    EXPECT_EQ(dialog.toggleWindow(nullptr, &*doc), 0);
    EXPECT_EQ(dialog.isOpen, 0);
    // The messages are posted, not sent, so nothing has been seen until they are delivered here.
    QCoreApplication::sendPostedEvents(&frame);
    // One message for each of the four actions, in their order: opening, Ctrl+Tab, the close box,
    // closing.
    const std::vector<std::pair<std::uint32_t, std::intptr_t>> expected{
        {kWindowList, 1}, {kWindowList, 0}, {kMidiToolCommand, 11}, {kWindowList, 2}};
    EXPECT_EQ(frame.seen, expected);
    // Closing stored the place under this name. Reading it fills left and top of the shared
    // profile, which the next check compares.
    ASSERT_TRUE(CUsrProfile::instance().readPosition("EventInsert"));
    EXPECT_EQ(std::make_pair(CUsrProfile::instance().left, CUsrProfile::instance().top), std::make_pair(140, 90));
    ASSERT_EQ(dialog.toggleWindow(nullptr, &*doc), 1);
    EXPECT_EQ(dialog.window()->pos(), QPoint(140, 90));
    dialog.toggleWindow(nullptr, &*doc);
    // The frame is a local of this test, so the static pointer to it is cleared before it goes out
    // of scope.
    CMothDialog::setMainFrame(nullptr);

    // A tool without a place neither reads nor writes one.
    CWizardDlg wizard;
    EXPECT_TRUE(wizard.windowName.empty());
}

TEST_F(InsertDialogsTest, WizardShowsOneGroupAtATime)
{
    CWizardDlg wizard;
    QDialog window;
    wizard.buildInto(window);
    // Without this isVisible would be false for every group, as a widget counts as visible only
    // when its window is shown.
    window.show();
    EXPECT_EQ(unnamedControls(window), std::vector<QString>{});
    // Reads the groups afresh at each call, in index order; exactly one of the three is expected
    // to be true.
    auto shown = [&] {
        return std::vector<bool>{wizard.group(0)->isVisible(), wizard.group(1)->isVisible(), wizard.group(2)->isVisible()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    wizard.chooseMode(CWizardDlg::Channel);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(wizard.channelPageWidget(0)->isVisible());
    wizard.choosePage(1);
    EXPECT_FALSE(wizard.channelPageWidget(0)->isVisible());
    EXPECT_TRUE(wizard.channelPageWidget(1)->isVisible());
    wizard.chooseMode(CWizardDlg::Item);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    // The chosen page is kept apart from what is visible, so going to Item and back shows page 1
    // and not page 0.
    wizard.chooseMode(CWizardDlg::Channel);  // the remembered page comes back
    EXPECT_TRUE(wizard.channelPageWidget(1)->isVisible());
    EXPECT_FALSE(wizard.channelPageWidget(0)->isVisible());
}

} // namespace
