// The score view with the real engine and layout on a small score: the
// command table, commands of each family run end to end, the enabling rules,
// the lower pane and the save that waits for its spoken name.

#include "AppFixture.h"

#include "app/common/AppSettings.h"
#include "app/common/AppStrings.h"
#include "app/output/Embossing.h"
#include "app/score/CDWSplitter.h"
#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenView.h"
#include "app/shell/CMainFrame.h"
#include "app/score/CSubView.h"
#include "app/score/CTenjiFrame.h"
#include "app/score/ScoreCommands.h"
#include "app/score/ScoreViewAccessible.h"
#include "app/common/ViewDialogs.h"
#include "dialogs/kit/CommandDialogs.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/LayoutRoomServices.h"
#include "layout/draw/ViewColors.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "model/lines/ScSPrinterLayout.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/score/SharedUtilities.h"
#include "model/symbols/Symbol.h"
#include "platform/gdi/QtDrawContext.h"
#include "platform/gdi/RecordingDrawContext.h"
#include "platform/msgbox/DialogResult.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/ports/EmbosserPort.h"
#include "platform/ports/RecordingPorts.h"
#include "platform/speech/Zorod.h"
#include "platform/strings/StringTable.h"
#include "translate/check/TestGlobalTexts.h"

#include "support/RecordingSpeech.h"
#include "support/RecordingTalker.h"
#include "support/ScoreBuilder.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QKeySequence>

#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace {

using codes::BarLine;
using codes::LineChange;
using codes::note;

// Put before the first note of each line of the built score. In the embossed text it is the
// quotation mark that opens each music line.
constexpr SymbolCode kFourthOctave = makeSymbolCode(eDOctave, 0, 4);

// Dialogs that answer as a test scripts them and record what was asked.
class ScriptedDialogs : public ViewDialogs {
public:
    // The scripted sign is handed back whatever the outcome is, so a view that used it without
    // looking at the outcome first would be caught.
    DialogOutcome palette(int templateId, SignChoice& choice) override
    {
        asked.push_back(templateId);
        choice = sign;
        return outcome;
    }
    DialogOutcome selfEntry(int templateId, ScoreEditing&, int argument) override
    {
        asked.push_back(templateId);
        lastArgument = argument;
        return outcome;
    }
    DialogOutcome columnChoice(int templateId, int& column) override
    {
        asked.push_back(templateId);
        column = sign.column;
        return outcome;
    }
    DialogOutcome timeSignature(int& column) override
    {
        // This call brings no template id, so a fixed number marks it in the list; tempo does the
        // same with its own.
        asked.push_back(139);
        column = sign.column;
        return outcome;
    }
    DialogOutcome tempo(TempoChoice& choice) override
    {
        asked.push_back(133);
        choice = tempoChoice;
        return outcome;
    }
    DialogOutcome typedText(int, ScoreEditing&, TypedInput&) override { return outcome; }
    DialogOutcome changeClef(const ClefRequest& request, ScoreEditing&) override
    {
        clef = request;
        return outcome;
    }
    DialogOutcome generalSettings(ScoreEditing&) override { return outcome; }
    DialogOutcome language(int&) override { return outcome; }
    DialogOutcome chordType(int&, int&) override { return outcome; }
    DialogOutcome partFormation(ScoreEditing&) override { return outcome; }
    DialogOutcome lineParts(ScoreEditing&, LinePartAssignment&, bool&) override { return outcome; }
    DialogOutcome transLevel(TransLevelChoice& choice) override
    {
        choice = level;
        return outcome;
    }
    DialogOutcome easyCopy() override { return outcome; }
    DialogOutcome easyPaste() override { return outcome; }
    bool isEasyCopyShown() const override { return easyCopyShown; }
    bool isEasyPasteShown() const override { return false; }
    DialogOutcome backup(int& interval) override
    {
        interval = backupInterval;
        return outcome;
    }
    DialogOutcome printLayout(PrintLayoutChoice&) override { return outcome; }
    DialogOutcome pinDisplay(PinChoice& choice) override
    {
        // What the view passed in is kept before the answer changes it. Only realtimeMove is
        // overwritten; the other choices go back as they came.
        shownPin = choice;
        choice.realtimeMove = pinRealtimeMove;
        return outcome;
    }
    DialogOutcome sixDots(int&, std::string&) override { return outcome; }
    DialogOutcome color(gdi::Color& color) override
    {
        // The order matters: the colour offered by the view has to be saved before the same
        // variable takes the chosen one.
        presetColor = color;
        color = chosenColor;
        return outcome;
    }
    DialogOutcome exportPath(std::string& path) override
    {
        // The path is recorded and left as it is, which amounts to accepting the proposed name.
        suggestedPath = path;
        return outcome;
    }
    DialogOutcome modeless(int) override { return outcome; }
    bool isModelessShown(int) const override { return false; }

    // One outcome serves all the dialogs, so a test that sets it to NotAvailable changes the
    // answer of each later dialog too.
    DialogOutcome outcome = DialogOutcome::Ok;
    SignChoice sign;
    TempoChoice tempoChoice;
    TransLevelChoice level;
    ClefRequest clef;
    PinChoice shownPin;
    int pinRealtimeMove = 0;
    int backupInterval = 5;
    gdi::Color presetColor = 0;
    gdi::Color chosenColor = gdi::rgb(1, 2, 3);
    std::string suggestedPath;
    std::vector<int> asked;
    // Stays -1 until selfEntry is called, the only dialog that sets it.
    int lastArgument = -1;
    bool easyCopyShown = false;
};

// A test calls startOnScore, which builds a score file, opens it in the running program and puts
// the scripted dialogs in place of the program's. Commands are then run by number through the main
// window, so routing, enabling rules and editing work together as in use. Results are read from
// the model's sign codes, the layout lines, the settings, the boxes and the spoken lines. Layout
// lines belong to the layout: look them up again after an edit.
class ScoreViewTest : public AppFixture {
protected:
    // Starts the program on a score of two parts: three measures of eighth
    // notes in the first part, one note a measure in the second, each measure
    // on a line of its own; the score keeps the staff-notation display flag
    // given. A new line opens its measure (translation reads a line change
    // after the bar line as the measure running on into the next line) and
    // the first note of a line has its octave mark.
    void startOnScore(int staffNotationFlag = 1)
    {
        const std::filesystem::path path = files.file("view.tdo");
        {
            ScoreBuilder builder({0, 0});
            // Set before saving, so the flag reaches the view only by way of the file.
            builder.score().setStaffNotationFlag(staffNotationFlag);
            builder.header({codes::letter(0), codes::letter(1), LineChange});
            for (int m = 0; m < 3; ++m) {
                // For m = 1 the first part becomes line change, octave mark, notes 1 and 2, bar
                // line. Measure 0 has no line change in front because the header already ends with
                // one.
                ScoreBuilder::Codes first{kFourthOctave, note(m, 3), note(m + 1, 3), BarLine};
                ScoreBuilder::Codes second{kFourthOctave, note(4, 2), BarLine};
                if (m > 0) {
                    first.insert(first.begin(), LineChange);
                    second.insert(second.begin(), LineChange);
                }
                builder.measure({first, second});
            }
            // The last line ends in the closing measure, as a new score's does.
            builder.measure({{LineChange}, {LineChange}});
            ASSERT_TRUE(saveBuiltScore(builder, path));
        }
        view = startOnSavedScore(path);
        ASSERT_TRUE(view);
        // The scripted dialogs stand in for the program's own, which start() installed.
        dialogsGuard.emplace(AppServices::dialogs, &dialogs);
        prompter->boxes.clear();
    }

