// The score view's keyboard: six-key braille entry through the key machine
// (SixKeyInput), the view's own keys on key down and key up, key inquiry,
// the input method switch and the margin bell.
//
// Qt delivers a key held down as repeated presses and releases marked as
// auto-repeats; a repeated release is never a real one and is dropped, and a
// repeated press reaches only the keys that repeat while held (the arrows and
// Enter). Keys bound to commands reach the view only as their release, after
// the command has set the application's command flag.

#include "app/common/AppSettings.h"
#include "app/common/ApplicationShell.h"
#include "app/common/ViewDialogs.h"
#include "app/score/CDotwenView.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/Score.h"
#include "platform/locale/Locale.h"
#include "platform/sound/Sound.h"
#include "platform/ui/QtKeyCodes.h"
#include "translate/engine/EngineTexts.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

#include <string>

namespace {

using engine_texts::TextPair;

constexpr int kFileSaveCommand = 57603;
constexpr int kKeyBindingCommand = 42559;
constexpr int kZoomOut = 0;
constexpr int kZoomIn = 1;
// The least length of the user's key string for kFreeKeyMethod. setInputDotsMode refuses a shorter
// string and accepts a longer one.
constexpr std::size_t kFreeKeyCount = 6;

// The key-inquiry texts of a key by its modifiers; where a key has no text of
// its own for Shift with Control, the Shift text stands (Shift is tested first).
struct ModifierTexts {
    TextPair none;
    TextPair shift;
    TextPair control;
    TextPair shiftControl;

