// The settings, heading and part sound dialogs: each starts from its stored
// or preset values, refuses what it must with its message and answers
// exactly the values chosen.
#include "dialogs/settings/DgBPrint.h"
#include "dialogs/settings/DgBackup.h"
#include "dialogs/settings/DgCom.h"
#include "dialogs/editing/DgCheckMidiUpdate.h"
#include "dialogs/editing/DgEditChordType.h"
#include "dialogs/editing/DgEditClef.h"
#include "dialogs/editing/DgEditLanguage.h"
#include "dialogs/editing/DgHeadKey.h"
#include "dialogs/editing/DgHeadTempo.h"
#include "dialogs/editing/DgHeadTime.h"
#include "dialogs/settings/DgPartProp.h"
#include "dialogs/settings/DgPartPropSimple.h"
#include "dialogs/settings/DgPin.h"
#include "dialogs/settings/DgQuantize.h"
#include "dialogs/settings/DgTrackSelect.h"
#include "dialogs/tables/SettingsTexts.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/CurrentScore.h"

#include "DialogTestSupport.h"
#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <array>

namespace {

// Holds the interface in English for the life of each test, so button and message texts are
// compared in one language whatever language the machine is set to. Dialog tests that press OK
// pass button 1 to press(); 2 is Cancel.
class SettingsDialogs : public DialogTest {
protected:
    UiLanguage english{platform::UiLanguage::English};

    // Expected refusals are named by their id and looked up here, so the tests pin down which
    // message appears and not its wording.
    std::string message(int id) const { return settings_texts::load(id); }
};

// Writes into the line edit inside the spin box, the way typed digits arrive. Calling setValue
// would clamp a number outside the box's range before the dialog had a chance to judge it.
void typeInto(QSpinBox* box, int value)
{
    box->findChild<QLineEdit*>()->setText(QString::number(value));
}

} // namespace

// One number carries both answers: count is 0 when backup is off and otherwise the number chosen.
// The first dialog opens switched off, the second switched on with 25.
TEST_F(SettingsDialogs, BackupProposesTenAndAnswersZeroWhenOff)
{
    DgBackup off;
    off.count = 0;
    off.show();
    EXPECT_TRUE(off.onGroup()->button(0)->isChecked());
    // The stored 0 is not shown. The greyed box already holds the proposal, while the answer after
    // OK is still 0 because the off button is the one chosen.
    EXPECT_EQ(off.countBox()->value(), 10);
    EXPECT_FALSE(off.countBox()->isEnabled());
    press(off, 1);
    EXPECT_EQ(off.result(), QDialog::Accepted);
    EXPECT_EQ(off.count, 0);

    DgBackup on;
    on.count = 25;
    on.show();
    EXPECT_TRUE(on.onGroup()->button(1)->isChecked());
    EXPECT_EQ(on.countBox()->value(), 25);
    // Going off and on again drops the stored 25, which shows that the proposal comes from the
    // switch and not from the value the dialog opened with.
    on.onGroup()->button(0)->click();
    on.onGroup()->button(1)->click();
    EXPECT_EQ(on.countBox()->value(), 10); // switching on always proposes 10
    // 100 is the top of the box's range, so it has to come back unchanged.
    typeInto(on.countBox(), 100);
    press(on, 1);
    EXPECT_EQ(on.count, 100);
    EXPECT_EQ(on.countBox()->minimum(), 1);
    EXPECT_EQ(on.countBox()->maximum(), 100);
}