    // Goes through the main window and not straight to the view, so the command's routing is
    // tested as well.
    void run(int id) { app->mainFrame()->runCommand(id); }

    Score& score() { return *app->scoreDocument->score; }
    const ScPart& part(int measure, int index) { return *score().getPart(measure, index); }

    // The first layout line of the kind (and part).
    const GlLine* lineOf(int kind, int partIndex = -1)
    {
        // Takes the first match in line order. A negative part number accepts a line of any part,
        // as lines such as the page top are asked for by kind alone.
        for (int n = 0; n < view->layout()->getLineCount(); ++n) {
            const GlLine* line = view->layout()->findLine(n);
            if (line && line->getKind() == kind && (partIndex < 0 || line->getPart() == partIndex))
                return line;
        }
        return nullptr;
    }
    // The music line of the part that holds the measure.
    const GlLine* lineOfMeasure(int partIndex, int measure)
    {
        // A line is known by the measure of its first sign, so a line on which an earlier measure
        // runs on does not match. Lines without signs are passed over before their first sign is
        // read.
        for (int n = 0; n < view->layout()->getLineCount(); ++n) {
            const GlLine* line = view->layout()->findLine(n);
            if (line && line->getKind() == GlLine::kMusicLine && line->getPart() == partIndex
                && line->getSymbolCount() > 0 && line->getSymbol(0)->getMeasureNo() == measure)
                return line;
        }
        return nullptr;
    }
    void caretTo(const GlLine* line, int column)
    {
        // Stops here on a missing line, before its number is read.
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(view->caret()->moveTo(line->getNumber(), column));
    }

    // A copy of the codes in order, so a test can compare the part before and after an edit
    // without holding on to its signs.
    std::vector<SymbolCode> codesOf(const ScPart& p)
    {
        std::vector<SymbolCode> result;
        for (const auto& symbol : p.getSymbols())
            result.push_back(symbol->code());
        return result;
    }

    RecordingTalker talker;
    ScriptedDialogs dialogs;
    // Declared after the dialogs, so it is destroyed before them and the slot never points to
    // dialogs that are gone.
    std::optional<seams::ServiceSlot<ViewDialogs>::Scoped> dialogsGuard;
    CDotwenView* view = nullptr;
};

// ---- the table ----

TEST(ScoreCommandTable, HasEachIdOnceAndEachKeyOncePerLanguage)
{
    std::set<int> ids;
    std::map<QKeySequence, int> japanese;
    std::map<QKeySequence, int> english;
    // Splits a text such as "Ctrl+A;F5" into its keys and enters each one. An existing entry is
    // not overwritten, so on a clash the message can name both the command that had the key and
    // the one that wants it.
    auto addKeys = [](std::map<QKeySequence, int>& table, std::string_view keys, int id) {
        const QString text = QString::fromUtf8(keys.data(), static_cast<qsizetype>(keys.size()));
        for (const QString& key : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Comparing parsed sequences instead of texts also finds a clash between two spellings
            // of one key. A text Qt cannot read gives an empty sequence.
            const QKeySequence sequence(key);
            EXPECT_FALSE(sequence.isEmpty()) << id << " " << key.toStdString();
            const auto [it, fresh] = table.emplace(sequence, id);
            EXPECT_TRUE(fresh) << key.toStdString() << " runs " << it->second << " and " << id;
        }
    };
    for (const ScoreCommand& command : score_commands::all()) {
        EXPECT_TRUE(ids.insert(command.id).second) << command.id;
        // Common keys go into both tables. The Japanese-only keys go into one, so they may not
        // clash with a common key.
        addKeys(japanese, command.keys, command.id);
        addKeys(japanese, command.japaneseOnlyKeys, command.id);
        addKeys(english, command.keys, command.id);
        // A command is explained in both languages or in neither.
        EXPECT_EQ(command.japanese.empty(), command.english.empty()) << command.id;
    }
}

TEST(ScoreCommandTable, RoutesEveryCommandOfTheScoreWindow)
{
    // The symbol entry, editing and translation, and file and display families.
    const std::vector<std::pair<int, int>> ranges = {
        {42409, 42411}, {42413, 42413}, {42417, 42419}, {42426, 42438}, {42440, 42447}, {42459, 42459},
        {42466, 42467}, {42470, 42470}, {42475, 42475}, {42484, 42484}, {42488, 42488}, {42490, 42502},
        {42504, 42505}, {42507, 42509}, {42511, 42523}, {42525, 42528}, {42530, 42530}, {42535, 42537},
        {42539, 42539}, {42554, 42557}, {42560, 42561}, {42579, 42581}, {42639, 42639}, {42662, 42663},
        {42720, 42720}, {42723, 42723}, {42726, 42726}, {42728, 42728}, {42732, 42732}, {42747, 42747},
        {42749, 42749}, {42769, 42770}, {42941, 42941},
        {57634, 57635}, {57637, 57637}, {57643, 57644}, {42629, 42630}, {42465, 42465}, {42473, 42473},
        {42550, 42550}, {42774, 42774}, {42808, 42808}, {42562, 42562}, {42628, 42628}, {42668, 42668},
        {42705, 42705}, {42753, 42754}, {42798, 42799}, {42801, 42801}, {42806, 42806}, {42483, 42483},
        {42477, 42479}, {42481, 42481}, {42489, 42489}, {42524, 42524}, {42703, 42703},
        {57600, 57601}, {57603, 57604}, {57607, 57609}, {42619, 42619}, {42531, 42531}, {42474, 42474},
        {42665, 42666}, {42949, 42949}, {42412, 42412}, {42414, 42415}, {42421, 42424}, {42564, 42569},
        {42635, 42635}, {42637, 42638}, {42457, 42458}, {42460, 42464}, {42578, 42578}, {42824, 42824},
        {42468, 42468}, {42559, 42559}};
    // Both ends belong to the range. The ASSERT ends the test at the first missing id, since its
    // handler could not be read.
    for (const auto& [first, last] : ranges)
        for (int id = first; id <= last; ++id) {
            const ScoreCommand* command = score_commands::find(id);
            ASSERT_NE(command, nullptr) << id;
            EXPECT_NE(command->handler, nullptr) << id;
        }
    // These ids are in the table and so are found, but the rule keeps them disabled at all times.
    for (int unrouted : {57636, 42724, 42960})
        EXPECT_EQ(score_commands::find(unrouted)->enable, EnableRule::Never) << unrouted;
}