    // Returns a reference into the table itself, so the table must outlive the result. The tables
    // used here are namespace constants.
    const TextPair& pick(bool withShift, bool withControl) const
    {
        if (withShift)
            return withControl ? shiftControl : shift;
        return withControl ? control : none;
    }
};

// ---- the spoken texts of the keys (key down) ----
constexpr TextPair kShift{"シフト", "shift"};
constexpr TextPair kControl{"コントロール", "control"};
constexpr TextPair kAlt{"オルト", "alt"};
constexpr TextPair kChangeBlock{"段がえ", "change block"};
// The initializers follow the field order: none, Shift, Control, Shift with Control. Naming one
// constant in the second and fourth places is what makes the Shift text stand for both
// combinations.
constexpr ModifierTexts kEnterTexts{{"パート内改行", "change line in a part"}, kChangeBlock,
    {"改ページ挿入･削除", "insert or delete page change"}, kChangeBlock};
constexpr ModifierTexts kLeftTexts{
    {"カレット左移動とカレット位置読み上げ", "move to left and speak current position"},
    {"カレット左選択", "select left of caret"},
    {"前の小節先頭へカレット移動", "move to the head of previous measure"},
    {"前の小節の小節線へカレット移動", "move to the barline of previous measure"}};
constexpr ModifierTexts kRightTexts{
    {"カレット右移動とカレット位置読み上げ", "move to right and speak current position"},
    {"カレット右選択", "select right of caret"},
    {"次の小節先頭へカレット移動", "move to the head of next measure"},
    {"次の小節の小節線へカレット移動", "move to the barline of next measure"}};
constexpr ModifierTexts kUpTexts{
    {"カレットうえ移動とカレット位置読み上げ", "move up and speak current position"},
    {"同じパートのうえの行の同じカラムへカレット移動", "move up to same part same column"},
    {"同じ小節番号の前のパートの先頭へカレット移動", "move to the head of previous part same measure"},
    {"同じ小節番号の前のパートの小節線へカレット移動", "move to the barline of previous part same measure"}};
constexpr ModifierTexts kDownTexts{
    {"カレットした移動とカレット位置読み上げ", "move down and speak current position"},
    {"同じパートの下の行の同じカラムへカレット移動", "move down to same part same column"},
    {"同じ小節番号の次のパートの先頭へカレット移動", "move to the head of next part same measure"},
    {"同じ小節番号の次のパートの小節線へカレット移動", "move to the barline of next part same measure"}};

// ---- the spoken texts of the keys (key up) ----
constexpr TextPair kChangeInputMethod{"6点入力方法の切り替え", "change braille input method"};
constexpr TextPair kSpeakHeadToCaret{"行頭からカレット位置までの読み上げ", "speak from line head to caret"};
constexpr TextPair kSpeakCaretToEnd{"カレット位置から行末までの読み上げ", "speak line from caret to end"};
constexpr TextPair kKeyBindingDialog{"キー割りつけ説明ダイアログを開く", "open dialog of key binding"};
constexpr TextPair kExplainKeys{"キーといあわせ", "explain key binding"};
constexpr TextPair kExplainKeysInquiry{"後に、調べたいキーを押すとそのキーを説明します", "explain key binding after q key"};
constexpr TextPair kChangeLineMode{"行頭からカレット位置の読み上げ、カレット位置から行末までの読み上げの切り替え",
    "exchange speaking from head to caret , caret to end"};
constexpr TextPair kSpeakLineByMode{"行頭からカレット位置、またはカレット位置から行末までの読み上げ",
    "speaking from head to caret of caret to end"};
constexpr TextPair kToggleDetail{"詳細読みの6点読み、記号読み　切り替え", "exchange speaking detail, symbol"};
constexpr TextPair kToggleKeyEcho{"6点入力時の6点読み、記号読み　切り替え",
    "exchange speaking braille dots or symbol when key in"};
constexpr TextPair kSpeakDetail{"詳細読み", "speak detail"};
constexpr TextPair kPositionPartName{"カレット位置のパート名読み上げ", "speak part name of caret position"};
constexpr ModifierTexts kWTexts{
    {"カレット位置のしょうせつパート読み上げ", "speak measure and part number of caret position"}, kPositionPartName,
    {"カレット位置の仮のパート名読み上げ", "speak tempolary part name of caret position"}, kPositionPartName};
constexpr TextPair kPositionLineColumn{"カレット位置の行マス読み上げ", "speak line and column number of caret position"};
constexpr TextPair kSelectToLineHead{"行頭まで選択", "select from caret to line head"};
constexpr ModifierTexts kHomeTexts{{"カレットを行頭へ移動", "move caret to line head"}, kSelectToLineHead,
    {"カレットを1行目の行頭へ移動", "move caret to first line head"}, kSelectToLineHead};
constexpr TextPair kSelectToLineEnd{"行末まで選択", "select from caret to end of line"};
constexpr ModifierTexts kEndTexts{{"カレットを行末へ移動", "move caret to end of line"}, kSelectToLineEnd,
    {"カレットを最終行の行末へ移動", "move caret to last line end"}, kSelectToLineEnd};
constexpr TextPair kZoomOutText{"画面縮小", "zoom out"};
constexpr TextPair kZoomInText{"画面拡大", "zoom in"};
constexpr TextPair kNoBinding{"キーわりあてなし", "no command binding"};
// Spoken in Japanese in either language.
constexpr std::string_view kSpeechToggle = "音声出力オン/オフ";

// keyPressEvent asks this before anything else, so adding a key here lets its repeats into the key
// machine and the key-down table. Its case there must then bear being run many times during one
// hold.
bool repeatsWhileHeld(int key)
{
    return key == vk::Left || key == vk::Right || key == vk::Up || key == vk::Down || key == vk::Return;
}

} // namespace

// ---- the flags shared with the commands ----

void CDotwenView::loadKeyState()
{
    // Brings the key machine up to date with the view and the settings before it handles a key.
    // Each load is paired with a later storeKeyState, because both sides keep their own copy of
    // the modifier and inquiry flags.
    const AppSettings& record = AppSettings::instance();
    // This runs on each press and release that is handled, so the settings are compared with the
    // pair last applied. setMethod is called only after a real change, not between the strokes of
    // one cell.
    if (record.inputDotsMode != m_keysMethod || record.inputDotsFreeKey != m_keysFreeKeys) {
        m_keys.setMethod(record.inputDotsMode, record.inputDotsFreeKey);
        m_keysMethod = record.inputDotsMode;
        m_keysFreeKeys = record.inputDotsFreeKey;
    }
    m_keys.shiftDown = shiftDown != 0;
    m_keys.controlDown = controlDown != 0;
    m_keys.keyInquiry = keyInquiry != 0;
    const ViewDialogs* dialogs = AppServices::dialogs.get();
    // Without a dialogs service the window counts as not shown.
    m_keys.easyCopyShown = dialogs && dialogs->isEasyCopyShown();
}

