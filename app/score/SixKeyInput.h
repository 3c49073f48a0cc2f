#pragma once

// Six-key braille entry of the score view as a key-state machine: key downs
// and ups (Windows key codes, which the "InputDotsFreeKey" setting stores)
// go in, cells to enter or to explain come out. The keys of a chord may be
// pressed and released in any order and overlap freely; the cell is complete
// when its last held dot key is released, or at Space. Methods 4 and 5 take a
// cell in two strokes (dots 1-3, then 4-6) on the same three keys.

#include "model/dictionary/BrailleCell.h"
#include "platform/keys/VirtualKeys.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What a key release asks of the view.
struct SixKeyEvent {
    enum class Kind {
        None,        // nothing (more keys to come, or the key was not ours)
        EnterCell,   // hand the cell to the editing engine
        ExplainCell, // key inquiry: speak `text` in a different tone instead
        NoBinding,   // key inquiry: nothing claims the key
    };
    Kind kind = Kind::None;
    DotsRecord dots{};
    bool shift = false;
    bool control = false;
    std::string text;
};

class SixKeyInput {
public:
    static constexpr int kMethodCount = 9;
    static constexpr int kFreeKeyMethod = 8;

    // The input method and, for method 8, the user's six keys. A free-key text
    // of fewer than six characters gives method 8 no dot keys and answers false.
    bool setMethod(int method, std::string_view freeKeys);
    int method() const { return m_method; }

    // The key went down. Handles the command flag (a command between the
    // keys of a chord drops the chord), the modifier flags and the dot keys;
    // true when the key was taken as a dot key or dropped the chord, so that
    // the view's own key table is skipped.
    bool keyDown(int key, bool autoRepeat, bool& commandFlag);

    // The key went up. `runViewTable` runs the view's own key-up table for a
    // key that is not a dot or stroke key; a command it runs sets the flag.
    SixKeyEvent keyUp(int key, bool& commandFlag, const std::function<void()>& runViewTable = {});

    // Back to no keys, no modifiers, no inquiry (a new or opened document).
    void reset();
    bool isDotHeld() const;

    // The view's own modifier state (it never asks the system) and key inquiry.
    bool shiftDown = false;
    bool controlDown = false;
    bool keyInquiry = false;
    // While the easy-copy dialog is shown, E and S mark its range instead of typing dots.
    bool easyCopyShown = false;

    // The method after `method` in the Shift+A cycle 0, 6, 1, 2, 7, 3, 4, 5;
    // -1 for method 8, which the cycle neither reaches nor leaves.
    static int nextMethod(int method);
    // The spoken announcement of a change of method, in the user's language.
    static std::string methodChangeText(int from, int to);
    static std::string_view methodChangeRefusedText();
    // The key-inquiry text of a cell.
    static std::string explainCellText(const DotsRecord& dots, bool shift);

private:
    enum DotState : std::int32_t { Up = 0, Held = 1, Released = 2 };

    // The dot (0-5) the key stands for in the current method and stroke; -1 for none.
    int dotOf(int key) const;
    bool isStrokeKey(int key) const;
    void clearChord();

    int m_method = 0;
    std::string m_freeKeys; // six key codes, or empty
    std::array<DotState, 6> m_dotState{};
    bool m_secondStroke = false;
    // Dots entered by Space while their keys were still held: their release is spent.
    std::uint8_t m_spent = 0;
};