// Runs each model, port and size through a fresh dialog and checks both sides of OK: a refusal
// shows its message and leaves the dialog open, an accepted choice reaches the two actions exactly
// once the dialog has judged it.
TEST_F(SettingsDialogs, BraillePrinterRefusesWhatTheModelCannotDo)
{
    resetBPrinterState();
    struct Case {
        int model;
        int port;
        int cells;
        int lines;
        int refusal; // 0: accepted
    };
    // Models 4 and 3 are refused on the printer port, where model 0 passes. Model 5 takes its size
    // from the typed numbers: 60 by 40 passes, while 60 by 41, 9 by 22 and 32 by 9 fail, so 40 is
    // the last line count allowed and 9 is too small for either number.
    const Case cases[] = {
        {4, DgBPrint::kPrinterPort, 0, 0, settings_texts::kTen100SerialOnly},
        {3, DgBPrint::kPrinterPort, 0, 0, settings_texts::kEsa721SerialOnly},
        {0, DgBPrint::kPrinterPort, 0, 0, 0},
        {5, 0, 60, 40, 0},
        {5, 0, 60, 41, settings_texts::kCellsLinesRange},
        {5, 0, 9, 22, settings_texts::kCellsLinesRange},
        {5, 0, 32, 9, settings_texts::kCellsLinesRange},
    };
    for (const Case& c : cases) {
        DgBPrint dialog;
        // The starting values are a size that model 5 accepts, so a refusal can only come from
        // what the case changes below.
        dialog.model = 5;
        dialog.cells = 32;
        dialog.lines = 22;
        // No port index or layout value in the cases is -1, so finding it afterwards proves that
        // the action was never called.
        int storedPort = -1;
        std::array<int, 4> applied{-1, -1, -1, -1};
        dialog.actions.storePort = [&](int port) { storedPort = port; };
        dialog.actions.applyLayout = [&](int model, int paper, int cells, int lines) {
            applied = {model, paper, cells, lines};
        };
        dialog.show();
        dialog.modelBox()->setCurrentIndex(c.model);
        // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the
        // signal is sent by hand to make the dialog react to the new model.
        emit dialog.modelBox()->activated(c.model);
        dialog.portBox()->setCurrentIndex(c.port);
        typeInto(dialog.cellsBox(), c.cells);
        typeInto(dialog.linesBox(), c.lines);
        // Drops earlier messages, so the checks below see only what this press of OK brought up.
        prompter->boxes.clear();
        press(dialog, 1);
        if (c.refusal) {
            EXPECT_EQ(prompter->lastText(), message(c.refusal)) << c.model << " " << c.lines;
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(storedPort, -1); // nothing half-written
            EXPECT_EQ(applied[0], -1);
        } else {
            EXPECT_TRUE(prompter->boxes.empty());
            EXPECT_EQ(storedPort, c.port);
            // For model 5 the typed size is passed on with paper 0. Model 0 answers paper 1 with
            // 28 cells and 24 lines, although zeros were typed, so the typed numbers do not count
            // for it.
            const std::array<int, 4> expected =
                c.model == 5 ? std::array<int, 4>{5, 0, c.cells, c.lines} : std::array<int, 4>{0, 1, 28, 24};
            EXPECT_EQ(applied, expected);
        }
    }
}