void CDotwenView::storeKeyState()
{
    // Only these three flags flow back. The method and easyCopyShown go one way, from the view's
    // side to the machine. A change made to the view's flags after the last load is overwritten
    // here, so load again before storing if other code has run in between.
    shiftDown = m_keys.shiftDown ? 1 : 0;
    controlDown = m_keys.controlDown ? 1 : 0;
    keyInquiry = m_keys.keyInquiry ? 1 : 0;
}

bool CDotwenView::commandFlagSet() const
{
    // With no application object the flag reads as clear, and setCommandFlagTo does nothing.
    const ApplicationShell* application = app();
    return application && application->getCommandFlag() != 0;
}

void CDotwenView::setCommandFlagTo(bool value)
{
    if (ApplicationShell* application = app())
        application->setCommandFlag(value ? 1 : 0);
}

// ---- key down ----

void CDotwenView::keyPressEvent(QKeyEvent* event)
{
    // Accepted before the early returns, so that even a dropped key does not travel on to the
    // parent widget.
    event->accept();
    const int key = keyCodeOf(event->key());
    const bool autoRepeat = event->isAutoRepeat();
    if (autoRepeat && !repeatsWhileHeld(key))
        return;
    if (!score())
        return;
    loadKeyState();
    bool commandFlag = commandFlagSet();
    const bool taken = m_keys.keyDown(key, autoRepeat, commandFlag);
    // The flags are written back before the key-down table runs, because the table reads shiftDown
    // and controlDown and also changes them. A store made after it could undo, for instance, the
    // clearing done by Enter.
    setCommandFlagTo(commandFlag);
    storeKeyState();
    if (!taken)
        runKeyDownTable(key, autoRepeat);
}