TEST(ScoreCommandTable, ContextMenusListEachEntryOnce)
{
    for (int menu : {400, 113, 384, 388})
        for (bool japanese : {true, false}) {
            const std::span<const int> entries = CDotwenView::contextMenuEntries(menu, japanese);
            // A set keeps each id once, so a smaller set than the list means a repeated entry.
            const std::set<int> unique(entries.begin(), entries.end());
            EXPECT_EQ(unique.size(), entries.size()) << menu;
            for (int id : entries)
                EXPECT_NE(score_commands::find(id), nullptr) << id;
        }
    // The English page-top menu's third entry is the output-line toggle.
    EXPECT_EQ(CDotwenView::contextMenuEntries(400, false)[2], 42774);
}

TEST(ScoreCommandTable, TempoMarksBecomeSignsAndDigits)
{
    // Each of the two texts becomes a number sign and its digits: "60" gives number sign, 6, 0.
    // The second flag adds the sign with value 1 behind the first note.
    TempoChoice dottedQuarter{1, 1, "60", 72, "72"};
    const std::vector<SymbolCode> expected = {makeSymbolCode(eDTempoNote, 0, 4), makeSymbolCode(eDTempoNote, 0, 0),
        makeSymbolCode(eDTempoNote, 0, 1), codes::NumberSign, codes::digit(6), codes::digit(0),
        makeSymbolCode(eDTempoNote, 0, 2), codes::NumberSign, codes::digit(7), codes::digit(2)};
    EXPECT_EQ(CDotwenView::tempoCodes(dottedQuarter), expected);
    // With the first flag at 0 the mark opens with value 3 instead of 4 and ends after the first
    // number, so "100" does not appear. A character that is no digit counts as 0: "9x" gives 9 and
    // 0.
    TempoChoice single{0, 0, "9x", 0, "100"};
    EXPECT_EQ(CDotwenView::tempoCodes(single),
        (std::vector<SymbolCode>{makeSymbolCode(eDTempoNote, 0, 3), makeSymbolCode(eDTempoNote, 0, 1),
            codes::NumberSign, codes::digit(9), codes::digit(0)}));
}

TEST(ScoreCommandTable, ExportProposesTheMusicFileWithoutItsExtension)
{
    // The fallback name depends on the language, so English is fixed for the three checks and
    // released again at the end for the tests that follow.
    platform::StringTable::setLanguage(platform::UiLanguage::English);
    EXPECT_EQ(CDotwenView::musicXmlExportName("/scores/song.tdm"), "/scores/song");
    // Only the .tdm extension gives a name. Another extension, or nothing in front of the
    // extension, falls back to the untitled name.
    EXPECT_EQ(CDotwenView::musicXmlExportName("/scores/song.tdo"), "Untitled");
    EXPECT_EQ(CDotwenView::musicXmlExportName(".tdm"), "Untitled");
    platform::StringTable::setLanguage(std::nullopt);
}

// ---- the view on a score ----

TEST_F(ScoreViewTest, TheViewIsTheEnginesAndTheModelsView)
{
    // One object fills all three roles: the translation's view, its layout and the model's view.
    startOnScore();
    EXPECT_EQ(TranslateServices::view.get(), view);
    EXPECT_EQ(TranslateServices::layout.get(), view);
    EXPECT_EQ(score().getView(), view);
    EXPECT_GT(view->layout()->getLineCount(), 3);
    // The eighth note c, dots 1-4-5, begins the first music line.
    EXPECT_TRUE(view->accessibleText().contains(QChar(0x2800 + 0x19))) << view->accessibleText().toStdString();
}

TEST_F(ScoreViewTest, NoteFromTheMenuIsEnteredAtTheCaretWithTheNoteValue)
{
    startOnScore();
    const std::vector<SymbolCode> before = codesOf(part(0, 0));
    caretTo(lineOf(GlLine::kMusicLine, 0), 0);
    // This only chooses the note value; nothing is entered until a pitch command follows.
    run(42429); // eighths
    run(42437); // G
    // The first number is the pitch counted from C at 0, so G is 4. The second is the value, 3 for
    // the eighths chosen before.
    EXPECT_EQ(part(0, 0).getSymbol(0)->code(), note(4, 3));
    EXPECT_TRUE(app->scoreDocument->isModified());
    run(42769); // 128ths: the stem is refused
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    // With 128ths chosen, this command is known but disabled. None of the note value commands
    // listed below may then show a check mark.
    ASSERT_TRUE(view->commandState(42488, enabled, checkable, checked));
    EXPECT_FALSE(enabled);
    for (int id : {42426, 42427, 42428, 42429, 42430, 42431, 42432, 42484}) {
        view->commandState(id, enabled, checkable, checked);
        EXPECT_FALSE(checked) << id;
    }
    // One undo is enough to get the first state back, so choosing 128ths after the entry left no
    // undo step of its own.
    run(57643); // undo
    EXPECT_EQ(codesOf(part(0, 0)), before);
}

TEST_F(ScoreViewTest, CutAndPasteOfAMeasure)
{
    startOnScore();
    const std::vector<SymbolCode> second = codesOf(part(1, 0));
    const GlLine* line = lineOfMeasure(0, 1);
    caretTo(line, 0);
    // Select the notes of the second measure.
    for (int i = 0; i < line->getSymbolCount(); ++i) {
        const GlSymbol* placed = line->getSymbol(i);
        if (placed->getMeasureNo() == 1 && placed->getKind() == eDNote)
            view->trans().addToSelection(*view->caret(), placed->getId(), 1);
    }
    ASSERT_GT(view->trans().getSelectedCount(), 0);
    // The cut takes the selection with it. It also fills the clipboard, which is what enables
    // paste, 57637, below.
    run(57635);
    EXPECT_EQ(view->trans().getSelectedCount(), 0);
    EXPECT_NE(codesOf(part(1, 0)), second);
    bool enabled = false;
    bool checkable = false;
    bool checked = false;
    view->commandState(57637, enabled, checkable, checked);
    EXPECT_TRUE(enabled);
    // A single undo brings all the cut notes back together.
    run(57643);
    EXPECT_EQ(codesOf(part(1, 0)), second);
}

