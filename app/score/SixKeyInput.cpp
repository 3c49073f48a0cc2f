/*
 * Turns key presses and releases into braille cells. keyDown marks dots as held; keyUp marks them
 * as released and, once no dot is held or Space is let go, builds the event from the dots gathered
 * and clears the chord. Both must therefore see the view's keys in order. They also share a
 * command flag with the caller, which each consumes: a command that ran in between cancels the
 * chord.
 */
#include "app/score/SixKeyInput.h"

#include "dialogs/tables/BrailleInputMethod.h"
#include "platform/locale/Locale.h"
#include "translate/engine/EngineTexts.h"

#include <algorithm>

namespace {

using engine_texts::TextPair;

constexpr std::size_t kDotCount = 6;
constexpr int kCycleLength = 8; // the methods Shift+A steps through: all but 8

constexpr int kTwoStrokePlusMethod = 4;
constexpr int kTwoStrokeAMethod = 5;
constexpr int kStrokeKeyA = 'A';

constexpr TextPair kDotInput{"の点入力", "dot input"};
constexpr TextPair kBarLineInput{"小節線入力", "input barline"};
constexpr TextPair kSpaceInput{"スペース入力", "input space"};
constexpr TextPair kMethodChangeRefused{
    "6点入力方式がその他のときは、シフト　プラス　A　キーでの切り替えはできません。",
    "when braille input method type is other type you cannot change braille input method by shift + A key"};

bool isTwoStroke(int method)
{
    return method == kTwoStrokePlusMethod || method == kTwoStrokeAMethod;
}

} // namespace

bool SixKeyInput::setMethod(int method, std::string_view freeKeys)
{
    // A method outside 0 to 8 falls back to 0.
    m_method = method >= 0 && method < kMethodCount ? method : 0;
    clearChord();
    if (freeKeys.size() < kDotCount) {
        m_freeKeys.clear();
        // Too few free keys are a failure for method 8 alone; the other methods do not use them.
        return m_method != kFreeKeyMethod;
    }
    m_freeKeys.assign(freeKeys.substr(0, kDotCount));
    return true;
}

void SixKeyInput::reset()
{
    clearChord();
    shiftDown = false;
    controlDown = false;
    keyInquiry = false;
}

void SixKeyInput::clearChord()
{
    m_dotState.fill(Up);
    m_secondStroke = false;
}

bool SixKeyInput::isDotHeld() const
{
    return std::ranges::any_of(m_dotState, [](DotState s) { return s == Held; });
}

int SixKeyInput::dotOf(int key) const
{
    if (m_method == kFreeKeyMethod) {
        for (std::size_t i = 0; i < m_freeKeys.size(); ++i) {
            // Compared as unsigned, because a key code above 127 would be negative in a signed
            // char: 187 would read as -69 and not match.
            if (static_cast<unsigned char>(m_freeKeys[i]) == key)
                return static_cast<int>(i);
        }
        return -1;
    }
    // These keys are refused here, so they fall through to the view's own key table.
    if (easyCopyShown && (key == 'E' || key == 'S'))
        return -1;
    const std::string_view keys = brailleInputMethodKeys(m_method);
    const std::size_t index = keys.find(static_cast<char>(key));
    // The range test also rejects codes that only look like a letter after narrowing: 321 becomes
    // 65, which is 'A'.
    if (key < 'A' || key > 'Z' || index == std::string_view::npos)
        return -1;
    // In the second stroke the same three keys stand for the lower dots: index 1 is dot index 1
    // first, then 4.
    return static_cast<int>(index) + (isTwoStroke(m_method) && m_secondStroke ? 3 : 0);
}

bool SixKeyInput::isStrokeKey(int key) const
{
    return (m_method == kTwoStrokePlusMethod && key == vk::OemPlus)
        || (m_method == kTwoStrokeAMethod && key == kStrokeKeyA);
}

bool SixKeyInput::keyDown(int key, bool autoRepeat, bool& commandFlag)
{
    if (commandFlag) {
        commandFlag = false;
        // The key that arrives now is swallowed along with the dropped chord, so it does not start
        // a new one.
        if (isDotHeld()) {
            // A command came between the keys of a chord: the chord is dropped.
            m_dotState.fill(Up);
            return true;
        }
    }
    if (key == vk::Shift) {
        shiftDown = true;
        return false;
    }
    if (key == vk::Control) {
        controlDown = true;
        return false;
    }
    // Auto-repeat must not mark a dot again, or a key still down after Space entered the cell
    // would start a new one. With a modifier down, the key belongs to the view's table.
    if (autoRepeat || shiftDown || controlDown)
        return false;
    const int dot = dotOf(key);
    if (dot < 0)
        return false;
    m_dotState[static_cast<std::size_t>(dot)] = Held;
    // A fresh press cancels the spent mark, so that this key's release counts again.
    m_spent &= static_cast<std::uint8_t>(~(1u << dot));
    return true;
}