void CDotwenView::runKeyDownTable(int key, bool autoRepeat)
{
    // The modifiers are read once at the start, so a case that changes the view's flags still acts
    // on the state the key arrived with.
    const bool shift = shiftDown != 0;
    const bool control = controlDown != 0;
    CaretMan* caret = m_caret.get();
    ViewDialogs* dialogs = AppServices::dialogs.get();
    // This can be true only when dialogs is not null, so the cases below that test it may use the
    // pointer without a check of their own.
    const bool easyCopyShown = dialogs && dialogs->isEasyCopyShown();
    // A true result means the key was answered as an inquiry, and the case must then leave without
    // carrying out its action.
    auto inquireBy = [this](const TextPair& text) { return inquire(text.japanese, text.english); };

    switch (key) {
    case vk::Return:
        if (inquireBy(kEnterTexts.pick(shift, control)))
            return;
        m_trans.insertLineBreak(shift, control);
        // A modifier serves one line break. With Shift held, the first Enter passes shift as true;
        // the next one, repeats included, starts from shiftDown 0, since the repeats of Shift
        // itself are dropped in keyPressEvent.
        shiftDown = 0;
        controlDown = 0;
        return;
    case vk::Shift:
        speak(kShift.japanese, kShift.english, 1);
        shiftDown = 1;
        return;
    case vk::Control:
        speak(kControl.japanese, kControl.english, 1);
        controlDown = 1;
        return;
    case vk::Alt:
        speak(kAlt.japanese, kAlt.english, 1);
        return;
    case vk::Left:
        if (inquireBy(kLeftTexts.pick(shift, control)))
            return;
        // Control chooses the measure move, and Shift is passed on with a different meaning in
        // each branch. By the inquiry texts it selects in moveLeft, but in moveToPreviousMeasure
        // it goes to the barline instead of the head. The right arrow mirrors this.
        if (control)
            m_trans.moveToPreviousMeasure(caret, shift);
        else
            m_trans.moveLeft(caret, shift);
        return;
    case vk::Right:
        if (inquireBy(kRightTexts.pick(shift, control)))
            return;
        if (control)
            m_trans.moveToNextMeasure(caret, shift);
        else
            m_trans.moveRight(caret, shift);
        return;
    case vk::Up:
        if (inquireBy(kUpTexts.pick(shift, control)))
            return;
        // By the inquiry texts, Shift alone keeps to the same part and column, while with Control
        // it chooses the barline over the head of the part. The down arrow follows the same
        // pattern.
        if (control)
            m_trans.moveToPreviousPart(caret, shift);
        else
            m_trans.moveUp(caret, shift, true);
        return;
    case vk::Down:
        if (inquireBy(kDownTexts.pick(shift, control)))
            return;
        if (control)
            m_trans.moveToNextPart(caret, shift);
        else
            m_trans.moveDown(caret, shift, true);
        return;
    case 'C':
        if (!autoRepeat && easyCopyShown)
            dialogs->markEasyCopy(ViewDialogs::EasyCopyMark::EndAndCopy);
        return;
    case 'E':
        if (easyCopyShown)
            dialogs->markEasyCopy(ViewDialogs::EasyCopyMark::End);
        return;
    case 'S':
        // Saving comes first, so Control with S saves even while the easy copy window is shown. S
        // with any other modifiers, Control and Shift together included, marks the start if that
        // window is shown.
        if (control && !shift)
            runCommand(kFileSaveCommand);
        else if (easyCopyShown)
            dialogs->markEasyCopy(ViewDialogs::EasyCopyMark::Start);
        return;
    case vk::F9:
        keyInquiry = 0;
        return;
    default:
        return;
    }
}

// ---- key up ----

void CDotwenView::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    if (event->isAutoRepeat() || !score())
        return;
    const int key = keyCodeOf(event->key());
    loadKeyState();
    bool commandFlag = commandFlagSet();
    // Kept from before keyUp, because both the machine and the table may change commandFlag. The
    // test at the end needs to know whether this release belonged to a command.
    const bool afterCommand = commandFlag;
    // The machine calls back when the key is one for the view's table, in the middle of its own
    // work, so the state is synchronised on both sides. Storing first shows the table the
    // machine's flags; loading afterwards hands the table's changes back. Without that load, the
    // keyInquiry = 1 set by Q would be overwritten with 0 by the last storeKeyState below. The
    // command flag is read again for the same reason, as the table can run commands.
    const SixKeyEvent result = m_keys.keyUp(key, commandFlag, [&] {
        storeKeyState();
        runKeyUpTable(key);
        loadKeyState();
        commandFlag = commandFlagSet();
    });
    setCommandFlagTo(commandFlag);
    storeKeyState();
    // Only EnterCell changes the score. ExplainCell and NoBinding just speak, and None covers
    // releases with nothing left to do, such as those the table has handled.
    switch (result.kind) {
    case SixKeyEvent::Kind::EnterCell:
        enterCell(result);
        break;
    case SixKeyEvent::Kind::ExplainCell:
        m_trans.talk(result.text, 1);
        break;
    case SixKeyEvent::Kind::NoBinding:
        speak(kNoBinding.japanese, kNoBinding.english, 1);
        break;
    case SixKeyEvent::Kind::None:
        break;
    }
    // Runs even when the result is None, since the table may have moved the caret. The arrows move
    // it on key down, so after a held arrow this call comes once, with the real release.
    if (!afterCommand && AppSettings::instance().pinOn == 1)
        m_pin.displayCaretLine();
}