// Checks what the dialog shows on opening, without confirming: a stored paper that fits, a stored
// size that fits none, and the model whose size is typed.
TEST_F(SettingsDialogs, BraillePrinterShowsTheStoredPaperAndPort)
{
    resetBPrinterState();
    DgBPrint dialog;
    // Model 3 chooses its size through the paper list, so the list is enabled and the cells box is
    // greyed.
    dialog.model = 3;
    dialog.paperKind = 2;
    dialog.cells = 40;
    dialog.lines = 24;
    dialog.port = 2;
    dialog.show();
    EXPECT_EQ(dialog.paperBox()->currentIndex(), 2);
    EXPECT_TRUE(dialog.paperBox()->isEnabled());
    EXPECT_FALSE(dialog.cellsBox()->isEnabled());
    // The port is stored as an index from 0, so port 2 is labelled COM3.
    EXPECT_EQ(dialog.comButton()->accessibleName(), "COM3  Setting");
    // The printer port has no serial line to set up, so choosing it must grey the button that
    // opens those settings.
    dialog.portBox()->setCurrentIndex(DgBPrint::kPrinterPort);
    emit dialog.portBox()->activated(DgBPrint::kPrinterPort);
    EXPECT_FALSE(dialog.comButton()->isEnabled());

    // The stored paper kind 2 does not survive a size of 99 by 99. The list falls back to its
    // first entry and still offers its four papers.
    DgBPrint unmatched;
    unmatched.model = 4;
    unmatched.paperKind = 2;
    unmatched.cells = 99;
    unmatched.lines = 99;
    unmatched.show();
    EXPECT_EQ(unmatched.paperBox()->currentIndex(), 0);
    EXPECT_EQ(unmatched.paperBox()->count(), 4);

    // Model 5 is the opposite of the first dialog: the paper list is empty and greyed, and the
    // stored 38 by 20 appears in the number boxes.
    DgBPrint typed;
    typed.model = 5;
    typed.cells = 38;
    typed.lines = 20;
    typed.show();
    EXPECT_FALSE(typed.paperBox()->isEnabled());
    EXPECT_EQ(typed.paperBox()->count(), 0);
    EXPECT_EQ(typed.cellsBox()->value(), 38);
    EXPECT_EQ(typed.linesBox()->value(), 20);
}

TEST_F(SettingsDialogs, SerialPortClearStoresAtOnceAndCancelKeepsIt)
{
    // Both dialogs below append to this one list, so its size counts the stores of the whole test:
    // one from the clear button, then a second from OK.
    std::vector<std::pair<int, SerialLineChoice>> stored;
    DgCom dialog;
    dialog.portIndex = 1;
    // The values are list positions, beginning with the baud rate and ending with the flow
    // control. The third is the parity, which is why its list opens on 3.
    dialog.line = {4, 5, 3, 2, 1};
    dialog.store = [&](int port, const SerialLineChoice& line) { stored.emplace_back(port, line); };
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "COM2の設定");
    EXPECT_EQ(dialog.list(DgCom::Parity)->currentIndex(), 3);
    // Button 1053 clears the line. It stores the default choice for the port at once, without
    // waiting for OK, and sets the lists back to match.
    press(dialog, 1053);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].first, 1);
    EXPECT_EQ(stored[0].second, SerialLineChoice{});
    EXPECT_EQ(dialog.list(DgCom::Baud)->currentIndex(), 0);
    // Cancel adds no store of its own and does not bring the old line back, so the cleared choice
    // remains the last one stored.
    press(dialog, 2);
    EXPECT_EQ(stored.size(), 1u);

    DgCom chosen;
    chosen.portIndex = 6;
    chosen.store = [&](int port, const SerialLineChoice& line) { stored.emplace_back(port, line); };
    chosen.show();
    // Port index 1 gets a title with its COM number, while index 6 gets the general title.
    EXPECT_EQ(chosen.windowTitle(), "COM Port Setting");
    chosen.list(DgCom::Baud)->setCurrentIndex(4);
    chosen.list(DgCom::FlowControl)->setCurrentIndex(2);
    press(chosen, 1);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].first, 6);
    // Lists that were left alone answer 0, so only the first and last values differ from the
    // default.
    EXPECT_EQ(stored[1].second, (SerialLineChoice{4, 0, 0, 0, 2}));
}

TEST_F(SettingsDialogs, ChordTypeAndLanguageAnswerTheChoice)
{
    DgEditChordType chord;
    chord.method = 2;
    chord.show();
    EXPECT_TRUE(chord.methodGroup()->button(2)->isChecked());
    // The test sets no value for autoChange, so this tick is the dialog's own default. One click
    // then turns it into the answer 0.
    EXPECT_TRUE(chord.autoChangeBox()->isChecked());
    chord.methodGroup()->button(1)->click();
    chord.autoChangeBox()->click();
    press(chord, 1);
    EXPECT_EQ(chord.method, 1);
    EXPECT_EQ(chord.autoChange, 0);

    DgEditLanguage language;
    language.language = 1;
    language.show();
    EXPECT_EQ(language.languageBox()->currentIndex(), 1);
    language.languageBox()->setCurrentIndex(0);
    press(language, 1);
    EXPECT_EQ(language.language, 0);
}