SixKeyEvent SixKeyInput::keyUp(int key, bool& commandFlag, const std::function<void()>& runViewTable)
{
    SixKeyEvent event;
    if (commandFlag) {
        commandFlag = false;
        m_dotState.fill(Up);
        return event;
    }
    if (key == vk::Shift)
        shiftDown = false;
    else if (key == vk::Control)
        controlDown = false;
    else if (key == vk::Escape)
        shiftDown = controlDown = false;

    bool handled = false;
    const bool modified = shiftDown || controlDown;
    // With a modifier down no key is a dot key, so the release goes to the view's table instead.
    const int dot = modified ? -1 : dotOf(key);
    if (dot >= 0) {
        const auto bit = static_cast<std::uint8_t>(1u << dot);
        if ((m_spent & bit) != 0 && m_dotState[static_cast<std::size_t>(dot)] == Up) {
            // This key's dot went into the cell Space entered: its release adds nothing.
            m_spent &= static_cast<std::uint8_t>(~bit);
            return event;
        }
        m_dotState[static_cast<std::size_t>(dot)] = Released;
        handled = true;
    } else if (!modified && isStrokeKey(key) && !isDotHeld()) {
        handled = true;
    } else if (runViewTable) {
        runViewTable();
    }

    // Tested after the view's table has run, so a command that clears the inquiry there is not
    // also reported as unbound. Releasing Q, a modifier or Space does not count as an unbound key.
    if (keyInquiry && !handled && key != 'Q' && key != vk::Shift && key != vk::Control && key != vk::Space) {
        keyInquiry = false;
        event.kind = SixKeyEvent::Kind::NoBinding;
        return event;
    }
    const bool ready = handled && !isDotHeld();
    // Space completes the cell whatever the state of the keys, even after one stroke of a
    // two-stroke method. Any other key must be the last one of the chord.
    if (key != vk::Space) {
        if (!ready)
            return event;
        if (isTwoStroke(m_method) && !m_secondStroke) {
            // The first stroke's dots stay in m_dotState and the next chord adds to them. Keys 1
            // and 3, then key 2, give dots 1, 3 and 5.
            m_secondStroke = true;
            return event;
        }
    }
    // The flag was clear on entry, so it is set here only when Space ran a command through the
    // view's table. That command replaces the cell.
    if (commandFlag) {
        commandFlag = false;
        return event;
    }

    std::uint8_t held = 0;
    for (std::size_t i = 0; i < kDotCount; ++i) {
        event.dots[i] = m_dotState[i] != Up ? 1 : 0;
        // Dots still down when Space completes the cell are part of it. They are remembered in
        // m_spent, because clearChord is about to forget them while their releases are still to
        // come.
        if (m_dotState[i] == Held)
            held |= static_cast<std::uint8_t>(1u << i);
    }
    m_spent |= held;
    // Only Space gets here with a modifier down, since dot and stroke keys are not handled then.
    // Shift+Space without dots gives an empty cell with shift set, which explainCellText names as
    // a bar line.
    event.shift = shiftDown;
    event.control = controlDown;
    if (keyInquiry) {
        keyInquiry = false;
        event.kind = SixKeyEvent::Kind::ExplainCell;
        event.text = explainCellText(event.dots, shiftDown);
    } else {
        event.kind = SixKeyEvent::Kind::EnterCell;
    }
    clearChord();
    return event;
}

int SixKeyInput::nextMethod(int method)
{
    const int position = brailleInputMethodPosition(method);
    if (position < 0 || position >= kCycleLength)
        return -1;
    // The step is taken in table positions, not method numbers, and wraps: position 7 goes to (7 +
    // 1) % 8 = 0.
    return brailleInputMethodAt((position + 1) % kCycleLength);
}

std::string SixKeyInput::methodChangeText(int from, int to)
{
    const std::string fromName = brailleInputMethodName(from);
    const std::string toName = brailleInputMethodName(to);
    if (platform::isJapaneseLocale())
        return "6点入力方式を" + fromName + "を" + toName + "に切り替え";
    return "change braille input method from " + fromName + " to " + toName;
}

std::string_view SixKeyInput::methodChangeRefusedText()
{
    return kMethodChangeRefused.text();
}

std::string SixKeyInput::explainCellText(const DotsRecord& dots, bool shift)
{
    std::string text;
    for (std::size_t i = 0; i < dots.size(); ++i) {
        // Dots are numbered from 1 in speech: indices 0 and 2 give "1 3 dot input" in English.
        if (dots[i] != 0)
            text += std::to_string(i + 1) + " ";
    }
    if (text.empty())
        return std::string(shift ? kBarLineInput.text() : kSpaceInput.text());
    return text + std::string(kDotInput.text());
}