TEST_F(ScoreViewTest, EnablingRulesFollowTheCaretAndTheSelection)
{
    startOnScore();
    struct Case {
        int id;
        bool onHeaderLine;
        bool withSelection;
        int chordMethod;
        bool enabled;
    };
    // Each row gives the command, whether the caret is on the page top line, whether a sign is
    // selected, the chord method and the expected state. 42554 shows the effect of the method:
    // enabled with 1, disabled with 2. Undo and redo are disabled because nothing has been edited
    // yet.
    const Case cases[] = {
        {57634, false, false, 0, false}, {57635, false, true, 0, true}, {57634, true, false, 0, false},
        {57643, false, false, 0, false}, {57644, false, false, 0, false}, {42554, false, false, 2, false},
        {42554, false, false, 1, true},  {42555, false, false, 1, true}, {42556, false, false, 1, false},
        {42556, false, false, 2, true},  {42515, true, false, 0, true},  {57636, false, false, 0, false},
    };
    for (const Case& c : cases) {
        // Selection, chord method and caret are set anew for each row, so the rows do not depend
        // on their order.
        view->trans().clearSelection();
        score().setChordWritingMethod(c.chordMethod);
        const GlLine* line = c.onHeaderLine ? lineOf(GlLine::kTopLine) : lineOf(GlLine::kMusicLine, 0);
        caretTo(line, 0);
        if (c.withSelection) {
            const GlSymbol* placed = line->getSymbol(0);
            view->trans().addToSelection(*view->caret(), placed->getId(), 1);
        }
        bool enabled = false;
        bool checkable = false;
        bool checked = false;
        // The returned value says that the command is known; whether it may run is in enabled.
        ASSERT_TRUE(view->commandState(c.id, enabled, checkable, checked));
        EXPECT_EQ(enabled, c.enabled) << c.id;
    }
}

TEST_F(ScoreViewTest, BarLineNeedsAMeasureAndFollowsTheLyricLine)
{
    startOnScore();
    caretTo(lineOf(GlLine::kTopLine), 0);
    // On the page top line the command is enabled but has no measure to work on, so it answers
    // with a box.
    run(42515);
    ASSERT_EQ(prompter->boxes.size(), 1u);
    caretTo(lineOf(GlLine::kMusicLine, 1), 0);
    AppSettings::instance().transHeaderAuto = 0;
    run(42515);
    // On the music line of the second part the bar line goes in at the caret, in front of the
    // signs already there.
    EXPECT_EQ(part(0, 1).getSymbol(0)->code(), BarLine);
}

TEST_F(ScoreViewTest, KeyInquirySpeaksAndDoesNothingElse)
{
    startOnScore();
    caretTo(lineOf(GlLine::kMusicLine, 0), 0);
    const std::vector<SymbolCode> before = codesOf(part(0, 0));
    // Sets the flag that the Q key would set, so the test needs no key events. Each command uses
    // it up, hence the second setting below.
    view->keyInquiry = 1;
    run(42515);
    EXPECT_EQ(view->keyInquiry, 0);
    EXPECT_NE(talker.last().find("input barline"), std::string::npos) << talker.last();
    view->keyInquiry = 1;
    run(42808);
    EXPECT_NE(talker.last().find("非翻訳行指定・解除"), std::string::npos) << talker.last();
    // Both commands would have changed something when run; the part must be as it was and no box
    // may have come up.
    EXPECT_EQ(codesOf(part(0, 0)), before);
    EXPECT_TRUE(prompter->boxes.empty());
}

TEST_F(ScoreViewTest, PlayCommandsUnderKeyInquiryOnlySayWhatTheyDo)
{
    startOnScore();
    const struct {
        int id;
        const char* english;
    } cases[] = {{42541, "play whole score"}, {42538, "play from caret measure"},
        {42664, "play from caret measure, only caret part"}};
    for (const auto& c : cases) {
        // Set again for each command, since the one before has cleared it.
        view->keyInquiry = 1;
        run(c.id);
        EXPECT_EQ(view->keyInquiry, 0) << c.id;
        EXPECT_NE(talker.last().find(c.english), std::string::npos) << c.id << ": " << talker.last();
    }
    EXPECT_TRUE(prompter->boxes.empty());
}

TEST_F(ScoreViewTest, PalettesAndMissingDialogs)
{
    startOnScore();
    caretTo(lineOf(GlLine::kMusicLine, 0), 0);
    // The answer need not fit the palette that was opened: the view enters the sign it gets back.
    dialogs.sign = {eDDot, 0, 0};
    run(42505); // the fingering palette answers a dot here
    EXPECT_EQ(dialogs.asked.back(), 361);
    EXPECT_EQ(part(0, 0).getSymbol(0)->code(), codes::Dot);
    // The palette still fills in the dot, but with this outcome the view may not enter it and has
    // to show the box for a service that is not started.
    dialogs.outcome = DialogOutcome::NotAvailable;
    run(42493);
    ASSERT_EQ(prompter->boxes.size(), 1u);
    EXPECT_EQ(prompter->lastText(), app_strings::load(app_strings::kServiceNotStarted));
    EXPECT_EQ(part(0, 0).getSymbol(0)->code(), codes::Dot);
}

TEST_F(ScoreViewTest, TimeSignatureInAHeaderThatHasOneIsRefusedInEnglish)
{
    startOnScore();
    ScPart* header = score().getPart(Score::HeaderMeasure, 0);
    ASSERT_NE(header, nullptr);
    // The header is filled directly in the model, past the editing commands. The line layout and
    // then the view's layout must therefore be brought up to date by hand before the header line
    // can be found.
    ScoreBuilder::fill(*header, {makeSymbolCode(eDTime, 0, 0), LineChange});
    score().updateLineLayout(Score::PageTopMeasure);
    view->relayout();
    caretTo(lineOf(GlLine::kHeaderLine), 0);
    run(42517);
    ASSERT_EQ(prompter->boxes.size(), 1u);
    EXPECT_EQ(prompter->lastText(), "Time sign already exist.");
}

TEST_F(ScoreViewTest, PickupSwitchIsAnUndoableEditOfTheScore)
{
    startOnScore();
    caretTo(lineOf(GlLine::kMusicLine, 0), 0);
    // The starting state matters, because the undo at the end has to return to it: back at the
    // saved state, the score no longer counts as modified.
    EXPECT_FALSE(app->scoreDocument->isModified());
    run(42465);
    EXPECT_EQ(score().getPickupFlag(), 1);
    EXPECT_TRUE(app->scoreDocument->isModified());
    bool enabled = false;
    bool checkable = false;
    bool checked = false;
    view->commandState(42465, enabled, checkable, checked);
    EXPECT_TRUE(checked);
    run(57643);
    EXPECT_EQ(score().getPickupFlag(), 0);
    EXPECT_FALSE(app->scoreDocument->isModified());
}

TEST_F(ScoreViewTest, TranslateTakesTheUntranslatedUnderlineAway)
{
    startOnScore();
    // The strokes drawn under changed (untranslated) signs, in the underline colour.
    auto underlines = [this] {
        gdi::RecordingDrawContext dc;
        // Draws into a context that only records, so the strokes can be picked out by the colour
        // and width of their pen.
        view->layout()->draw(dc);
        int count = 0;
        for (const gdi::DrawCall& call : dc.callsOf(gdi::DrawCall::Kind::Line))
            if (call.pen.color == view_colors::color(view_colors::kProvisionalUnderline) && call.pen.width == 5)
                ++count;
        return count;
    };
    // A score read from a data file waits for its translation.
    EXPECT_TRUE(score().hasUntranslatedChanges());
    EXPECT_GT(underlines(), 0);
    // A command that failed would leave a box, so the empty list of boxes is checked before the
    // marks.
    run(42477);
    EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
    EXPECT_FALSE(score().hasUntranslatedChanges());
    EXPECT_EQ(underlines(), 0);
}

