// The score view's keyboard and mouse with the real engine and layout:
// synthetic Qt key events typed into the view become braille cells by input
// method, auto-repeats are dropped, the view's own keys move the caret and
// speak, key inquiry explains instead of acting, and the mouse puts the caret
// and selects.

#include "AppFixture.h"

#include "app/common/AppSettings.h"
#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenView.h"
#include "app/shell/CMainFrame.h"
#include "app/score/CTenjiFrame.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/Score.h"

#include "support/RecordingSound.h"
#include "support/RecordingTalker.h"
#include "support/ScoreBuilder.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include <string>
#include <vector>

namespace {

using codes::BarLine;
using codes::LineChange;
using codes::note;

// Tests call startOnScore first, which writes a small score, opens it in the program and sets
// view; the helpers that need the view or the score work only after that. Keys then go through
// type and send to the view itself, mouse events through click to its viewport. Results are read
// back from the accessible text, the caret, the view's own flags, the lines the talker recorded
// and the boxes the prompter recorded. Events are delivered at once, so a check may directly
// follow the keys it is about.
class ScoreViewKeysTest : public AppFixture {
protected:
    // The program on a score of one part: three measures of two eighth notes.
    void startOnScore()
    {
        const std::filesystem::path path = files.file("keys.tdo");
        {
            // The inner block ends the builder's life before the program opens the saved file.
            ScoreBuilder builder({0});
            builder.header({codes::letter(0), LineChange});
            // Each measure starts one step higher than the one before: measure 0 holds notes 0 and
            // 1, measure 1 holds 1 and 2, measure 2 holds 2 and 3.
            for (int m = 0; m < 3; ++m)
                builder.measure({{note(m, 3), note(m + 1, 3), BarLine, LineChange}});
            // An ASSERT leaves only the function it stands in, and works only in a function
            // returning void, which is why the helpers that use it return nothing.
            ASSERT_TRUE(saveBuiltScore(builder, path));
        }
        view = startOnSavedScore(path);
        ASSERT_TRUE(view);
        // Boxes recorded while the program started are dropped, so that a test counts only its
        // own.
        prompter->boxes.clear();
    }

    Score& score() { return *app->scoreDocument->score; }
    const GlLine* firstMusicLine()
    {
        // Walks the lines in number order and returns the first music line, or null when there is
        // none. Numbers without a line are skipped.
        for (int n = 0; n < view->layout()->getLineCount(); ++n)
            if (const GlLine* line = view->layout()->findLine(n); line && line->getKind() == GlLine::kMusicLine)
                return line;
        return nullptr;
    }
    void caretTo(int line, int column) { ASSERT_TRUE(view->caret()->moveTo(line, column)); }