// Both halves tick the box before closing. Only OK carries the tick into neverAsk; Cancel leaves
// it at 0 even though the box was ticked.
TEST_F(SettingsDialogs, MidiOverwriteQuestionKeepsNotAskingOnlyFromOk)
{
    DgCheckMidiUpdate checked;
    checked.show();
    EXPECT_EQ(checked.windowTitle(), "Check Midi Auto Update");
    EXPECT_EQ(checked.accessibleName(), "MIDI Data will be overwritten. Is it OK?");
    checked.checkBox()->click();
    press(checked, 1);
    EXPECT_EQ(checked.result(), QDialog::Accepted);
    EXPECT_EQ(checked.neverAsk, 1);

    DgCheckMidiUpdate cancelled;
    cancelled.show();
    cancelled.checkBox()->click();
    press(cancelled, 2);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(cancelled.neverAsk, 0);
}

TEST_F(SettingsDialogs, ClefSetAppliesOtherClefsAndShowsThemAgain)
{
    std::vector<std::pair<int, int>> applied;
    DgEditClef dialog;
    // parts, names and clefs run in parallel and are indexed by position in the part list, not by
    // part number. Part 2 is the second entry, so the box opens on index 1.
    dialog.parts = {0, 2};
    dialog.names = {"Flute", "Cello"};
    dialog.clefs = {0, 1};
    dialog.currentPart = 2;
    dialog.clefChoice = 1;
    dialog.setClef = [&](int part, int clef) { applied.emplace_back(part, clef); };
    dialog.show();
    EXPECT_EQ(dialog.partBox()->currentIndex(), 1);
    EXPECT_TRUE(dialog.choiceGroup()->button(1)->isChecked());
    EXPECT_FALSE(dialog.otherClefBox()->isEnabled());
    // Buttons 0 and 1 stand for clefs 0 and 1 directly. Button 2 hands the choice to the list of
    // other clefs, which is enabled only while that button is chosen.
    dialog.choiceGroup()->button(2)->click();
    EXPECT_TRUE(dialog.otherClefBox()->isEnabled());
    dialog.otherClefBox()->setCurrentIndex(3); // tenor
    press(dialog, 1713);
    ASSERT_EQ(applied.size(), 1u);
    // The list of other clefs starts after the two that have buttons, so position 3 becomes clef 2
    // + 3 = 5. The pair holds the part number 2, not its list position 1.
    EXPECT_EQ(applied[0], std::make_pair(2, 5));
    EXPECT_TRUE(dialog.isVisible());

    // Moving to the other part and back must show clef 5 again. The callback here only records, so
    // the dialog has to remember the clef it applied by itself.
    dialog.partBox()->setCurrentIndex(0);
    emit dialog.partBox()->activated(0);
    EXPECT_TRUE(dialog.choiceGroup()->button(0)->isChecked());
    EXPECT_FALSE(dialog.otherClefBox()->isEnabled());
    dialog.partBox()->setCurrentIndex(1);
    emit dialog.partBox()->activated(1);
    EXPECT_TRUE(dialog.choiceGroup()->button(2)->isChecked());
    EXPECT_EQ(dialog.otherClefBox()->currentIndex(), 3);
}