TEST_F(ScoreViewTest, ZoomInAndOutScalesTheCellsAndTheScrollArea)
{
    startOnScore();
    // Taken at the normal size, as the measure for the steps that follow.
    const int pitch = metrics().cellPitch;
    run(42463);
    EXPECT_FLOAT_EQ(zoomFactor(), 1.1f);
    EXPECT_GT(metrics().cellPitch, pitch);
    // From 1.1 two steps down lead over 1.0 to 0.9. The factors are floats built up in steps, so
    // they are compared with a tolerance.
    run(42464);
    run(42464);
    EXPECT_FLOAT_EQ(zoomFactor(), 0.9f);
    // Goes straight to the normal size whatever the factor was, and the pitch is exactly the first
    // one again.
    run(42457);
    EXPECT_EQ(metrics().cellPitch, pitch);
    run(42458);
    EXPECT_FLOAT_EQ(zoomFactor(), 0.5f);
    run(42464); // not below half size
    EXPECT_FLOAT_EQ(zoomFactor(), 0.5f);
    // Reaching the limit is told to the user in a box and not passed over in silence.
    EXPECT_FALSE(prompter->boxes.empty());
}

TEST_F(ScoreViewTest, StaffNotationSwitchMovesTheLowerPane)
{
    startOnScore();
    CDWSplitter& splitter = *app->scoreFrame->splitter();
    const int height = view->layout()->getDocumentHeight();
    // Events posted while the program started are delivered first, so the pane is looked at in its
    // settled state.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(splitter.lowerPaneShown, 0);
    run(42412);
    EXPECT_EQ(view->staffShown, 0);
    EXPECT_EQ(score().getStaffNotationFlag(), 0);
    EXPECT_EQ(splitter.lowerPaneShown, 1);
    // Without the staves the lines take less height. Switching back must give exactly the old
    // height.
    EXPECT_LT(view->layout()->getDocumentHeight(), height);
    run(42412);
    EXPECT_EQ(view->staffShown, 1);
    EXPECT_EQ(score().getStaffNotationFlag(), 1);
    EXPECT_EQ(splitter.lowerPaneShown, 0);
    EXPECT_EQ(view->layout()->getDocumentHeight(), height);
}

TEST_F(ScoreViewTest, AScoreKeptWithoutStaffNotationOpensWithTheLowerPane)
{
    // The flag 0 is saved in the file, so the lower pane has to open from the score alone, with no
    // command run.
    startOnScore(0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view->staffShown, 0);
    EXPECT_EQ(app->scoreFrame->splitter()->lowerPaneShown, 1);
    EXPECT_FALSE(view->layout()->showStaff());
    run(42412);
    EXPECT_EQ(score().getStaffNotationFlag(), 1);
    EXPECT_EQ(view->staffShown, 1);
    EXPECT_EQ(app->scoreFrame->splitter()->lowerPaneShown, 0);
}

TEST_F(ScoreViewTest, LowerPaneDrawsOnlyTheStaffNotationOfTheCaretLine)
{
    startOnScore();
    caretTo(lineOf(GlLine::kMusicLine, 0), 1);
    gdi::RecordingDrawContext dc;
    app->scoreFrame->subView()->drawInto(dc);
    EXPECT_EQ(dc.count(gdi::DrawCall::Kind::BrailleCell), 0u);
    EXPECT_GT(dc.count(gdi::DrawCall::Kind::SelectPen), 0u) << "the staff pen of the marks";
    // The pane borrows the score view's layout for its drawing. The mode and the drawing context
    // must be put back afterwards, or the next drawing of the score view would still work as the
    // lower pane.
    EXPECT_EQ(view->layout()->isLowerPaneMode(), 0);
    EXPECT_EQ(view->layout()->getDc(), nullptr);
    // The score view itself draws the braille.
    gdi::RecordingDrawContext full;
    // The same layout, drawn without the pane, still produces braille cells, which shows that the
    // pane left it usable.
    view->layout()->draw(full);
    EXPECT_GT(full.count(gdi::DrawCall::Kind::BrailleCell), 0u);
}

TEST_F(ScoreViewTest, ColoursAreChosenKeptAndReset)
{
    startOnScore();
    run(42423); // braille
    // The dialog must open with the colour in use, here still the default.
    EXPECT_EQ(dialogs.presetColor, AppSettings::kDefaultViewColors[1]);
    EXPECT_EQ(AppSettings::instance().viewColors[1], gdi::rgb(1, 2, 3));
    EXPECT_EQ(view_colors::color(view_colors::kBraille), gdi::rgb(1, 2, 3));
    // The stored text joins the colours with colons. rgb(1, 2, 3) is 1 + 2 * 256 + 3 * 65536 =
    // 197121, and it stands second because the braille colour has index 1. Ten characters cover
    // just these two entries.
    EXPECT_EQ(setting("ViewColors").substr(0, 10), "255:197121");
    // The reset reaches the colours in use at once, without a restart.
    run(42564);
    EXPECT_EQ(view_colors::color(view_colors::kBraille), AppSettings::kDefaultViewColors[1]);
}

TEST_F(ScoreViewTest, TranslationLevelStoresTheChosenLevel)
{
    startOnScore();
    // The one false among the choices is what turns the repeat notes off in the document.
    dialogs.level = {9, 3, true, false, true, true};
    run(42479);
    EXPECT_EQ(AppSettings::instance().messageLevel, 9);
    EXPECT_EQ(setting("TransMessageLevel"), "9:1");
    EXPECT_EQ(app->scoreDocument->showRepeatNotes, 0);
    // Level 0 means no messages. It switches them off in the document but leaves the level chosen
    // last, 9, in the settings, to be used when they are switched on again.
    dialogs.level = {0, 0, true, true, true, true};
    run(42479);
    EXPECT_EQ(AppSettings::instance().messageLevel, 9);
    EXPECT_EQ(app->scoreDocument->translationMessagesOn, 0);
}

TEST_F(ScoreViewTest, BrailleDisplaySettingsShowTheStoredRealtimeMove)
{
    startOnScore();
    dialogs.pinRealtimeMove = 0;
    run(42578);
    EXPECT_EQ(setting("PinRealtimeMove"), "0");
    // The second opening is the real check: the dialog must be shown the 0 that the first one
    // stored.
    run(42578);
    EXPECT_EQ(dialogs.shownPin.realtimeMove, 0);
}

// ---- the dialogs room's dialogs behind the program's own view dialogs ----

