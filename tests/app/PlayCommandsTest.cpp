// The play and part sound commands of the score view: the play commands
// leave a caret outside the measures alone; the part sound commands refuse
// lines without a staff part with their messages, preset their dialog from
// the caret's part, and apply its answer to the part type, the undo history
// and the modified flag. The dialogs themselves are scripted.

#include "AppFixture.h"

#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenView.h"
#include "app/shell/CMainFrame.h"
#include "app/score/CTenjiFrame.h"
#include "app/output/Playback.h"
#include "app/voice/DeviceNotices.h"
#include "app/common/ViewDialogs.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "model/score/PartKind.h"
#include "model/score/Score.h"
#include "dialogs/settings/DgPartProp.h"
#include "dialogs/settings/DgPartPropSimple.h"
#include "platform/mmtimer/ManualClock.h"

#include "support/ui/ModalScript.h"

#include <optional>

namespace {

constexpr int kPartTone = 42633;
constexpr int kPartQuick = 42952;
constexpr int kUndo = 57643;
constexpr int kPlayFromCaret = 42538;
constexpr int kPlayCaretPart = 42664;
constexpr int kStopPlay = 42487;

// The part sound dialogs as a test scripts them; every other dialog is absent.
class PartSoundDialogs final : public ViewDialogs {
public:
    // The choice arrives filled in by the command and is recorded before it is overwritten. Only
    // Ok puts the test's answer in; any other outcome hands the presets back as they came.
    DialogOutcome partTone(PartToneChoice& choice) override
    {
        shownTone = choice;
        if (outcome == DialogOutcome::Ok)
            choice = tone;
        return outcome;
    }
    // Works as partTone does, with its own answer and record but the same shared outcome.
    DialogOutcome partQuick(PartQuickChoice& choice) override
    {
        shownQuick = choice;
        if (outcome == DialogOutcome::Ok)
            choice = quick;
        return outcome;
    }

    // From here on the dialogs answer NotAvailable and leave their arguments alone, so a command
    // that turned to one of them would get no answer to apply.
    DialogOutcome palette(int, SignChoice&) override { return none(); }
    DialogOutcome selfEntry(int, ScoreEditing&, int) override { return none(); }
    DialogOutcome columnChoice(int, int&) override { return none(); }
    DialogOutcome timeSignature(int&) override { return none(); }
    DialogOutcome tempo(TempoChoice&) override { return none(); }
    DialogOutcome typedText(int, ScoreEditing&, TypedInput&) override { return none(); }
    DialogOutcome changeClef(const ClefRequest&, ScoreEditing&) override { return none(); }
    DialogOutcome generalSettings(ScoreEditing&) override { return none(); }
    DialogOutcome language(int&) override { return none(); }
    DialogOutcome chordType(int&, int&) override { return none(); }
    DialogOutcome partFormation(ScoreEditing&) override { return none(); }
    DialogOutcome lineParts(ScoreEditing&, LinePartAssignment&, bool&) override { return none(); }
    DialogOutcome transLevel(TransLevelChoice&) override { return none(); }
    DialogOutcome easyCopy() override { return none(); }
    DialogOutcome easyPaste() override { return none(); }
    bool isEasyCopyShown() const override { return false; }
    bool isEasyPasteShown() const override { return false; }
    DialogOutcome backup(int&) override { return none(); }
    DialogOutcome printLayout(PrintLayoutChoice&) override { return none(); }
    DialogOutcome pinDisplay(PinChoice&) override { return none(); }
    DialogOutcome sixDots(int&, std::string&) override { return none(); }
    DialogOutcome color(gdi::Color&) override { return none(); }
    DialogOutcome exportPath(std::string&) override { return none(); }
    DialogOutcome modeless(int) override { return none(); }
    bool isModelessShown(int) const override { return false; }

    // Read by both part sound dialogs at the moment they are called, so a test may change it
    // between two runs.
    DialogOutcome outcome = DialogOutcome::Ok;
    PartToneChoice tone;
    PartQuickChoice quick;
    // Empty until the dialog has been asked for, which is how a test shows that a command was
    // refused before it got that far.
    std::optional<PartToneChoice> shownTone;
    std::optional<PartQuickChoice> shownQuick;

private:
    static DialogOutcome none() { return DialogOutcome::NotAvailable; }
};

class PlayCommandsTest : public AppFixture {
protected:
    // The program on a score of two staff parts, the second made a lyric line.
    void startOnScore()
    {
        ASSERT_TRUE(start({QString::fromStdString(writeScoreFile("parts.tdo", 2, 2).string())}));
        ASSERT_TRUE(app->scoreFrame);
        view = app->scoreFrame->scoreView();
        // Changed directly in the model after loading, without a command, so it adds no undo step
        // of its own.
        score().getPartType(1)->m_kind = kLyricPart;
        // Drops whatever was told while the program started, so that the tests count only the
        // messages of their own commands.
        prompter->boxes.clear();
    }
    // Puts the scripted dialogs into the service slot until the guard is destroyed with the
    // fixture. A test that leaves this out gets the program's own dialogs.
    void useDialogs() { dialogsGuard.emplace(AppServices::dialogs, &dialogs); }