// Each case picks a place, a kind and the count boxes, and compares the whole sequence of codes
// handed to input.
TEST_F(SettingsDialogs, KeyDialogEntersTheCodesOfTheChoice)
{
    struct Case {
        bool midMeasure;
        int kind;
        std::array<int, DgHeadKey::CountBoxes> counts;
        std::vector<SymbolCode> expected;
    };
    // In the codes that start with 0x28, the middle byte tells the sign (00 sharps, 01 flats, 02
    // naturals) and the last byte is the position chosen in the count box. Three naturals with six
    // flats give 0x280203 and then 0x280106, naturals first. A key placed within a measure gets
    // 0x310000 and 0x320000 in front.
    const Case cases[] = {
        {true, DgHeadKey::Flats, {0, 1, 0, 0, 0, 0, 0}, {0x310000, 0x320000, 0x280101}},
        {false, DgHeadKey::NaturalsAndSharps, {0, 0, 2, 0, 0, 0, 0}, {0x280202, 0x280000}},
        {false, DgHeadKey::NaturalsAndFlats, {0, 0, 0, 0, 3, 6, 0}, {0x280203, 0x280106}},
        {false, DgHeadKey::NaturalsOnly, {0, 0, 0, 0, 0, 0, 4}, {0x280204}},
        {false, DgHeadKey::Sharps, {6, 0, 0, 0, 0, 0, 0}, {0x280006}},
    };
    for (const Case& c : cases) {
        // Built with 1, the dialog offers all kinds and both places. Built with 0, as further
        // down, it offers sharps and flats only and no place within a measure.
        DgHeadKey dialog(1);
        std::vector<SymbolCode> entered;
        dialog.input = [&](const std::vector<SymbolCode>& codes) { entered = codes; };
        dialog.show();
        dialog.placeGroup()->button(c.midMeasure ? 1 : 0)->click();
        dialog.kindGroup()->button(c.kind)->click();
        for (int box = 0; box < DgHeadKey::CountBoxes; ++box)
            dialog.countBox(static_cast<DgHeadKey::Count>(box))->setCurrentIndex(c.counts[static_cast<std::size_t>(box)]);
        press(dialog, 1);
        EXPECT_EQ(entered, c.expected) << c.kind;
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }

    DgHeadKey opening(0);
    opening.show();
    EXPECT_TRUE(opening.kindGroup()->button(DgHeadKey::Sharps)->isEnabled());
    EXPECT_TRUE(opening.kindGroup()->button(DgHeadKey::Flats)->isEnabled());
    for (int kind : {DgHeadKey::NaturalsAndSharps, DgHeadKey::NaturalsAndFlats, DgHeadKey::NaturalsOnly})
        EXPECT_FALSE(opening.kindGroup()->button(kind)->isEnabled());
    EXPECT_FALSE(opening.placeGroup()->button(1)->isEnabled());
    // No kind was clicked, so the sharp count is used by default. No input callback is set either,
    // and the codes are read from the dialog itself.
    opening.countBox(DgHeadKey::SharpCount)->setCurrentIndex(2);
    press(opening, 1);
    EXPECT_EQ(opening.codes, std::vector<SymbolCode>{0x280002});
}

// The checks run in a fixed order: with both missing the note is asked for first, and only when a
// note is chosen does the missing speed get its message. Each refusal leaves the dialog open, so
// the same one is completed step by step.
TEST_F(SettingsDialogs, TempoNeedsANoteAndASpeed)
{
    DgHeadTempo dialog;
    dialog.show();
    press(dialog, 1);
    EXPECT_EQ(prompter->lastText(), message(settings_texts::kChooseNote));
    dialog.noteList()->setCurrentRow(1);
    press(dialog, 1);
    EXPECT_EQ(prompter->lastText(), message(settings_texts::kInputTempo));
    EXPECT_TRUE(dialog.isVisible());
    dialog.dotsBox()->setCurrentIndex(1);
    dialog.speedBoxA()->setText("96");
    press(dialog, 1);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.noteIndex, 1);
    EXPECT_EQ(dialog.dotsIndex, 1);
    // The speed is answered twice, as the text typed and as a number. The second box was never
    // touched, so it answers the text 0 and the number 0.
    EXPECT_EQ(dialog.speedTextA, "96");
    EXPECT_EQ(dialog.speedA, 96);
    EXPECT_EQ(dialog.speedB, 0);
    EXPECT_EQ(dialog.speedTextB, "0");
}