// The dialogs room's command dialogs as a test scripts them: each call is
// recorded by name and answers `accept` with the scripted values.
class RecordingCommandDialogs : public CommandDialogs, public FileProgress, public EmbossProgress {
public:
    bool chooseInputMethod(int& code, std::string& userKeys) override
    {
        // The method is noted as it came in, before it is overwritten, so the list shows what the
        // view offered. The three keys returned are too few for method 8, which one test relies
        // on.
        calls.push_back("inputMethod " + std::to_string(code));
        code = inputMethod;
        userKeys = "sdf";
        return accept;
    }
    bool inputText(int mode, const Score*, const ScPart* part, std::vector<SymbolCode>& codes) override
    {
        // The note tells whether the view passed the caret's part along.
        calls.push_back("inputText " + std::to_string(mode) + (part ? " at a part" : ""));
        codes = typed;
        return accept;
    }
    bool reflectPartChange(ReflectPartChoice&) override
    {
        calls.push_back("reflectPartChange");
        // Answers no whatever accept says, and so do generalSettings and partFormation.
        return false;
    }
    bool generalSettings(EditStartValues&, FileNewValues&) override
    {
        calls.push_back("generalSettings");
        return false;
    }
    bool partFormation(FileNewValues&) override
    {
        calls.push_back("partFormation");
        return false;
    }
    bool printLayout(PrintLayoutValues& choice, std::function<void()>, std::function<void()>) override
    {
        calls.push_back("printLayout");
        // The two callbacks are not used; only the chosen values go back.
        choice = layout;
        return accept;
    }
    bool translationLevel(TranslationLevelChoice& choice) override
    {
        // Level and message switch are written down as they came in; only then does the answer
        // replace the level and the position.
        calls.push_back("translationLevel " + std::to_string(choice.level) + " " + std::to_string(choice.messagesOn));
        choice.level = 1;
        choice.position = 1;
        return accept;
    }
    void showKeyBinding() override { calls.push_back("keyBinding"); }
    bool soundAlarm(int& alarmOn) override
    {
        calls.push_back("soundAlarm");
        alarmOn = 0;
        return accept;
    }
    FileProgress& beginProgress() override
    {
        calls.push_back("beginProgress");
        // The object is its own progress window, so the steps and pages reported to it are counted
        // in the same place as the calls.
        return *this;
    }
    void endProgress() override { calls.push_back("endProgress"); }
    EmbossProgress& beginEmbossing(int pages) override
    {
        calls.push_back("beginEmbossing " + std::to_string(pages));
        return *this;
    }
    void endEmbossing() override { calls.push_back("endEmbossing"); }
    bool pagesSent(int sent) override
    {
        // Notes the count and answers true; in the embossing test the job then goes on to its end.
        sentPages.push_back(sent);
        return true;
    }
    void showCheckResults(const std::vector<std::string>&, std::function<void()>, std::function<void()>) override {}
    void closeCheckResults() override {}
    void toggleTranslationWindow() override
    {
        calls.push_back("translationWindow");
        translationWindowShown = !translationWindowShown;
    }
    bool isTranslationWindowVisible() const override { return translationWindowShown; }

    // FileProgress: the layout's steps while the lines go out.
    void setTotal(int units) override { total = units; }
    void reset() override {}
    void rescale(int) override {}
    void step() override { ++steps; }

    // Set to false, a dialog still writes its values but reports that it was cancelled, so the
    // caller must not keep them.
    bool accept = true;
    int inputMethod = 2;
    std::vector<SymbolCode> typed;
    PrintLayoutValues layout{1, 0, 1, 4, 3};
    bool translationWindowShown = false;
    int total = 0;
    int steps = 0;
    std::vector<int> sentPages;
    std::vector<std::string> calls;
};

class DialogsRoomViewTest : public ScoreViewTest {
protected:
    void startWithTheProgramsDialogs()
    {
        startOnScore();
        // Dropping the guard gives the slot back to the program's own dialogs. A command then
        // passes from the view through them to whatever CommandDialogs is installed, or to none.
        dialogsGuard.reset();
    }
    RecordingCommandDialogs commandDialogs;
};

TEST_F(DialogsRoomViewTest, ViewCommandsOpenTheDialogsRoomsDialogsAndKeepWhatTheyAnswer)
{
    startWithTheProgramsDialogs();
    // The recorder stays installed until the guard goes out of scope at the end of the test.
    auto guard = CommandDialogs::slot.scopedInstall(commandDialogs);
    AppSettings::instance().inputDotsMode = 1;
    run(42468);
    EXPECT_EQ(AppSettings::instance().inputDotsMode, 2);
    // The keys are stored with the method although method 2 does not use them. Three are accepted
    // here because only method 8 needs all six.
    EXPECT_EQ(setting("InputDotsFreeKey"), "sdf");
    run(42767);
    EXPECT_EQ(setting("Alarm"), "0");
    run(42559);
    // A value that differs from the answer 1 shows both ways: 9 has to reach the dialog and 1 has
    // to come back.
    AppSettings::instance().messageLevel = 9;
    run(42479);
    EXPECT_EQ(AppSettings::instance().messageLevel, 1);
    run(42619);
    const ScSPrinterLayout& ink = score().getSPrinterLayout();
    // The scripted layout is {1, 0, 1, 4, 3}. The first, third, fourth and fifth values are
    // compared with the score's settings; the second is not looked at here.
    EXPECT_EQ(std::tie(ink.m_print_mode, ink.m_auto_systems, ink.m_measures_per_line, ink.m_systems_per_page),
        std::make_tuple(1, 1, 4, 3));
    // The caret stands in a part, so the text dialog is given that part and the typed dot goes in
    // at its start.
    caretTo(lineOfMeasure(0, 0), 0);
    commandDialogs.typed = {codes::Dot};
    run(42580);
    EXPECT_EQ(part(0, 0).getSymbol(0)->code(), codes::Dot);
    // This one goes to the score's frame directly, not through the main window.
    app->scoreFrame->runCommand(ViewDialogs::kTranslationWindow);
    EXPECT_TRUE(commandDialogs.translationWindowShown);
    // The whole list is compared, so an extra call or another order fails too.
    EXPECT_EQ(commandDialogs.calls,
        (std::vector<std::string>{"inputMethod 1", "soundAlarm", "keyBinding", "translationLevel 9 1", "printLayout",
            "inputText 2 at a part", "translationWindow"}));
    EXPECT_TRUE(prompter->boxes.empty());
}

TEST_F(DialogsRoomViewTest, WithoutTheDialogsRoomTheCommandsAreNotAvailable)
{
    startWithTheProgramsDialogs();
    // No recorder is installed yet, so the program's dialogs find nobody to ask and each command
    // ends in one box.
    for (int id : {42468, 42767, 42479}) {
        prompter->boxes.clear();
        run(id);
        ASSERT_EQ(prompter->boxes.size(), 1u) << id;
        EXPECT_EQ(prompter->lastText(), app_strings::load(app_strings::kServiceNotStarted)) << id;
    }
    AppSettings::instance().inputDotsMode = 1;
    auto guard = CommandDialogs::slot.scopedInstall(commandDialogs);
    // The dialog writes method 2 into its argument before it reports the cancel. That the setting
    // stays 1 shows that the view works on a copy until the answer is yes.
    commandDialogs.accept = false;
    run(42468);
    EXPECT_EQ(AppSettings::instance().inputDotsMode, 1);
}

