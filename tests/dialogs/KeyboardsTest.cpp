// The kana and letter keyboards: button sequences give the exact codes at the
// caret, small kana combine with the sign before them, the voiced marks and
// the length limits refuse with their messages, and a refused sequence stays
// in the keyboard.
#include "dialogs/keyboards/KanaKeyboards.h"
#include "dialogs/keyboards/LetterKeyboards.h"

#include "DialogTestSupport.h"
#include "RecordingCaret.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>

namespace {

// Plays button sequences on the kana and letter keyboards and compares the codes held, the line
// shown and the message given. Button 1 must then hand the same codes to a recording caret in a
// single call, or make no call when nothing is held. The caret hears nothing before that, so a
// refused key leaves the earlier signs in place, and they can still be entered. The tables build a
// new keyboard for each case; the limit tests go on typing on one.
SymbolCode C(int kind, int row, int column)
{
    return makeSymbolCode(kind, row, column);
}

class Keyboards : public DialogTest {
protected:
    // The messages below are compared in English. The last test sets up Japanese in its own body
    // for the names of the kana buttons.
    UiLanguage language{platform::UiLanguage::English};
};

// Presses of one keyboard: a button id, or a radio button of the marks.
struct KanaCase {
    const char* name;
    std::vector<int> presses;
    // What the keyboard holds after the last press, and also the one batch the caret must get; an
    // empty list means no call.
    std::vector<SymbolCode> codes;
    const char* text;
    // Null means that no message may have appeared, which is compared as empty text.
    const char* message = nullptr;
};

// A mark holds until another is chosen: in "the mark stays", one press of kVoiced turns both 1156
// and 1168 into が and ぎ, and く comes out plain only after kPlain.
constexpr int kVoiced = 1497;
constexpr int kSemiVoiced = 1504;
constexpr int kPlain = 1482;

TEST_F(Keyboards, KanaSequencesGiveTheirCodes)
{
    // A small kana replaces the sign before it and is not added to it: 1178 alone is column 7 of
    // row 0, and with 1144 the pair becomes the single code in row 1, column 40. The voiced mark
    // leads to column 43 instead. Where a message is expected, the codes are those typed before
    // the refused key.
    const std::vector<KanaCase> cases = {
        {"a", {1046}, {C(eDKana, 0, 0)}, "あ"},
        {"kwa", {1178, 1144}, {C(eDKana, 1, 40)}, "くぁ"},
        {"gwa", {kVoiced, 1178, 1144}, {C(eDKana, 1, 43)}, "ぐぁ"},
        {"ve", {kVoiced, 1070, 1271}, {C(eDKana, 3, 60)}, "ヴェ"},
        {"vyo", {kVoiced, 1070, 1263}, {C(eDKana, 2, 81)}, "ヴョ"},
        {"dyu", {kVoiced, 1293, 1208}, {C(eDKana, 1, 21)}, "ぢゅ"},
        {"pyo", {kSemiVoiced, 1339, 1263}, {C(eDKana, 1, 39)}, "ぴょ"},
        {"fyo", {1344, 1263}, {C(eDKana, 0, 77)}, "ふょ"},
        {"tu", {1300, 1408}, {C(eDKana, 1, 61)}, "とぅ"},
        {"the mark stays", {kVoiced, 1156, 1168, kPlain, 1178}, {C(eDKana, 0, 46), C(eDKana, 0, 47), C(eDKana, 0, 7)},
            "がぎく"},
        {"signs pass the voiced mark", {kVoiced, 1496, 1495, 1516, 1517, 1416},
            {C(eDKana, 1, 78), C(eDLetter, 2, 13), C(eDKana, 1, 70), C(eDKana, 1, 79), C(eDSpace, 0, 0)}, "{[]}＿"},
        {"long mark takes no voiced mark", {kVoiced, 1323}, {}, "", "This kana cannot add dakuten."},
        {"small tsu takes no voiced mark", {kVoiced, 1302}, {}, "", "This kana cannot add dakuten."},
        {"ka takes no semi-voiced mark", {kSemiVoiced, 1156}, {}, "", "This kana cannot add handakuten."},
        {"small kana first", {1130}, {}, "", "Cannot write small kana here."},
        {"small kana after a long mark", {1046, 1323, 1144}, {C(eDKana, 0, 0), C(eDKana, 1, 68)}, "あー",
            "Cannot write small kana here."},
        {"small kana after a combination", {1178, 1144, 1144}, {C(eDKana, 1, 40)}, "くぁ",
            "Cannot write small kana here."},
        {"small kana that does not combine", {1046, 1130}, {C(eDKana, 0, 0)}, "あ", "Cannot write small kana here."},
        {"back removes a combination whole", {1046, 1178, 1144, 1326}, {C(eDKana, 0, 0)}, "あ"},
        {"back on nothing", {1326}, {}, ""},
        {"small tsu and long mark", {1302, 1323}, {C(eDKana, 1, 69), C(eDKana, 1, 68)}, "っー"},
    };
    for (const KanaCase& test : cases) {
        SCOPED_TRACE(test.name);
        // The prompter is shared by the cases, so a message from the one before must not be taken
        // for this one's.
        prompter->boxes.clear();
        RecordingCaret caret;
        DgAnyKana keyboard(caret);
        keyboard.show();
        for (int id : test.presses)
            press(keyboard, id);
        EXPECT_EQ(keyboard.codes(), test.codes);
        EXPECT_EQ(keyboard.lineText(), QString::fromUtf8(test.text));
        EXPECT_EQ(prompter->lastText(), test.message ? test.message : "");
        // Confirming works after a refused key as well: the refusal concerned that key and not the
        // sequence.
        press(keyboard, 1);
        EXPECT_EQ(keyboard.result(), QDialog::Accepted);
        if (test.codes.empty())
            EXPECT_TRUE(caret.calls.empty());
        else
            EXPECT_EQ(caret.calls, std::vector<CaretCall>{many(test.codes)});
    }
}

TEST_F(Keyboards, LyricKanaHasItsOwnMarks)
{
    RecordingCaret caret;
    DgAnyLyricKana keyboard(caret);
    // Five buttons give five codes of three kinds; the last one is a bar line and not a lyric
    // sign.
    for (int id : {10045, 1046, 10046, 1417, 10047})
        press(keyboard, id);
    EXPECT_EQ(keyboard.codes(), (std::vector<SymbolCode>{C(eDLyric, 0, 0), C(eDKana, 0, 0), C(eDLyric, 0, 1),
                                    C(eDLyric, 0, 3), C(eDBarLine, 0, 1)}));
    EXPECT_EQ(keyboard.lineText(), "(あ)-|");
    // The sign before it is now the bar line, which no small kana can combine with.
    press(keyboard, 1130);
    EXPECT_EQ(prompter->lastText(), "Cannot write small kana here.");
    // DgAnyKana types a bracket with this button; the lyric keyboard must not have it at all.
    EXPECT_EQ(keyboard.findChild<QPushButton*>(QStringLiteral("1495")), nullptr);
}

TEST_F(Keyboards, KanaLimitOfThirty)
{
    RecordingCaret caret;
    DgAnyKana keyboard(caret);
    for (int i = 0; i < 29; ++i)
        press(keyboard, 1046);
    // The last place goes to a kana that combines with ゃ, which the step after the overflow relies
    // on.
    press(keyboard, 1168);   // き, the thirtieth
    press(keyboard, 1046);
    EXPECT_EQ(prompter->lastText(), "Kana overflow.");
    EXPECT_EQ(keyboard.count(), 30);
    // A small kana needs no room of its own: it still combines.
    prompter->boxes.clear();
    // Combining swaps the thirtieth code for another one, so the number held does not grow and the
    // limit does not apply.
    press(keyboard, 1130);
    EXPECT_TRUE(prompter->boxes.empty());
    EXPECT_EQ(keyboard.codes().back(), C(eDKana, 1, 0));
    // Back takes the combination away whole and leaves 29, so the next kana fits and the count is
    // 30 again.
    press(keyboard, 1326);
    press(keyboard, 1060);
    EXPECT_EQ(keyboard.count(), 30);
    EXPECT_EQ(keyboard.codes().back(), C(eDKana, 0, 1));
}

TEST_F(Keyboards, RefusedSequencesStayForCorrection)
{
    RecordingCaret kanaCaret;
    // The caret turns the batch down when button 1 is pressed; the keyboard must then stay open
    // with its one sign. The letter keyboard below has to behave the same way.
    kanaCaret.accepts = false;
    DgAnyKana kana(kanaCaret);
    kana.show();
    press(kana, 1046);
    press(kana, 1);
    EXPECT_TRUE(kana.isVisible());
    EXPECT_EQ(kana.count(), 1);

    RecordingCaret letterCaret;
    letterCaret.accepts = false;
    DgAnyLetter letters(letterCaret);
    letters.show();
    press(letters, 1489);
    press(letters, 1);
    EXPECT_TRUE(letters.isVisible());
    EXPECT_EQ(letters.count(), 1);
}

TEST_F(Keyboards, LetterSequencesGiveTheirCodes)
{
    struct Case {
        const char* name;
        // Chooses between DgAnyLyricLetter and DgAnyLetter, which have different buttons for their
        // marks.
        bool lyric;
        std::vector<int> presses;
        std::vector<SymbolCode> codes;
        const char* text;
    };
    // The line alone cannot tell some signs apart: 1650 and 1622 both show a period, and 1632 and
    // 1634 the same quotation mark, but their codes differ. That is why codes and text are both
    // given.
    const std::vector<Case> cases = {
        {"capital he", false, {1433, 1532, 1518}, {C(eDLetter, 2, 0), C(eDLetter, 0, 7), C(eDLetter, 0, 4)}, "$he"},
        {"two periods", false, {1650, 1622}, {C(eDDelimiter, 0, 0), C(eDLetter, 2, 1)}, ".."},
        {"two quotation marks", false, {1632, 1634}, {C(eDLetter, 2, 8), C(eDLetter, 2, 9)}, "\"\""},
        {"punctuation", false, {1636, 1638, 1630, 1648, 1624, 1626, 1628},
            {C(eDLetter, 2, 11), C(eDLetter, 2, 10), C(eDLetter, 2, 5), C(eDLetter, 2, 7), C(eDLetter, 2, 2),
                C(eDLetter, 2, 3), C(eDLetter, 2, 4)},
            "!?-',;:"},
        {"alphabet sign and space", false, {1644, 1618, 1646}, {C(eDKana, 1, 77), C(eDLetter, 0, 25), C(eDSpace, 0, 0)},
            "#z_"},
        {"lyric marks", true, {1489, 10092, 10093, 10094, 10095},
            {C(eDLetter, 0, 0), C(eDLyric, 1, 2), C(eDLyric, 1, 3), C(eDLyric, 1, 0), C(eDBarLine, 0, 1)}, "a＿-/|"},
        {"lyric apostrophe", true, {10096}, {C(eDLetter, 2, 7)}, "'"},
        {"back after the extension", true, {1489, 10092, 1620}, {C(eDLetter, 0, 0)}, "a"},
        {"back on nothing", false, {1620}, {}, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RecordingCaret caret;
        // Held through the common base, so both keyboards run through the same checks.
        std::unique_ptr<DgLetterKeyboard> keyboard;
        if (test.lyric)
            keyboard = std::make_unique<DgAnyLyricLetter>(caret);
        else
            keyboard = std::make_unique<DgAnyLetter>(caret);
        keyboard->show();
        for (int id : test.presses)
            press(*keyboard, id);
        EXPECT_EQ(keyboard->codes(), test.codes);
        EXPECT_EQ(keyboard->lineText(), QString::fromUtf8(test.text));
        // A screen reader reads what was typed on the line named by the keyboard's title.
        QAccessibleInterface* line =
            QAccessible::queryAccessibleInterface(keyboard->findChild<QLabel*>(QStringLiteral("1640")));
        // Stops the test here, because the lines below use the pointer.
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(QAccessible::Name), keyboard->windowTitle());
        EXPECT_EQ(line->text(QAccessible::Description), QString::fromUtf8(test.text));
        press(*keyboard, 1);
        EXPECT_EQ(keyboard->result(), QDialog::Accepted);
        if (test.codes.empty())
            EXPECT_TRUE(caret.calls.empty());
        else
            EXPECT_EQ(caret.calls, std::vector<CaretCall>{many(test.codes)});
    }
}

TEST_F(Keyboards, LetterLimitOfThirtyTwo)
{
    RecordingCaret caret;
    DgAnyLetter keyboard(caret);
    // One press more than fit: the last is refused with the message, and 32 letters stay, each
    // taking one character on the line.
    for (int i = 0; i < 33; ++i)
        press(keyboard, 1498);
    EXPECT_EQ(prompter->lastText(), "Cannot write kana more.");
    EXPECT_EQ(keyboard.count(), 32);
    EXPECT_EQ(keyboard.lineText().size(), 32);
    // Back frees one place, so a new letter is taken again and becomes the last code.
    press(keyboard, 1620);
    press(keyboard, 1505);
    EXPECT_EQ(keyboard.codes().back(), C(eDLetter, 0, 2));
}

TEST_F(Keyboards, ButtonsAreNamedByWhatTheyType)
{
    RecordingCaret caret;
    // Has to come before the keyboards are built, so that they take their names in Japanese.
    UiLanguage japanese(platform::UiLanguage::Japanese);
    DgAnyKana kana(caret);
    EXPECT_EQ(control<QPushButton>(kana, 1046)->accessibleName(), "あ");
    EXPECT_EQ(control<QPushButton>(kana, 1130)->accessibleName(), "ゃ");
    DgAnyLetter letters(caret);
    EXPECT_EQ(control<QPushButton>(letters, 1616)->text(), "y");
    EXPECT_EQ(control<QPushButton>(letters, 1616)->accessibleName(), "y");
    EXPECT_EQ(control<QPushButton>(letters, 1489)->accessibleName(), "a");
    // The list type is spelled out because the two pointers are of different classes and the
    // element type could not be deduced from them.
    for (QWidget* window : std::initializer_list<QWidget*>{&kana, &letters})
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            EXPECT_FALSE(button->accessibleName().isEmpty()) << button->objectName().toStdString();
            EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus);
        }
}

} // namespace