TEST_F(SettingsDialogs, TempoInSettingsModeStartsEmptyWithoutATempoMark)
{
    // The order of these objects matters. They are destroyed in reverse, so the builder goes
    // first, then the restorer, and the dictionary outlives both.
    FixtureDictionary dictionary;
    const CurrentScore::Restorer restore;
    ScoreBuilder builder({kStaffPart});
    DgHeadTempo dialog;
    dialog.settingsMode = 1;
    dialog.show();
    // No note is selected, and both speeds read 0, because the score built here carries no tempo
    // mark to start from.
    EXPECT_TRUE(dialog.noteList()->selectedItems().isEmpty());
    EXPECT_EQ(dialog.speedBoxA()->text(), "0");
    EXPECT_EQ(dialog.speedBoxB()->text(), "0");
}

TEST_F(SettingsDialogs, TimeAnswersThePosition)
{
    DgHeadTime dialog;
    dialog.show();
    // The answer is the position in this list, not a time code. The 35 entries match the codes 0
    // to 34, and timeSignatureFromIndex turns a position into its code, for instance position 0
    // into code 8.
    EXPECT_EQ(dialog.timeBox()->count(), 35);
    EXPECT_EQ(dialog.timeBox()->currentIndex(), 0);
    dialog.timeBox()->setCurrentIndex(19);
    press(dialog, 1);
    EXPECT_EQ(dialog.timeIndex, 19);
}

TEST_F(SettingsDialogs, BrailleDisplayLimitsTheShiftToHalfTheCells)
{
    struct Case {
        bool on;
        int shift;
        bool accepted;
    };
    // The model used has 16 cells, so a shift of 8 is the last one accepted and 9 is refused. With
    // the display switched off the limit does not apply, and 20 passes.
    for (const Case& c : {Case{true, 8, true}, Case{true, 9, false}, Case{false, 20, true}}) {
        DgPin dialog;
        dialog.displayOn = c.on ? 1 : 0;
        dialog.modelName = "ブレイルメモBM16";
        dialog.show();
        typeInto(dialog.shiftBox(), c.shift);
        prompter->boxes.clear();
        press(dialog, 1);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.shift;
        if (!c.accepted)
            EXPECT_EQ(prompter->lastText(), message(settings_texts::kShiftTooLarge));
        else
            EXPECT_EQ(dialog.shiftCells, c.shift);
    }

    DgPin prefix;
    prefix.modelName = "ブレイルノート46";
    prefix.speedText = "";
    prefix.show();
    EXPECT_EQ(prefix.modelList()->currentRow(), 2);
    EXPECT_EQ(prefix.speedBox()->currentText(), "2400");

    // Settings that the user leaves alone must come back from OK exactly as they were stored.
    DgPin fast;
    fast.speedText = "115200";
    fast.portNumber = 4;
    fast.displayKeysOn = 1;
    fast.show();
    EXPECT_EQ(fast.speedBox()->currentText(), "115200"); // kept, also in English
    press(fast, 1);
    EXPECT_EQ(fast.speedText, "115200");
    EXPECT_EQ(fast.portNumber, 4);
    EXPECT_EQ(fast.displayKeysOn, 1);
    EXPECT_EQ(fast.modelName, "");
}