void CDotwenView::runKeyUpTable(int key)
{
    // These are the flags that the callback in keyReleaseEvent has just stored from the machine.
    const bool shift = shiftDown != 0;
    const bool control = controlDown != 0;
    auto inquireBy = [this](const TextPair& text) { return inquire(text.japanese, text.english); };

    switch (key) {
    case vk::Apps:
        openContextMenuAtCaret();
        return;
    case 'A':
        // Without Shift it is the stroke key of method 5, which the key machine takes.
        if (shift && !inquireBy(kChangeInputMethod))
            switchInputMethod();
        return;
    case 'G':
        if (shift && !inquireBy(kSpeakHeadToCaret))
            m_trans.speakLineHeadToCaret();
        return;
    case 'H':
        if (shift && !inquireBy(kSpeakCaretToEnd))
            m_trans.speakCaretToLineEnd();
        return;
    case 'Q':
        if (shift) {
            if (!inquireBy(kKeyBindingDialog))
                runCommand(kKeyBindingCommand);
        } else if (!inquireBy(kExplainKeysInquiry)) {
            speak(kExplainKeys.japanese, kExplainKeys.english, 0);
            // Reached only when no inquiry was answered. After a first Q sets the flag, a second Q
            // is itself explained by inquireBy and does not get here.
            keyInquiry = 1;
        }
        return;
    case 'R':
        if (shift) {
            if (!inquireBy(kChangeLineMode))
                m_trans.changeSpeechLineMode();
        } else if (!inquireBy(kSpeakLineByMode)) {
            m_trans.speakLineByMode();
        }
        return;
    case 'U':
        // Shift is tested before Control, so both together switch the detail reading and not the
        // key echo.
        if (shift) {
            if (!inquireBy(kToggleDetail))
                m_trans.toggleDetailReading();
        } else if (control) {
            if (!inquireBy(kToggleKeyEcho))
                m_trans.toggleKeyEchoReading();
        } else if (!inquireBy(kSpeakDetail)) {
            m_trans.speakSymbolDetail();
        }
        return;
    case 'W':
        if (inquireBy(kWTexts.pick(shift, control)))
            return;
        // The mode has to be set before speakCaretLine, which takes no argument of its own. By the
        // inquiry texts, 1 reads measure and part, and the 0 set by X reads line and column.
        m_trans.setPositionReadingMode(1);
        m_trans.speakCaretLine();
        return;
    case 'X':
        // The modifiers are tested first, so with Shift or Control held inquireBy is not called
        // and X says nothing, even during an inquiry.
        if (shift || control || inquireBy(kPositionLineColumn))
            return;
        m_trans.setPositionReadingMode(0);
        m_trans.speakCaretLine();
        return;
    case vk::Backspace:
        // Backspace and Delete have no inquiry text. They end a pending inquiry and still do their
        // work.
        keyInquiry = 0;
        m_trans.backSpace();
        return;
    case vk::Delete:
        keyInquiry = 0;
        m_trans.deleteSymbol();
        return;
    case vk::Home:
        if (!inquireBy(kHomeTexts.pick(shift, control)))
            m_trans.moveToLineHead(shift, control);
        return;
    case vk::End:
        if (!inquireBy(kEndTexts.pick(shift, control)))
            m_trans.moveToLineEnd(shift, control);
        return;
    case vk::OemOpenBracket:
    case vk::OemCloseBracket: {
        if (!control)
            return;
        const bool zoomIn = key == vk::OemCloseBracket;
        const TextPair& text = zoomIn ? kZoomInText : kZoomOutText;
        // Unlike the keys that go through inquireBy, zooming speaks its text in both cases, as an
        // answer to an inquiry and as an announcement of the step. The flag is therefore tested by
        // hand afterwards, and an inquiry ends without zooming.
        speak(text.japanese, text.english, keyInquiry);
        if (keyInquiry) {
            keyInquiry = 0;
            return;
        }
        m_trans.zoomStep(zoomIn ? kZoomIn : kZoomOut);
        // Must follow zoomStep, so that the scroll sizes are worked out for the new zoom.
        updateScrollSizes();
        return;
    }
    default:
        // Escape, Shift and Control let go of the modifiers in the key machine;
        // C, and E and S while the easy copy window is shown, do nothing here.
        return;
    }
}