    // Names not listed are taken as a single capital letter and counted from A: "F" is five after
    // A, so Key_A + 5. A new named key needs its own line here, since "Up" would otherwise be sent
    // as U.
    static Qt::Key qtKey(std::string_view name)
    {
        if (name == "Space") return Qt::Key_Space;
        if (name == "Shift") return Qt::Key_Shift;
        if (name == "Ctrl") return Qt::Key_Control;
        if (name == "Plus") return Qt::Key_Equal;
        if (name == "Left") return Qt::Key_Left;
        if (name == "Right") return Qt::Key_Right;
        if (name == "Down") return Qt::Key_Down;
        if (name == "Home") return Qt::Key_Home;
        if (name == "End") return Qt::Key_End;
        if (name == "Esc") return Qt::Key_Escape;
        return static_cast<Qt::Key>(Qt::Key_A + (name.front() - 'A'));
    }
    void send(QEvent::Type type, Qt::Key key, bool autoRepeat = false)
    {
        // The event carries no modifier, even between "+Shift" and "-Shift". The view can know
        // that Shift or Control is held only from their own press and release events.
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(view, &event);
    }
    // "+F" presses F, "-F" releases it; "*F" is an auto-repeat of held F (a
    // repeated press and release, as the window system sends them).
    void type(const std::vector<std::string_view>& keys)
    {
        for (std::string_view step : keys) {
            const Qt::Key key = qtKey(step.substr(1));
            if (step.front() == '*') {
                // The release goes first and the press second, so the key still counts as held
                // after the pair. Both carry the auto-repeat flag, which is all that tells them
                // from real ones.
                send(QEvent::KeyRelease, key, true);
                send(QEvent::KeyPress, key, true);
            } else {
                send(step.front() == '+' ? QEvent::KeyPress : QEvent::KeyRelease, key);
            }
        }
    }
    void click(QEvent::Type type, QPoint at)
    {
        // On a release the list of buttons still held is empty, while the button that caused the
        // event is still the left one, as Qt reports it.
        QMouseEvent event(type, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }
    // The device point in the middle of a cell of a line.
    QPoint cellPoint(const GlLine& line, int column)
    {
        const int pitch = view->getCellPitch();
        // Half a cell is added to aim away from the edges: with a pitch of 20, column 1 gives x =
        // 30. The conversion then changes the point in place and depends on the scroll position,
        // so take the point right before the click.
        ViewPoint point{column * pitch + pitch / 2, line.lineY() + line.lineHeight() / 2};
        EXPECT_TRUE(view->docToDevicePoint(point));
        return {point.x, point.y};
    }

    // The cells between two columns of the caret's line, as their dots ("12", "" for a blank).
    std::vector<std::string> cellsOfCaretLine(int from, int to)
    {
        // The accessible text has one row for each layout line, so the caret's line number is also
        // the row's index. A number out of range gives an empty row and so no cells.
        const QStringList lines = view->accessibleText().split(QLatin1Char('\n'));
        const QString line = lines.value(view->caretLine());
        std::vector<std::string> cells;
        for (int column = from; column < to && column < line.size(); ++column) {
            // Unicode braille starts at U+2800 and its low six bits are dots 1 to 6, lowest bit
            // first. U+2803 leaves 3, bits 0 and 1, and becomes "12"; U+2800 leaves 0 and becomes
            // "".
            const int pattern = line[column].unicode() - 0x2800;
            std::string dots;
            for (int dot = 0; dot < 6; ++dot)
                if (pattern & (1 << dot))
                    dots += static_cast<char>('1' + dot);
            cells.push_back(dots);
        }
        return cells;
    }
    int typedCells(const std::vector<std::string>& lines)
    {
        int count = 0;
        // rfind with position 0 matches only at the start of the text, so other speech that merely
        // contains the word is not counted.
        for (const std::string& line : lines)
            count += line.rfind("typed: ", 0) == 0 ? 1 : 0;
        return count;
    }
    void useMethod(int method, const std::string& freeKeys = "QWERTY")
    {
        ASSERT_TRUE(view->setInputDotsMode(method, freeKeys));
    }
    void undoAll()
    {
        // Command 57643 is undo. Running it until nothing is left brings back the score as it was
        // opened.
        while (view->trans().getUndo().canUndo())
            app->mainFrame()->runCommand(57643);
    }

    // The recorders are members, so they are in place before a test body starts the program.
    RecordingTalker talker;
    std::shared_ptr<RecordingSound> sound = RecordingSound::install();
    // Null until startOnScore has found the view; the fixture only borrows it.
    CDotwenView* view = nullptr;
};

TEST_F(ScoreViewKeysTest, KeySequencesEnterCellsByInputMethod)
{
    startOnScore();
    const struct {
        const char* name;
        int method;
        std::vector<std::string_view> keys;
        std::vector<std::string> cells;
    } cases[] = {
        {"F and D together give dots 1 and 2", 0, {"+F", "+D", "-F", "-D"}, {"12"}},
        {"F then D give two cells", 0, {"+F", "-F", "+D", "-D"}, {"1", "2"}},
        {"a dot held over Space gives one cell", 0, {"+F", "+Space", "-Space", "-F"}, {"1"}},
        {"Space alone is a blank cell", 0, {"+Space", "-Space"}, {""}},
        {"Shift ignores the dot keys", 0, {"+Shift", "+F", "-F", "-Shift", "+D", "-D"}, {"2"}},
        {"auto-repeats of a held key are dropped", 0, {"+F", "*F", "*F", "*F", "-F"}, {"1"}},
        {"auto-repeats inside a chord", 0, {"+F", "+D", "*D", "*D", "-D", "*F", "-F"}, {"12"}},
        {"method 1", 1, {"+O", "+V", "-V", "-O"}, {"16"}},
        {"method 3", 3, {"+L", "+F", "-L", "-F"}, {"16"}},
        {"method 5 in two strokes", 5, {"+F", "+D", "-F", "-D", "+D", "+S", "-S", "-D"}, {"1256"}},
        {"method 5: A ends a cell of dots 1-3", 5, {"+F", "-F", "+A", "-A"}, {"1"}},
        {"method 4: the plus key is the stroke key", 4, {"+J", "-J", "+Plus", "-Plus"}, {"1"}},
        {"method 6: all six in any order", 6,
            {"+S", "+D", "+F", "+L", "+K", "+J", "-K", "-S", "-J", "-F", "-L", "-D"}, {"123456"}},
        {"method 7", 7, {"+J", "+S", "-S", "-J"}, {"16"}},
        {"method 8: the user's keys", 8, {"+Q", "+W", "-W", "-Q"}, {"12"}},
    };
    // Only the number is used inside the loop, because each case edits the line and takes the edit
    // back.
    const GlLine* line = firstMusicLine();
    ASSERT_NE(line, nullptr);
    const int lineNumber = line->getNumber();
    for (const auto& c : cases) {
        useMethod(c.method);
        // Starting at column 0 makes the caret's column after typing equal to the number of cells
        // entered. F then D ends at column 2 with "1" and "2", while F and D together end at
        // column 1 with "12".
        caretTo(lineNumber, 0);
        // Drops what the caret move and the case before it made the talker say.
        talker.lines.clear();
        type(c.keys);
        EXPECT_EQ(cellsOfCaretLine(0, view->caretColumn()), c.cells) << c.name;
        EXPECT_EQ(typedCells(talker.lines), static_cast<int>(c.cells.size())) << c.name;
        // Without this the next case would type in front of the cells of this one.
        undoAll();
    }
    EXPECT_TRUE(prompter->boxes.empty());
}

TEST_F(ScoreViewKeysTest, ACommandBetweenTheKeysOfAChordDropsIt)
{
    startOnScore();
    caretTo(firstMusicLine()->getNumber(), 0);
    // Neither key is released, so the chord is still open when the command comes.
    type({"+F", "+D"});
    // T runs its command on the way down; only its release reaches the view.
    app->setCommandFlag(1);
    // The release of T finds the command flag set: the view clears the flag and forgets F and D
    // without entering a cell.
    type({"-T"});
    EXPECT_EQ(app->getCommandFlag(), 0);
    EXPECT_EQ(typedCells(talker.lines), 0);
    // With no dot held a command only clears its flag: the next chord counts.
    app->setCommandFlag(1);
    // F and D never had a release in this test. That S alone gives "3" and not "123" shows they no
    // longer count.
    type({"+S", "-S"});
    EXPECT_EQ(cellsOfCaretLine(0, view->caretColumn()), std::vector<std::string>{"3"});
    EXPECT_EQ(app->getCommandFlag(), 0);
}

TEST_F(ScoreViewKeysTest, GainingTheFocusForgetsShiftAndControlHeldWhenItWasLost)
{
    startOnScore();
    caretTo(firstMusicLine()->getNumber(), 0);
    // The releases went to another window: the view keeps its own modifier state.
    type({"+Shift", "+Ctrl"});
    // The event is sent by hand, so the test does not depend on a real window getting the focus.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(view, &focusIn);
    EXPECT_EQ(view->shiftDown, 0);
    EXPECT_EQ(view->controlDown, 0);
    // If Shift were still thought held, the dot keys would be ignored and no cell would appear.
    type({"+F", "+D", "-F", "-D"});
    EXPECT_EQ(cellsOfCaretLine(0, view->caretColumn()), std::vector<std::string>{"12"});
}

TEST_F(ScoreViewKeysTest, ArrowsHomeAndEndMoveTheCaretAndSpeak)
{
    startOnScore();
    const GlLine* line = firstMusicLine();
    ASSERT_NE(line, nullptr);
    const int lineNumber = line->getNumber();
    caretTo(lineNumber, 0);
    talker.lines.clear();
    type({"+Right", "-Right"});
    EXPECT_GT(view->caretColumn(), 0);
    EXPECT_FALSE(talker.lines.empty());
    // Held, the arrow repeats.
    const int afterOne = view->caretColumn();
    // The press moves once and the repeat moves again, so the caret ends at least two columns
    // further. Dot keys differ: their repeats are dropped.
    type({"+Right", "*Right", "-Right"});
    EXPECT_GT(view->caretColumn(), afterOne + 1);
    type({"+Home", "-Home"});
    EXPECT_EQ(view->caretColumn(), 0);
    type({"+End", "-End"});
    // End stands behind the last cell: a line of 8 cells has columns 0 to 7, and the caret goes to
    // 8.
    EXPECT_EQ(view->caretColumn(), line->getCellCount());
    talker.lines.clear();
    type({"+Down", "-Down"});
    EXPECT_EQ(view->caretLine(), lineNumber + 1);
    EXPECT_EQ(talker.last(), "position");
    // Control with Right goes to the next measure.
    caretTo(lineNumber, 0);
    type({"+Ctrl", "+Right", "-Right", "-Ctrl"});
    EXPECT_NE(view->caretLine() * 1000 + view->caretColumn(), lineNumber * 1000);
    EXPECT_EQ(view->controlDown, 0);
    EXPECT_TRUE(prompter->boxes.empty());
}

TEST_F(ScoreViewKeysTest, KeyInquiryExplainsTheNextKeyInsteadOfRunningIt)
{
    startOnScore();
    const int lineNumber = firstMusicLine()->getNumber();
    caretTo(lineNumber, 0);
    // Q arms the inquiry for one key. Its effect ends with the next explained key, so each step
    // below presses Q again.
    type({"+Q", "-Q"});
    EXPECT_EQ(view->keyInquiry, 1);
    EXPECT_EQ(talker.last(), "talk0: explain key binding");
    type({"+Left", "-Left"});
    EXPECT_EQ(talker.last(), "talk1: move to left and speak current position");
    EXPECT_EQ(view->caretColumn(), 0);
    EXPECT_EQ(view->keyInquiry, 0);

    // A chord is explained, not entered; Shift keeps the inquiry on.
    type({"+Q", "-Q", "+F", "+D", "-F", "-D"});
    EXPECT_EQ(talker.last(), "talk1: 1 2 dot input");
    // Shift must not use up the inquiry, or Space would act as a dot key press instead of being
    // explained as its Shift combination.
    type({"+Q", "-Q", "+Shift", "+Space", "-Space", "-Shift"});
    EXPECT_EQ(talker.last(), "talk1: input barline");
    EXPECT_EQ(view->caretColumn(), 0);
    // A key that nothing claims.
    type({"+Q", "-Q", "+Z", "-Z"});
    EXPECT_EQ(talker.last(), "talk1: no command binding");
    // F9 asks the view first.
    EXPECT_FALSE(view->inquireSpeechToggle(0x78));
    type({"+Q", "-Q"});
    EXPECT_TRUE(view->inquireSpeechToggle(0x78));
    EXPECT_EQ(talker.last(), "talk1: 音声出力オン/オフ");
    EXPECT_EQ(view->keyInquiry, 0);
    // Covers the whole test: none of the explained keys entered a cell.
    EXPECT_EQ(typedCells(talker.lines), 0);
}

TEST_F(ScoreViewKeysTest, ShiftACyclesTheInputMethodsButNotMethod8)
{
    startOnScore();
    useMethod(7);
    // The three parts of the test are the three outcomes: 7 goes to 3, 5 goes to 0, and 8 stays
    // and says why.
    type({"+Shift", "+A", "-A", "-Shift"});
    EXPECT_EQ(AppSettings::instance().inputDotsMode, 3);
    EXPECT_EQ(setting("InputDotsMode"), "3");
    EXPECT_EQ(talker.last(), "talk0: change braille input method from straight kani-type to straight kani-type2");
    useMethod(5);
    type({"+Shift", "+A", "-A", "-Shift"});
    EXPECT_EQ(AppSettings::instance().inputDotsMode, 0);
    // The user's own keys are kept for a later return to method 8.
    EXPECT_EQ(AppSettings::instance().inputDotsFreeKey, "QWERTY");
    useMethod(8);
    type({"+Shift", "+A", "-A", "-Shift"});
    EXPECT_EQ(AppSettings::instance().inputDotsMode, 8);
    EXPECT_NE(talker.last().find("you cannot change braille input method by shift + A key"), std::string::npos)
        << talker.last();
}

TEST_F(ScoreViewKeysTest, ShortFreeKeysAreRefusedAndAStoredShortSettingHasNoDotKeys)
{
    startOnScore();
    useMethod(0);
    // Method 8 needs a key for each of the six dots, and 9 is no method. Both calls must leave the
    // setting in memory and the stored one untouched.
    EXPECT_FALSE(view->setInputDotsMode(8, "QWE"));
    EXPECT_FALSE(view->setInputDotsMode(9, "QWERTY"));
    EXPECT_EQ(AppSettings::instance().inputDotsMode, 0);
    EXPECT_EQ(setting("InputDotsMode"), "0");
    // A short text stored by other means: only Space enters cells.
    AppSettings::instance().inputDotsMode = 8;
    // Written straight into the settings, past the check in setInputDotsMode, so the view meets a
    // text too short for six dots.
    AppSettings::instance().inputDotsFreeKey = "Z";
    caretTo(firstMusicLine()->getNumber(), 0);
    type({"+Z", "-Z", "+Space", "-Space"});
    // One empty string means one blank cell, from Space; an empty list would mean that nothing was
    // entered.
    EXPECT_EQ(cellsOfCaretLine(0, view->caretColumn()), std::vector<std::string>{""});
}

TEST_F(ScoreViewKeysTest, TheMarginBellRingsAtTheLineWidthWhenAlarmIsOn)
{
    startOnScore();
    const int width = score().getBPrinterLayout().m_cells;
    for (const int alarm : {1, 0}) {
        ASSERT_TRUE(settings::writeInt("Alarm", alarm));
        sound->played.clear();
        const int lineNumber = firstMusicLine()->getNumber();
        // Typing goes on from the end of the line, so each cell makes the line longer until it
        // reaches the width.
        caretTo(lineNumber, firstMusicLine()->getCellCount());
        int typed = 0;
        // The count of typed cells bounds the loop should the caret stop moving.
        while (view->caretLine() == lineNumber && view->caretColumn() < width && typed++ < width) {
            // Read before the key is typed: with a width of 32 the caret at 31 is about to enter
            // the cell that takes it to 32, and only that one may ring.
            const bool last = view->caretColumn() == width - 1;
            type({"+F", "-F"});
            if (!last) {
                EXPECT_TRUE(sound->played.empty()) << view->caretColumn();
            }
        }
        ASSERT_EQ(view->caretColumn(), width) << "alarm " << alarm;
        EXPECT_EQ(sound->played.size(), alarm ? 1u : 0u);
        EXPECT_EQ(AppSettings::instance().alarm, alarm);
        // The second pass, with the alarm off, needs the line at its first length again.
        undoAll();
    }
}

TEST_F(ScoreViewKeysTest, ClickPutsTheCaretAndDragSelects)
{
    startOnScore();
    const GlLine* line = firstMusicLine();
    ASSERT_NE(line, nullptr);
    const int lineNumber = line->getNumber();
    // Puts the caret away from the point that is clicked, so the press itself must bring it there.
    caretTo(0, 0);
    const QPoint second = cellPoint(*line, 1);
    click(QEvent::MouseButtonPress, second);
    EXPECT_EQ(view->caretLine(), lineNumber);
    EXPECT_EQ(view->caretColumn(), 1);
    EXPECT_EQ(view->dragging, 1);
    // The caret may have scrolled the view: the points are taken where it now stands.
    const QPoint past = cellPoint(*line, line->getCellCount() - 1);
    // Moving with the button held stretches the selection from the pressed cell to the last one;
    // the release ends the drag but keeps the selection.
    click(QEvent::MouseMove, past);
    click(QEvent::MouseButtonRelease, past);
    EXPECT_EQ(view->dragging, 0);
    EXPECT_TRUE(view->trans().hasSelection());
    EXPECT_GT(view->trans().getSelectedCount(), 0);
    // A click elsewhere clears it.
    const QPoint first = cellPoint(*line, 0);
    click(QEvent::MouseButtonPress, first);
    click(QEvent::MouseButtonRelease, first);
    EXPECT_FALSE(view->trans().hasSelection());
    EXPECT_EQ(view->caretColumn(), 0);
    // A double click selects the sign under the pointer.
    click(QEvent::MouseButtonDblClick, cellPoint(*line, 1));
    EXPECT_EQ(view->trans().getSelectedCount(), 1);
}

} // namespace

// Ctrl+Enter is the keyboard handler's (a page change at a line change), not
// an accelerator: a real key click on the focused view reaches the engine once.
TEST_F(ScoreViewKeysTest, CtrlEnterReachesThePageChangeThroughTheKeyboardHandler)
{
    startOnScore();
    for (const QAction* action : view->actions())
        EXPECT_FALSE(action->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Return")))) << "no accelerator";
    // The window is shown and activated and its events processed, so the view has the focus as in
    // real use before the key comes.
    app->mainFrame()->show();
    QApplication::setActiveWindow(app->mainFrame());
    view->setFocus();
    QApplication::processEvents();
    const GlLine* line = firstMusicLine();
    ASSERT_TRUE(line);
    caretTo(line->getLineNumber(), 0); // on a note: no page change here
    prompter->boxes.clear();
    // Unlike type, this sends a press and a release that carry the Control modifier. Exactly one
    // box means the key was handled once, not by the handler and a shortcut both.
    QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(prompter->boxes.size(), 1u);
    EXPECT_EQ(prompter->lastText(), "Set change-page at change-line or change-block.");
}