TEST_F(DialogsRoomViewTest, AnInputMethodOfUserKeysShortOfSixIsNotStored)
{
    startWithTheProgramsDialogs();
    auto guard = CommandDialogs::slot.scopedInstall(commandDialogs);
    AppSettings::instance().inputDotsMode = 1;
    AppSettings::instance().inputDotsFreeKey = "QWERTY";
    // Read before the command, so the check holds whatever the store contained.
    const std::string storedMode = setting("InputDotsMode");
    const std::string storedKeys = setting("InputDotsFreeKey");
    // The user's keys come back as three: the keys of dots 4 to 6 would be read past the text.
    commandDialogs.inputMethod = 8;
    run(42468);
    // The dialog was opened once, so it is its answer that was turned down, in the settings and in
    // the store alike.
    EXPECT_EQ(commandDialogs.calls, std::vector<std::string>{"inputMethod 1"});
    EXPECT_EQ(AppSettings::instance().inputDotsMode, 1);
    EXPECT_EQ(AppSettings::instance().inputDotsFreeKey, "QWERTY");
    EXPECT_EQ(setting("InputDotsMode"), storedMode);
    EXPECT_EQ(setting("InputDotsFreeKey"), storedKeys);
}

class BraillePrintViewTest : public DialogsRoomViewTest {
protected:
    void startEmbossing(int cells)
    {
        startWithTheProgramsDialogs();
        // Model 4 on the printer port; lines wider than its cells fail the check.
        score().getBPrinterLayout().setLayout(4, 1, 32, 22);
        // Set after setLayout, so that the width the test asks for is the one that stands.
        score().getBPrinterLayout().m_cells = cells;
        AppSettings::instance().embosserPort = platform::EmbosserPort::kPrinterPort;
        // All output goes to the recording ports, so no device is needed and the bytes can be read
        // back.
        view->useEmbosserPorts(ports);
    }
    platform::RecordingPorts ports;
};

TEST_F(BraillePrintViewTest, BraillePrintSendsTheLaidOutPagesWithTheProgressShown)
{
    startEmbossing(32);
    auto guard = CommandDialogs::slot.scopedInstall(commandDialogs);
    // Answers the question that comes before the job. It is the first of the two boxes counted at
    // the end; the second reports that the job is done.
    prompter->answers = {platform::IDOK};
    run(42549);
    ASSERT_EQ(ports.record.opened, std::vector<int>{platform::EmbosserPort::kPrinterPort});
    // Eighth notes C, D, E and F are sent as the letters D, E, F and G, and the bar line as a
    // space. Measure 0 with C and D therefore becomes the octave mark followed by "DE ".
    const std::string& sent = ports.record.written;
    // The header's letters, then the first part's three measures a line each
    // (each opened by its octave mark), the page end and the model's end.
    EXPECT_NE(sent.find("\r\nAB\r\n\"DE \r\n\"EF \r\n\"FG \r\n"), std::string::npos) << testing::PrintToString(sent);
    // The literal is split because a hexadecimal escape takes in all the hex digits behind it:
    // unsplit, F00 would be read as part of the number.
    const std::string end = "\f\x1b\x1b" "F00";
    // Guards the subtraction below, which would wrap round to a huge position if less than the
    // ending had been sent.
    ASSERT_GE(sent.size(), end.size());
    EXPECT_EQ(sent.substr(sent.size() - end.size()), end);
    // The window of the pages sent, and the user told the job is done.
    EXPECT_EQ(commandDialogs.calls, (std::vector<std::string>{"beginEmbossing 1", "endEmbossing"}));
    EXPECT_EQ(commandDialogs.sentPages, std::vector<int>{1});
    ASSERT_EQ(prompter->boxes.size(), 2u);
    EXPECT_EQ(prompter->lastText(),
        formatMessage(app_strings::load(embossing_strings::kEmbossingDone), {"1"}));
}

TEST_F(BraillePrintViewTest, BraillePrintOfLinesWiderThanTheEmbossersRefusesWithTheCheck)
{
    // With a width of one cell, lines are sure to be too wide. The refusal has to come before a
    // port is opened.
    startEmbossing(1);
    run(42549);
    EXPECT_TRUE(ports.record.opened.empty());
    ASSERT_EQ(prompter->boxes.size(), 1u);
    const test_global_texts::Pair& refusal = test_global_texts::kRefusePrinter;
    EXPECT_NE(prompter->lastText().find(platform::localeText(refusal.japanese, refusal.english)), std::string::npos)
        << prompter->lastText();
}

// A speech engine that is still speaking for a few questions.
class SlowSpeech : public RecordingSpeech {
public:
    // With busyAnswers at 3, questions 1 to 3 are answered yes and the fourth and later ones no.
    // The count changes in a const method, hence mutable.
    bool isSpeaking() const override { return ++asked <= busyAnswers; }
    mutable int asked = 0;
    int busyAnswers = 3;
};

TEST_F(ScoreViewTest, SaveWaitsForItsSpokenNameOnlyWhileItIsSpoken)
{
    auto speech = std::make_shared<SlowSpeech>();
    // The backend is shared by the whole program, so the old one is kept and put back at the end
    // of the test.
    auto previous = platform::Zorod::useBackend(speech);
    startOnScore();
    const std::filesystem::path target = files.file("saved.tdo");
    app->scoreDocument->setPathName(target.string(), false);
    app->scoreDocument->setTitle("saved.tdo");
    run(57603);
    // Three times busy and once free makes four questions. The save must stop asking at the first
    // no, and nothing before it may have asked.
    EXPECT_EQ(speech->asked, speech->busyAnswers + 1);
    EXPECT_TRUE(std::filesystem::exists(target));
    platform::Zorod::useBackend(previous);
}

TEST_F(ScoreViewTest, SaveOfABackupAsksForAName)
{
    startOnScore();
    int asked = 0;
    app->setSavePathChooser([&asked](const std::string&) -> std::optional<std::string> {
        // Returning no name is what a cancelled file dialog does, so the test only counts the
        // question and no file is chosen.
        ++asked;
        return std::nullopt;
    });
    // The title alone marks the score as a backup; saving it must ask for a name instead of
    // writing over the backup.
    app->scoreDocument->setTitle("_backup_3");
    run(57603);
    EXPECT_EQ(asked, 1);
}