// ---- cells, the bell and the method switch ----

void CDotwenView::enterCell(const SixKeyEvent& cell)
{
    // The modifiers come from the cell event and not from shiftDown and controlDown. The bell
    // follows the input, because it judges the column where the caret stands afterwards.
    m_trans.inputBrailleCell(score(), m_caret.get(), cell.dots, cell.shift ? 1 : 0, cell.control ? 1 : 0, 0);
    ringMarginBell();
}

void CDotwenView::ringMarginBell()
{
    const Score* current = score();
    // The test is for equality, so the bell sounds at one column only. With m_cells at 32 it rings
    // at column 32, and stays silent at 31 and at 33.
    if (!current || m_caret->getColumn() != current->getBPrinterLayout().m_cells)
        return;
    // The bell can be switched off while the program runs: the setting is read each time.
    AppSettings& record = AppSettings::instance();
    // With no stored setting the default of 1 applies, and the bell rings.
    record.alarm = settings::readInt("Alarm", 1);
    if (record.alarm != 0)
        platform::Sound::playWave("correct.wav");
}

void CDotwenView::switchInputMethod()
{
    const AppSettings& record = AppSettings::instance();
    // Copied by value, because setInputDotsMode overwrites the record's method and the old number
    // is still needed for the spoken text.
    const int from = record.inputDotsMode;
    const int to = SixKeyInput::nextMethod(from);
    // A negative result means the change is refused. The reason is spoken and the settings stay as
    // they are.
    if (to < 0) {
        m_trans.talk(SixKeyInput::methodChangeRefusedText(), 0);
        return;
    }
    // The user's own keys stay stored for a later return to method 8.
    setInputDotsMode(to, record.inputDotsFreeKey);
    m_trans.talk(SixKeyInput::methodChangeText(from, to), 0);
}

bool CDotwenView::setInputDotsMode(int method, const std::string& freeKeys)
{
    // Both checks come before the first assignment, so a refused call leaves the record and the
    // stored settings untouched.
    if (method < 0 || method >= SixKeyInput::kMethodCount)
        return false;
    if (method == SixKeyInput::kFreeKeyMethod && freeKeys.size() < kFreeKeyCount)
        return false;
    AppSettings& record = AppSettings::instance();
    record.inputDotsMode = method;
    // freeKeys may be this very string, as when switchInputMethod passes the record's own field.
    // Assigning a std::string to itself keeps its value.
    record.inputDotsFreeKey = freeKeys;
    // If the first write fails, the second is not tried, and one report covers either failure. The
    // new method still holds in memory and the call returns true.
    if (!settings::writeString("InputDotsMode", std::to_string(method))
        || !settings::writeString("InputDotsFreeKey", freeKeys))
        settings::reportWriteFailure();
    // Hands the new method to the key machine at once instead of at the next key.
    loadKeyState();
    return true;
}

bool CDotwenView::inquireSpeechToggle(int key)
{
    // Any other key returns false with keyInquiry unchanged, so the inquiry stays open for that
    // key's own handler.
    if (keyInquiry != 1 || key != vk::F9)
        return false;
    m_trans.talk(kSpeechToggle, 1);
    keyInquiry = 0;
    return true;
}

void CDotwenView::openContextMenuAtCaret()
{
    // Where the system opens the menu on the key's press, the open menu takes
    // the release and this is never reached.
    const QPoint at = caretRect().bottomLeft();
    // The event carries the position in viewport and in screen coordinates. It lives on the stack,
    // which suffices because the handler is called directly and the event is not posted to the
    // queue.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
    contextMenuEvent(&event);
}

// ---- focus ----

void CDotwenView::keysLostFocus()
{
    // The button may be released after the focus has gone. With dragging at 0, later mouse moves
    // and that release go to the base class and no longer touch the engine's selection.
    if (dragging) {
        dragging = 0;
        m_trans.resetDragState();
        shiftDown = 0;
        controlDown = 0;
    }
    m_trans.resetKeyEcho();
    m_trans.speakBlank();
}