// Most settings are a pair of a Set flag and a value. Where the flag is 0 on OK, the value
// answered is the default and not what was stored or shown before.
TEST_F(SettingsDialogs, PartToneUnsetSettingsGoBackToTheirDefaults)
{
    DgPartProp dialog;
    dialog.partNumber = 2;
    dialog.trackNumber = 3;
    dialog.channel = 17;
    dialog.partName = "Violin";
    // The stored port index 1 contradicts its flag. The flag wins: the port box is greyed and OK
    // answers -1.
    dialog.portSet = 0;
    dialog.portIndex = 1;
    dialog.toneSet = 1;
    dialog.bankMsb = 1;
    dialog.bankLsb = -3; // a negative stored bank shows at the field's end and still confirms
    dialog.programIndex = 41;
    dialog.reverbSet = 1;
    dialog.reverb = 70;
    dialog.chorusSet = 0;
    dialog.volumeSet = 1;
    dialog.volume = 80;
    dialog.expressionSet = 0;
    dialog.expression = 127;
    dialog.panSet = 1;
    dialog.pan = -20;
    dialog.pitchBendRange = 2;
    dialog.transposeSet = 1;
    dialog.transpose = -12;
    dialog.show();
    // Position 0 of the program list means no program, so program 41 sits at index 41.
    EXPECT_EQ(dialog.programBox()->currentText(), "41(Violin)");
    EXPECT_FALSE(dialog.portBox()->isEnabled());
    EXPECT_TRUE(dialog.bankMsbBox()->isEnabled());
    EXPECT_EQ(control<QLineEdit>(dialog, 1005)->text(), "17");

    // Switching the tone off resets its fields at once, before OK: the program goes to none and
    // the bank to 0, and the program box is greyed.
    dialog.setGroup(DgPartProp::Tone)->button(0)->click();
    EXPECT_EQ(dialog.programBox()->currentText(), "0(None)");
    EXPECT_EQ(dialog.bankMsbBox()->value(), 0);
    EXPECT_FALSE(dialog.programBox()->isEnabled());
    // Volume has a default of 100 instead of 0, so the stored 80 is replaced by 100 and the answer
    // carries it.
    dialog.setGroup(DgPartProp::Volume)->button(0)->click();
    EXPECT_EQ(dialog.valueBox(DgPartProp::Volume)->value(), 100);
    // The button ids are the ranges themselves, so button 1 answers a range of 1 in place of the
    // stored 2.
    dialog.pitchBendGroup()->button(1)->click();
    press(dialog, 1);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.portIndex, -1);
    EXPECT_EQ(dialog.toneSet, 0);
    EXPECT_EQ(dialog.programIndex, 0);
    EXPECT_EQ(dialog.reverbSet, 1);
    EXPECT_EQ(dialog.reverb, 70);
    EXPECT_EQ(dialog.volumeSet, 0);
    EXPECT_EQ(dialog.volume, 100);
    EXPECT_EQ(dialog.panSet, 1);
    EXPECT_EQ(dialog.pan, -20);
    EXPECT_EQ(dialog.pitchBendRange, 1);
    EXPECT_EQ(dialog.transpose, -12);

    // The same index 1 with its flag set is kept, in contrast to the first dialog, where it became
    // -1.
    DgPartProp port;
    port.portSet = 1;
    port.portIndex = 1;
    port.show();
    press(port, 1);
    EXPECT_EQ(port.portIndex, 1);
    EXPECT_EQ(port.valueBox(DgPartProp::Pan)->minimum(), -64);
    EXPECT_EQ(port.valueBox(DgPartProp::Transpose)->maximum(), 12);
}

TEST_F(SettingsDialogs, QuickPartSettingsAnswerProgramAndVolume)
{
    DgPartPropSimple dialog;
    dialog.partNumber = 1;
    dialog.program = 74;
    dialog.volume = 90;
    dialog.channel = 3;
    dialog.show();
    // Program numbers are list positions here too, so 74 opens on entry 74 and choosing entry 0
    // answers 0.
    EXPECT_EQ(dialog.programBox()->currentIndex(), 74);
    dialog.programBox()->setCurrentIndex(0);
    typeInto(dialog.volumeBox(), 127);
    press(dialog, 1);
    EXPECT_EQ(dialog.program, 0);
    EXPECT_EQ(dialog.volume, 127);
}