    Score& score() { return *app->scoreDocument->score; }
    ScPartType& type(int part) { return *score().getPartType(part); }
    void run(int id) { app->mainFrame()->runCommand(id); }

    void caretTo(int kind, int part = -1) { caretToLine(*view, kind, part); }

    PartSoundDialogs dialogs;
    // Declared after dialogs, so it is destroyed first and the slot lets go of the object while
    // that object still exists.
    std::optional<seams::ServiceSlot<ViewDialogs>::Scoped> dialogsGuard;
    CDotwenView* view = nullptr;
};

TEST_F(PlayCommandsTest, PlayingFromALineBeforeTheMusicNeitherConvertsNorPlays)
{
    startOnScore();
    caretTo(GlLine::kTopLine);
    for (int command : {kPlayFromCaret, kPlayCaretPart}) {
        run(command);
        // Zero or less both count as no records, so the check holds whether the stream is empty or
        // was never filled.
        EXPECT_LE(app->scoreDocument->stream.MmsSaveRecCount(), 0) << command;
    }
    EXPECT_TRUE(prompter->boxes.empty());
}

TEST_F(PlayCommandsTest, ThePartSoundCommandsRefuseLinesWithoutAStaffPart)
{
    startOnScore();
    useDialogs();
    // Two reasons for refusing are covered: a line that belongs to no part, and a line of the
    // lyric part, which has a part but is no staff.
    const struct {
        int command;
        int lineKind;
        int part;
        std::string_view message;
    } cases[] = {
        {kPartTone, GlLine::kTopLine, -1, playback::kMoveToPartLine},
        {kPartTone, GlLine::kMusicLine, 1, "Move caret to Staff part."},
        {kPartQuick, GlLine::kMusicLine, 1, "Move caret to Staff part."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        prompter->boxes.clear();
        caretTo(c.lineKind, c.part);
        run(c.command);
        ASSERT_EQ(prompter->boxes.size(), 1u);
        EXPECT_EQ(prompter->lastText(), c.message);
    }
    // The refusal must come before any dialog is asked for, so neither record may be filled.
    EXPECT_FALSE(dialogs.shownTone);
    EXPECT_FALSE(dialogs.shownQuick);
}

TEST_F(PlayCommandsTest, TheProgramsPartSoundDialogsCancelledChangeNothing)
{
    startOnScore();
    // A copy, because type() returns a reference into the score and would follow any change.
    const ScPartType before = type(0);
    caretTo(GlLine::kMusicLine, 0);
    ModalScript script;
    // The handlers are queued in the order of the commands below: the full dialog for kPartTone,
    // then the simple one for kPartQuick.
    script.then<DgPartProp>([](DgPartProp& dialog) { dialog.reject(); });
    script.then<DgPartPropSimple>([](DgPartPropSimple& dialog) { dialog.reject(); });
    for (int command : {kPartTone, kPartQuick})
        run(command);
    EXPECT_EQ(script.remaining(), 0);
    EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
    EXPECT_EQ(type(0).m_sound, before.m_sound);
    EXPECT_FALSE(app->scoreDocument->isModified());
}

TEST_F(PlayCommandsTest, PartToneShowsThePartAndStoresTheChosenSettings)
{
    startOnScore();
    useDialogs();
    type(0).m_track = 3;
    type(0).m_channel = 2;
    // The pair is position and value. A position of -1 means not set, so 0 marks the program as
    // set, and the dialog must show toneSet with program 5.
    type(0).m_sound[ScPartType::Program] = {0, 5};
    caretTo(GlLine::kMusicLine, 0);

    // The first run is cancelled just to see what the command presets; it must leave the document
    // unmodified.
    dialogs.outcome = DialogOutcome::Cancelled;
    run(kPartTone);
    ASSERT_TRUE(dialogs.shownTone);
    // The dialog counts parts from 1, so part 0 of the score is shown as 1.
    EXPECT_EQ(dialogs.shownTone->partNumber, 1);
    EXPECT_EQ(dialogs.shownTone->trackNumber, 3);
    EXPECT_EQ(dialogs.shownTone->channel, 2);
    EXPECT_TRUE(dialogs.shownTone->toneSet);
    EXPECT_EQ(dialogs.shownTone->programIndex, 5);
    EXPECT_FALSE(app->scoreDocument->isModified());

    dialogs.outcome = DialogOutcome::Ok;
    // The answer starts from the presets and changes only the pan and the bend range, so track 3
    // and program 5 must come through unharmed.
    dialogs.tone = *dialogs.shownTone;
    dialogs.tone.panSet = true;
    dialogs.tone.pan = -20;
    dialogs.tone.pitchBendRange = 2;  // "12(1 octave)"
    run(kPartTone);
    EXPECT_EQ(type(0).m_track, 3);
    EXPECT_NE(type(0).m_sound[ScPartType::Pan].position, -1);
    EXPECT_EQ(type(0).m_sound[ScPartType::Pan].value, -20);
    EXPECT_NE(type(0).m_sound[ScPartType::PitchBendRange].position, -1);
    // The choice is a place in the dialog's list, not the range itself: entry 2 is stored as the
    // value 12.
    EXPECT_EQ(type(0).m_sound[ScPartType::PitchBendRange].value, 12);
    EXPECT_EQ(type(0).m_sound[ScPartType::Program].value, 5);
    EXPECT_TRUE(app->scoreDocument->isModified());

    dialogs.tone.pitchBendRange = 0;  // "Not set"
    run(kPartTone);
    // Entry 0 takes the earlier setting away by putting its position back to -1, so the value left
    // beside it no longer counts as set.
    EXPECT_EQ(type(0).m_sound[ScPartType::PitchBendRange].position, -1);
    EXPECT_TRUE(prompter->boxes.empty());
}

TEST_F(PlayCommandsTest, QuickSettingsStoreProgramAndVolumeAsOneUndoStep)
{
    startOnScore();
    useDialogs();
    // Not set, by its position of -1, yet the quick dialog must still open with this 80 as its
    // volume.
    type(0).m_sound[ScPartType::Volume] = {-1, 80};
    const ScPartType before = type(0);
    caretTo(GlLine::kMusicLine, 0);
    // The answer's 12 is read back as the program and its 90 as the volume.
    dialogs.quick = {1, 12, 90, 1};
    run(kPartQuick);
    ASSERT_TRUE(dialogs.shownQuick);
    EXPECT_EQ(dialogs.shownQuick->partNumber, 1);
    EXPECT_EQ(dialogs.shownQuick->volume, 80);
    EXPECT_EQ(dialogs.shownQuick->program, 0);
    EXPECT_EQ(type(0).m_sound[ScPartType::Program].value, 12);
    EXPECT_NE(type(0).m_sound[ScPartType::Program].position, -1);
    EXPECT_EQ(type(0).m_sound[ScPartType::Volume].value, 90);
    EXPECT_TRUE(app->scoreDocument->isModified());
    // A single undo must restore program and volume together; the whole sound table is compared,
    // so other entries may not have moved either.
    run(kUndo);
    EXPECT_EQ(type(0).m_sound, before.m_sound);
}

} // namespace

// A play whose timer runs at normal priority tells once a run, in the status
// bar, that its timing may waver and why; a real-time timer tells nothing.
TEST_F(PlayCommandsTest, PlayingWithoutRealTimePriorityIsToldOnceWithWhy)
{
    startOnScore();
    // Measures counted as translated, so that the pane tells of the timing
    // alone and not of measures left out of the song.
    for (int m = 0; m < score().getMeasureCount(); ++m)
        for (int p = 0; p < score().getPartCount(); ++p)
            score().getPart(m, p)->setFlags(0);
    // Takes the place of the real timer, so the test can choose the priority that the play is told
    // it got.
    platform::ManualClock clock;
    // Plays once from the first staff and returns what the message pane says. The pane is cleared
    // first so that old text cannot be taken for a new notice, and the play is stopped so that the
    // next call begins a new one.
    const auto playFromCaret = [&] {
        app->mainFrame()->messagePane()->clear();
        caretTo(GlLine::kMusicLine, 0);
        run(kPlayFromCaret);
        run(kStopPlay);
        prompter->boxes.clear(); // the untranslated measures' warning
        return app->mainFrame()->messagePane()->text().toStdString();
    };
    // The real-time case comes first: it must be silent, and it must not use up the one telling
    // that the next case needs.
    clock.setPriority(platform::TimerPriority::RealtimeKit);
    EXPECT_EQ(playFromCaret(), "");
    clock.setPriority(platform::TimerPriority::NormalRefused);
    EXPECT_EQ(playFromCaret(), "Playback timing may waver: this user may not use real-time priority, and the "
                               "RealtimeKit service (rtkit) refused it. Notes come late while other programs are busy.");
    EXPECT_EQ(playFromCaret(), "") << "told once a run";
    // Makes the notice due again, as in a new run; without it the second reason would stay silent
    // too.
    device_notices::forgetTold();
    clock.setPriority(platform::TimerPriority::NormalNoService);
    // The other reason gets its own wording, of which only the distinguishing part is checked.
    EXPECT_NE(playFromCaret().find("no RealtimeKit service (rtkit) answers"), std::string::npos);
}