TEST_F(ScoreViewTest, TheCaretIsDrawnAndTheScreenReaderFollowsIt)
{
    startOnScore();
    const GlLine* line = lineOf(GlLine::kMusicLine, 0);
    caretTo(line, 2);
    view->caret()->placeCaret(false);
    const QRect caret = view->caretRect();
    EXPECT_FALSE(caret.isEmpty());
    ViewPoint point = view->caret()->getCaretPoint();
    ASSERT_TRUE(view->docToDevicePoint(point));
    // The caret's point is in document units, so it has to be converted before it is compared with
    // the rectangle on the screen.
    EXPECT_EQ(caret.topLeft(), QPoint(point.x, point.y));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    ASSERT_NE(accessible->textInterface(), nullptr);
    const QString text = accessible->textInterface()->text(0, -1);
    const int offset = accessible->textInterface()->cursorPosition();
    // Finds the start of the caret's row from the line break in front of it: with the break at 9
    // and the caret at 12, the row starts at 10 and the column is 2. Without a break the search
    // gives -1 and the row starts at 0.
    const int lineStart = static_cast<int>(text.lastIndexOf(QLatin1Char('\n'), offset - 1)) + 1;
    EXPECT_EQ(offset - lineStart, 2);
    // Device and document points convert both ways.
    ViewPoint device{120, 80};
    // One point is taken to the document and back. Each way rounds to whole units, so a difference
    // of 1 is allowed.
    view->deviceToDocPoint(device);
    ASSERT_TRUE(view->docToDevicePoint(device));
    EXPECT_NEAR(device.x, 120, 1);
    EXPECT_NEAR(device.y, 80, 1);
}

// An edit tells the screen reader only the cells it changed, so typing a
// cell is not followed by the whole score read out again.
TEST(ScoreViewAccessibleText, AnEditReportsOnlyTheChangedCells)
{
    struct Case {
        const char16_t* before;
        const char16_t* after;
        int position;
        const char16_t* removed;
        const char16_t* inserted;
    };
    // Positions count characters, line breaks included: in the first row the new cell follows a
    // cell, a break and a cell, so it is at 3. In the repeated-cell row the equal beginning is
    // matched as far as it goes, so the added cell is reported at the end, at 2, and not at the
    // front.
    const Case cases[] = {
        {u"\u2801\n\u2803\n", u"\u2801\n\u2803\u2807\n", 3, u"", u"\u2807"},          // a cell typed
        {u"\u2801\n\u2803\u2807\n", u"\u2801\n\u2803\n", 3, u"\u2807", u""},          // a cell deleted
        {u"\u2801\u2801\u2801", u"\u2801\u2803\u2801", 1, u"\u2801", u"\u2803"},       // one replaced
        {u"\u2801\u2801", u"\u2801\u2801\u2801", 2, u"", u"\u2801"},                   // a repeated cell added
        {u"", u"\u2801\n", 0, u"", u"\u2801\n"},                                     // first text
    };
    for (const Case& c : cases) {
        const AccessibleTextChange change =
            accessibleTextChange(QString::fromUtf16(c.before), QString::fromUtf16(c.after));
        EXPECT_EQ(change.position, c.position) << QString::fromUtf16(c.after).toStdString();
        EXPECT_EQ(change.removed, QString::fromUtf16(c.removed));
        EXPECT_EQ(change.inserted, QString::fromUtf16(c.inserted));
    }
}

TEST_F(ScoreViewTest, StatusPanesNameThePositionAndTheChordMethod)
{
    startOnScore();
    caretTo(lineOf(GlLine::kMusicLine, 0), 0);
    // Nothing is moved between the two readings: with the pickup flag set the count starts at 0,
    // so the same caret goes from measure 1 to measure 0.
    const std::string position = app->scoreFrame->caretPositionText();
    EXPECT_EQ(position.rfind("1 page, ", 0), 0u) << position;
    EXPECT_NE(position.find("1 measure, "), std::string::npos) << position;
    score().setPickupFlag(1);
    EXPECT_NE(app->scoreFrame->caretPositionText().find("0 measure, "), std::string::npos);
    EXPECT_EQ(app->scoreFrame->chordMethodText().rfind("intervals type", 0), 0u);
}

TEST_F(ScoreViewTest, TheSelectionIsDrawnInvertedOverThePages)
{
    startOnScore();
    const GlLine* line = lineOfMeasure(0, 0);
    caretTo(line, 0);
    // The second argument makes the move stretch the selection, so two moves select two signs.
    view->trans().moveRight(view->caret(), true);
    view->trans().moveRight(view->caret(), true);
    ASSERT_EQ(view->trans().getSelectedCount(), 2);
    // The selection began at column 0, so the caret's column is also its width in cells.
    const int columns = view->caret()->getColumn();
    ASSERT_GT(columns, 0);

    gdi::RecordingDrawContext dc;
    view->OnDraw(dc);
    ASSERT_FALSE(dc.calls().empty());
    const gdi::DrawCall& last = dc.calls().back();
    // The inversion has to be the last call, because it turns over what is already on the page;
    // anything drawn later would stay uninverted.
    ASSERT_EQ(last.kind, gdi::DrawCall::Kind::InvertRect);
    const gdi::Point origin = view->docOrigin();
    const int top = origin.y + line->getY();
    // The rectangle runs from the page's left edge over the selected columns and is as high as the
    // braille, not as the whole line with its staff.
    EXPECT_EQ(last.rect, (gdi::Rect{origin.x, top, origin.x + columns * metrics().cellPitch,
                                    top + metrics().brailleFontHeight}));
    EXPECT_EQ(dc.count(gdi::DrawCall::Kind::InvertRect), 1u);

    // On the screen the colours inside are turned over.
    constexpr double kScale = 0.5;
    auto render = [this] {
        QImage image(1200, 900, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        gdi::QtDrawContext dc(painter, kScale);
        view->OnDraw(dc);
        return image;
    };
    // This picture has to be taken while the selection still exists; the plain one follows after
    // it is gone.
    const QImage selected = render();
    // The middle of the inverted rectangle in document units, scaled to the picture's pixels.
    const QPoint inside(static_cast<int>((last.rect.left + last.rect.right) / 2 * kScale),
                        static_cast<int>((last.rect.top + last.rect.bottom) / 2 * kScale));

    // Not on paper, and gone once the selection is.
    gdi::RecordingDrawContext printer(true);
    view->OnDraw(printer);
    EXPECT_EQ(printer.count(gdi::DrawCall::Kind::InvertRect), 0u);
    // A move without stretching drops the selection.
    view->trans().moveLeft(view->caret(), false);
    gdi::RecordingDrawContext cleared;
    view->OnDraw(cleared);
    EXPECT_FALSE(view->trans().hasSelection());
    EXPECT_EQ(cleared.count(gdi::DrawCall::Kind::InvertRect), 0u);
    const QRgb plain = render().pixel(inside);
    // The mask leaves out the alpha byte and compares only the colour: white, FFFFFF, has to
    // appear as 000000 where it was selected.
    EXPECT_EQ(selected.pixel(inside) & 0xFFFFFF, ~plain & 0xFFFFFF);
}

TEST_F(ScoreViewTest, AMessageBoxMakesTheViewForgetHeldModifiers)
{
    startOnScore();
    // Set directly, as if both keys were held when the box opens. Their releases would go to the
    // box and never reach the view.
    view->shiftDown = 1;
    view->controlDown = 1;
    platform::MsgBox::show("box");
    EXPECT_EQ(prompter->boxes.size(), 1u);
    EXPECT_EQ(view->shiftDown, 0);
    EXPECT_EQ(view->controlDown, 0);
}

} // namespace