TEST_F(SettingsDialogs, QuantizeShowsTheStoredStep)
{
    // The list order is 120, 240, 160. A stored 480 is not among these steps and falls back to the
    // first entry.
    for (const auto& [stored, position] : {std::pair{120, 0}, std::pair{240, 1}, std::pair{160, 2}, std::pair{480, 0}}) {
        DgQuantize dialog;
        dialog.step = stored;
        dialog.show();
        EXPECT_EQ(dialog.durationBox()->currentIndex(), position) << stored;
    }
    DgQuantize dialog;
    dialog.show();
    // The way back from position to step: the third entry answers 160.
    dialog.durationBox()->setCurrentIndex(2);
    press(dialog, 1);
    EXPECT_EQ(dialog.step, 160);
    DgQuantize none;
    none.show();
    // Index -1 clears the combo box, the only way to have no duration chosen. OK must then ask for
    // one.
    none.durationBox()->setCurrentIndex(-1);
    press(none, 1);
    EXPECT_EQ(prompter->lastText(), message(settings_texts::kChooseDuration));
}

TEST_F(SettingsDialogs, PartSelectionKeepsPianoLyricAndChordRules)
{
    FixtureDictionary dictionary;
    const CurrentScore::Restorer restore;
    ScoreBuilder builder({kStaffPart, kLyricPart, kPianoRightHand, kPianoLeftHand, kChordNamePart});
    Score& score = builder.score();
    // Ties the lyric part to part 0, so the selection rules have a definite melody to look for.
    score.getPartType(1)->m_attached_part = 0;
    struct Case {
        std::vector<int> chosen;
        int refusal;
    };
    // Refused are one piano hand without the other, the lyric part without its part 0, the chord
    // names with only piano hands beside them, and an empty choice. All parts together pass, and
    // so do the two piano hands alone.
    const Case cases[] = {
        {{0, 2}, settings_texts::kPianoBothHands},
        {{1, 2, 3}, settings_texts::kLyricNeedsMelody},
        {{2, 3, 4}, settings_texts::kChordNeedsStaff},
        {{}, settings_texts::kSelectOnePart},
        {{0, 1, 2, 3, 4}, 0},
        {{2, 3}, 0},
    };
    for (const Case& c : cases) {
        DgTrackSelect dialog(score);
        dialog.show();
        // Unticks the score's five parts first, so that only the case decides what is chosen,
        // whatever the dialog opens with.
        for (int part = 0; part < 5; ++part)
            dialog.partBox(part)->setChecked(false);
        for (int part : c.chosen)
            dialog.partBox(part)->setChecked(true);
        prompter->boxes.clear();
        press(dialog, 1);
        if (c.refusal)
            EXPECT_EQ(prompter->lastText(), message(c.refusal)) << c.refusal;
        else
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }

    // The score has five parts, numbered 0 to 4, so box 5 belongs to no part and is disabled.
    // Button 1781 inverts the choice: pressing it twice must give the first state back, and the
    // unused entry 5 must stay 0 throughout.
    DgTrackSelect invert(score);
    invert.show();
    EXPECT_FALSE(invert.partBox(5)->isEnabled());
    invert.partBox(1)->click();
    const auto before = invert.partSelected;
    press(invert, 1781);
    press(invert, 1781);
    EXPECT_EQ(invert.partSelected, before);
    EXPECT_EQ(invert.partSelected[5], 0);
}

TEST_F(SettingsDialogs, PartSelectionTellsThatOnlyFortyPartsCanBeChosen)
{
    FixtureDictionary dictionary;
    const CurrentScore::Restorer restore;
    // Two parts more than the dialog can offer. It still opens, after a single message that names
    // the real count, and box 39, the fortieth, is usable.
    ScoreBuilder builder(std::vector<int>(42, kStaffPart));
    DgTrackSelect dialog(builder.score());
    dialog.show();
    ASSERT_EQ(prompter->boxes.size(), 1u);
    EXPECT_NE(prompter->lastText().find("42"), std::string::npos);
    EXPECT_TRUE(dialog.partBox(39)->isEnabled());
}
