// The palettes that enter their signs themselves: the measure repeat
// palette's forms and refusals, the chord symbol palette's elements, and the
// octave, chord and slur palettes beside the score, which enter at the
// caret, give the focus back and stay open.
#include "dialogs/palettes/DgAnyHarmony.h"
#include "dialogs/palettes/DgAnyMesRepeat.h"
#include "dialogs/palettes/DgBackSlu.h"
#include "dialogs/palettes/DgNoteCho.h"
#include "dialogs/palettes/DgPreOctave.h"
#include "dialogs/palettes/QtPaletteDialogs.h"
#include "support/FixtureDictionary.h"

#include "DialogTestSupport.h"
#include "RecordingCaret.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Each test puts a palette on a recording caret, presses its controls by number and compares the
// calls the caret collected with the expected codes. A refusal shows as a message in prompter,
// with no call recorded. The measure repeat and chord symbol palettes take the caret itself and
// end with the result Accepted. The octave, chord and slur palettes take a caret source and a
// focus callback from SharedCaret, so their tests also count how often the focus went back. Set up
// the caret's method and accepts before building the palette on it.
SymbolCode C(int kind, int row, int column)
{
    return makeSymbolCode(kind, row, column);
}

// The measure-repeat digits: row 0 counts, row 1 measure numbers; the signs in row 2.
SymbolCode count(int digit)
{
    return C(eDMeasureRepeat, 0, digit);
}
SymbolCode measure(int digit)
{
    return C(eDMeasureRepeat, 1, digit);
}
// Column 2 of this row has no constant because a single case expects it, the one that sets method
// to 2.
const SymbolCode kRepeatSign = C(eDMeasureRepeat, 2, 0);
const SymbolCode kNumberSign = C(eDMeasureRepeat, 2, 3);
const SymbolCode kBetweenSign = C(eDMeasureRepeat, 2, 4);
const SymbolCode kRestSign = C(eDMeasureRepeat, 2, 5);

class EnteringPalettes : public DialogTest {
protected:
    // Set up with the fixture, before a test body builds its palette; the refusals below are
    // compared with English texts.
    UiLanguage language{platform::UiLanguage::English};
};

TEST_F(EnteringPalettes, MeasureRepeatFormsAndTheirChecks)
{
    using namespace measure_repeat;
    // A null refusal means the form must be accepted, and codes is then the one batch expected.
    // With a refusal, codes is not looked at, because the caret must have received nothing.
    struct Case {
        int form;
        int a;
        int b;
        std::vector<SymbolCode> codes;
        const char* refusal = nullptr;
        // Copied to the caret before the palette is built. For one repeat of the previous measure,
        // 0 expects the sign in column 0 and 2 expects the one in column 2.
        int method = 0;
    };
    // Numbers go out digit by digit, highest first, after the number sign: 305 becomes measure(3),
    // measure(0), measure(5). How many measures to go back or rest uses the count row, while a
    // position in the score uses the measure row, so the same digit has a different code in kBack
    // and kOne. An A of 0 is really an empty field by the time it is checked, since numberA drops
    // a lone 0.
    const std::vector<Case> cases = {
        {kRepeatPrevious, 1, 0, {kRepeatSign}},
        {kRepeatPrevious, 1, 0, {C(eDMeasureRepeat, 2, 2)}, nullptr, 2},
        {kRepeatPrevious, 2, 0, {}, "If repeat times is 2, write once and once, not twice."},
        {kRepeatPrevious, 0, 0, {}, "Incorrect repeat times."},
        {kRepeatPrevious, 12, 0, {kRepeatSign, kNumberSign, count(1), count(2)}},
        {kRepeatPrevious, 1000, 0, {}, "Input less than 1000."},
        {kBackAndPlay, 1, 1, {kRepeatSign}},
        {kBackAndPlay, 3, 3, {}, "If A==B, choose \"Go back A measure and play\"."},
        {kBackAndPlay, 2, 3, {}, "Incorrect number."},
        {kBackAndPlay, 4, 2, {kNumberSign, count(4), kNumberSign, count(2)}},
        {kBackAndPlay, 1000, 2, {}, "Input less than 1000."},
        {kBack, 1, 0, {kRepeatSign}},
        {kBack, 20, 0, {kNumberSign, count(2), count(0)}},
        {kBack, -3, 0, {}, "Incorrect number."},
        {kFromTo, 5, 12, {kNumberSign, measure(5), kBetweenSign, measure(1), measure(2)}},
        {kFromTo, 7, 7, {}, "If A==B, choose \"Play A-th measue again\"."},
        {kFromTo, 9, 7, {}, "Incorrect number."},
        {kFromTo, 5, 1000, {}, "Input less than 1000."},
        {kOne, 305, 0, {kNumberSign, measure(3), measure(0), measure(5)}},
        {kOne, 1000, 0, {}, "Input less than 1000."},
        {kRest, 1, 0, {kRestSign}},
        {kRest, 3, 0, {}, "Less than 4 measures rest should be written by rests only, not use number. "},
        {kRest, 100, 0, {kNumberSign, count(1), count(0), count(0), kRestSign}},
        {kRest, 0, 0, {}, "Incorrect number."},
    };
    for (const Case& test : cases) {
        // The cases share the same assertions, so a failure needs the form and both numbers to be
        // traced to its row.
        SCOPED_TRACE(testing::Message() << test.form << " A=" << test.a << " B=" << test.b);
        RecordingCaret caret;
        caret.method = test.method;
        DgAnyMesRepeat palette(caret);
        // Without show() the visibility check after a refusal would fail even for a palette that
        // stayed open.
        palette.show();
        palette.chooseForm(test.form);
        palette.numberA()->setText(QString::number(test.a));
        palette.numberB()->setText(QString::number(test.b));
        // prompter outlives the palettes of this loop, so a refusal from an earlier case would
        // otherwise still be found here.
        prompter->boxes.clear();
        press(palette, 1);
        if (test.refusal) {
            EXPECT_EQ(prompter->lastText(), test.refusal);
            EXPECT_TRUE(palette.isVisible());
            // The checks come before any input: a refused form must not leave even its first sign
            // in the score.
            EXPECT_TRUE(caret.calls.empty());
        } else {
            EXPECT_TRUE(prompter->boxes.empty());
            EXPECT_EQ(palette.result(), QDialog::Accepted);
            // One call carrying the whole list, so the signs of a form go in together and not one
            // by one.
            EXPECT_EQ(caret.calls, std::vector<CaretCall>{many(test.codes)});
        }
    }
}

// The chosen form decides whether the second number can be typed: the form checked at the start
// leaves B off, 1147 turns it on and 1160 turns it off again.
TEST_F(EnteringPalettes, MeasureRepeatNumbersAsTyped)
{
    RecordingCaret caret;
    DgAnyMesRepeat palette(caret);
    EXPECT_TRUE(control<QRadioButton>(palette, 1090)->isChecked());
    EXPECT_FALSE(palette.numberB()->isEnabled());
    press(palette, 1147);
    EXPECT_TRUE(palette.numberB()->isEnabled());
    press(palette, 1160);
    EXPECT_FALSE(palette.numberB()->isEnabled());
    // A lone 0 or a letter first disappears at once; four digits are the most.
    palette.numberA()->setText(QStringLiteral("0"));
    EXPECT_TRUE(palette.numberA()->text().isEmpty());
    palette.numberA()->setText(QStringLiteral("x1"));
    EXPECT_TRUE(palette.numberA()->text().isEmpty());
    // Four digits still let 1000 through, which is why the forms have their own refusal for it
    // when the palette is confirmed.
    palette.numberA()->setText(QStringLiteral("123456"));
    EXPECT_EQ(palette.numberA()->text(), "1234");
    // Leading blanks are passed over and reading stops at the first character that is not a digit,
    // so " 42x" gives 42. A minus sign is kept, which lets the forms refuse negative numbers.
    EXPECT_EQ(measure_repeat::leadingNumber(" 42x", 10), 42);
    EXPECT_EQ(measure_repeat::leadingNumber("-7", 10), -7);
}

TEST_F(EnteringPalettes, MeasureRepeatRefusedByTheEngineStaysOpen)
{
    RecordingCaret caret;
    // The caret still records a call that it turns down, so the single call below shows that the
    // palette did try, once, and stayed open because of the answer.
    caret.accepts = false;
    DgAnyMesRepeat palette(caret);
    palette.show();
    palette.numberA()->setText(QStringLiteral("1"));
    press(palette, 1);
    EXPECT_EQ(caret.calls.size(), 1u);
    EXPECT_TRUE(palette.isVisible());
}

class ChordSymbol : public EnteringPalettes {
protected:
    // As a fixture member it exists before a test builds its palette and is still there when that
    // palette is destroyed.
    ShippedDictionary dictionary;
};

// Three buttons give four codes: the button for 7 puts the number mode in front of its digit. The
// root and the minor sign are one code each.
TEST_F(ChordSymbol, ButtonsBuildElementsThatGoInTogether)
{
    RecordingCaret caret;
    DgAnyHarmony palette(caret);
    palette.show();
    press(palette, 10007);   // C
    press(palette, 10016);   // minor
    press(palette, 10023);   // 7
    EXPECT_FALSE(palette.textBox()->text().isEmpty());
    press(palette, 1);
    EXPECT_EQ(palette.result(), QDialog::Accepted);
    EXPECT_EQ(caret.calls, std::vector<CaretCall>{many({C(eDHarmony, 0, 15), C(eDHarmony, 0, 0),
                                C(eDNumberMode, 0, 0), C(eDNumber, 0, 7)})});
}

// Here the palette is neither shown nor confirmed; codes() is read straight after one press. The
// number mode is written once per element, not once per digit: 10029 gives the mode and then 1 and
// 1.
TEST_F(ChordSymbol, ElementsOfSeveralSigns)
{
    struct Case {
        int button;
        std::vector<SymbolCode> codes;
    };
    for (const Case& test : {Case{10029, {C(eDNumberMode, 0, 0), C(eDNumber, 0, 1), C(eDNumber, 0, 1)}},
             Case{10030, {C(eDNumberMode, 0, 0), C(eDNumber, 0, 1), C(eDNumber, 0, 3)}},
             Case{10056, {C(eDContinue, 0, 0), C(eDRest, 0, 3)}}, Case{10053, {C(eDNote, 8, 0)}},
             Case{10052, {C(eDHarmony, 0, 31)}}}) {
        RecordingCaret caret;
        DgAnyHarmony palette(caret);
        press(palette, test.button);
        EXPECT_EQ(palette.codes(), test.codes) << test.button;
    }
}

TEST_F(ChordSymbol, BackRemovesTheLastElement)
{
    RecordingCaret caret;
    DgAnyHarmony palette(caret);
    // Back with nothing built must simply do nothing.
    press(palette, 10036);
    EXPECT_TRUE(palette.textBox()->text().isEmpty());
    press(palette, 10008);
    // The text after the first element is kept for comparison, so the test does not depend on how
    // the root is written out.
    const QString root = palette.textBox()->text();
    press(palette, 10017);
    EXPECT_NE(palette.textBox()->text(), root);
    press(palette, 10036);
    EXPECT_EQ(palette.textBox()->text(), root);
    // The codes are checked as well as the text, because the two must shrink together: a code left
    // behind would be entered without being seen.
    EXPECT_EQ(palette.codes(), std::vector<SymbolCode>{C(eDHarmony, 0, 16)});
}

TEST_F(ChordSymbol, TheTextStopsBeforeFiftyCharacters)
{
    RecordingCaret caret;
    DgAnyHarmony palette(caret);
    // Sixty presses go past the limit even if each one adds a single character.
    for (int i = 0; i < 60; ++i)
        press(palette, 10019);
    EXPECT_EQ(prompter->lastText(), "Cannot write kana more.");
    EXPECT_LE(palette.textBox()->text().size(), 50);
    // Once the limit is reached, a further press must leave the codes alone too, or the palette
    // would enter more than its line shows.
    const std::size_t kept = palette.codes().size();
    press(palette, 10019);
    EXPECT_EQ(palette.codes().size(), kept);
}

// Confirming an empty symbol counts as accepted but makes no call, so the caret never gets an
// empty batch.
TEST_F(ChordSymbol, NothingBuiltClosesWithoutInput)
{
    RecordingCaret caret;
    DgAnyHarmony palette(caret);
    palette.show();
    press(palette, 1);
    EXPECT_EQ(palette.result(), QDialog::Accepted);
    EXPECT_TRUE(caret.calls.empty());
}

// The code built before the refusal is still held afterwards, so the user can change the symbol
// instead of building it again.
TEST_F(ChordSymbol, ARefusedSymbolStaysForCorrection)
{
    RecordingCaret caret;
    caret.accepts = false;
    DgAnyHarmony palette(caret);
    palette.show();
    press(palette, 10007);
    press(palette, 1);
    EXPECT_TRUE(palette.isVisible());
    EXPECT_EQ(palette.codes().size(), 1u);
}

// A caret source for the palettes beside the score: each call hands out a
// caret that reports to one recorder.
struct SharedCaret {
    // Keeps the calls after the caret that passed them on is gone. Set its method before building
    // a palette, which reads it while being built.
    RecordingCaret recorder;
    int focusCount = 0;

    // The returned function holds a pointer to this object, so declare the SharedCaret before the
    // palette: it is then destroyed after it.
    DgModelessPalette::CaretSource source()
    {
        // Each call makes a new Forward that belongs to the caller. Forward may be named here
        // although it is declared below, because member function bodies see the whole class.
        return [this]() -> std::unique_ptr<SignEntry> { return std::make_unique<Forward>(recorder); };
    }
    std::function<void()> focus()
    {
        return [this] { ++focusCount; };
    }

    // Passes each call to the recorder it refers to and does not own. The writing method and the
    // string signs flag are read from the recorder's fields at the moment of asking.
    class Forward final : public SignEntry {
    public:
        explicit Forward(RecordingCaret& to) : m_to(to) {}
        bool inputSymbol(SymbolCode code) override { return m_to.inputSymbol(code); }
        bool inputSymbols(const std::vector<SymbolCode>& codes) override { return m_to.inputSymbols(codes); }
        void moveCaretByCells(int cells) override { m_to.moveCaretByCells(cells); }
        void saveCaretPosition() override { m_to.saveCaretPosition(); }
        int chordWritingMethod() const override { return m_to.method; }
        bool caretPartHasStringSigns() const override { return m_to.strings; }

    private:
        RecordingCaret& m_to;
    };
};

// A mark on its own enters nothing; it sets which octaves can be clicked. The eight marks pressed
// here leave no call, and only the two octave clicks do.
TEST_F(EnteringPalettes, OctaveMarksLimitTheOctaves)
{
    SharedCaret caret;
    DgPreOctave palette(caret.source(), caret.focus());
    struct Case {
        int mark;
        int first;
        int last;
    };
    // Both bounds are included: 10077 allows octaves 0 to 5 and disables 6 to 8. The marks are
    // pressed on one palette in turn, so this also shows that a later mark opens octaves an
    // earlier one had closed.
    for (const Case& test : {Case{10075, 3, 8}, Case{10073, 2, 6}, Case{10074, 2, 7}, Case{10076, 1, 6},
             Case{10077, 0, 5}, Case{10072, 0, 8}}) {
        press(palette, test.mark);
        for (int octave = 0; octave < 9; ++octave)
            EXPECT_EQ(palette.octaveButton(octave)->isEnabled(), octave >= test.first && octave <= test.last)
                << test.mark << " octave " << octave;
    }
    press(palette, 10073);
    press(palette, 1184);
    press(palette, 10072);
    press(palette, 1051);
    // The mark pressed before the octave decides the row: 10073 gives row 1 and 10072 gives row 0.
    EXPECT_EQ(caret.recorder.calls, (std::vector<CaretCall>{one(eDOctave, 1, 4), one(eDOctave, 0, 8)}));
    EXPECT_EQ(caret.focusCount, 2);
}

TEST_F(EnteringPalettes, ChordPaletteSignsInOrder)
{
    struct Case {
        const char* name;
        int method;
        std::vector<int> clicks;
        // These three are combo box indexes, and 0 leaves the sign out. Accidental 5 becomes
        // column 4 and octave 9 becomes column 8, one less than the index, but finger 5 stays
        // column 5.
        int accidental;
        int octave;
        int finger;
        std::vector<SymbolCode> codes;
    };
    const std::vector<Case> cases = {
        {"octave interval, chord start", 0, {1253, 1266}, 0, 0, 0, {C(eDNote, 7, 12)}},
        {"third", 0, {1209}, 0, 0, 0, {C(eDNote, 2, 10)}},
        {"lower note C", 1, {1088}, 0, 0, 0, {C(eDNote, 0, 9)}},
        {"lower note B start", 2, {1236, 1266}, 0, 0, 0, {C(eDNote, 6, 11)}},
        {"every sign", 0, {1193}, 5, 9, 5,
            {C(eDKeysign, 0, 4), C(eDOctave, 0, 8), C(eDNote, 1, 10), C(eDFinger, 0, 5)}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SharedCaret caret;
        // This has to come before the palette is built, since the method decides which of its
        // chord buttons are enabled.
        caret.recorder.method = test.method;
        DgNoteCho palette(caret.source(), caret.focus());
        palette.show();
        for (int id : test.clicks)
            press(palette, id);
        palette.accidentals()->setCurrentIndex(test.accidental);
        palette.octaves()->setCurrentIndex(test.octave);
        palette.fingers()->setCurrentIndex(test.finger);
        press(palette, 1);
        // The caret position is saved first, then the signs go in as one batch. Their order is
        // fixed as accidental, octave, chord, finger, although the chord was clicked before the
        // boxes were set.
        EXPECT_EQ(caret.recorder.calls, (std::vector<CaretCall>{save(), many(test.codes)}));
        EXPECT_EQ(caret.focusCount, 1);
        EXPECT_TRUE(palette.isVisible());
    }
}

// Method 0 offers 1193 and another method offers 1088, never both. Confirming without a chord
// gives the message, and the empty call list also rules out a saved caret position.
TEST_F(EnteringPalettes, ChordPaletteOffersOnlyTheScoresMethod)
{
    for (int method : {0, 1}) {
        SharedCaret caret;
        caret.recorder.method = method;
        DgNoteCho palette(caret.source(), caret.focus());
        EXPECT_EQ(control<QRadioButton>(palette, 1193)->isEnabled(), method == 0);
        EXPECT_EQ(control<QRadioButton>(palette, 1088)->isEnabled(), method != 0);
        press(palette, 1);
        EXPECT_EQ(prompter->lastText(), "Choose chord.");
        EXPECT_TRUE(caret.recorder.calls.empty());
    }
}

TEST_F(EnteringPalettes, SlurPaletteEntersAtEveryClick)
{
    SharedCaret caret;
    DgBackSlu palette(caret.source(), caret.focus());
    palette.show();
    press(palette, 1399);
    // This check box enters nothing by itself; it moves the next slur from row 0 to row 1, and it
    // does not hand back the focus.
    press(palette, 1413);
    press(palette, 1407);
    // Return must not enter the last slur again or close the palette: the calls and the focus
    // count stay at two.
    QTest::keyClick(&palette, Qt::Key_Return);
    EXPECT_EQ(caret.recorder.calls, (std::vector<CaretCall>{one(eDSlur, 0, 0), one(eDSlur, 1, 3)}));
    EXPECT_EQ(caret.focusCount, 2);
    EXPECT_TRUE(palette.isVisible());
}

TEST_F(EnteringPalettes, PalettesBesideAViewOpenOnceAndCloseWithIt)
{
    QtPaletteDialogs palettes;
    SharedCaret caret;
    // Only the address matters: it stands for the view that the palettes belong to.
    const int view = 0;
    ASSERT_EQ(palettes.showModeless(42510, &view, caret.source(), caret.focus()), PaletteDialogs::Result::Done);
    QWidget* slur = palettes.modelessWindow(42510, &view);
    ASSERT_NE(slur, nullptr);
    // The ticked box marks this window, so that a reused one can be told from a new one below.
    press(*slur, 1413);
    palettes.showModeless(42510, &view, caret.source(), caret.focus());
    EXPECT_EQ(palettes.modelessWindow(42510, &view), slur);
    EXPECT_TRUE(control<QCheckBox>(*slur, 1413)->isChecked());

    // Escape closes it; opened again it starts afresh.
    QTest::keyClick(slur, Qt::Key_Escape);
    EXPECT_FALSE(palettes.isModelessShown(42510, &view));
    // No event loop runs in the test, so a deferred deletion has to be carried out by hand before
    // the palette is opened again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    palettes.showModeless(42510, &view, caret.source(), caret.focus());
    QWidget* again = palettes.modelessWindow(42510, &view);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(control<QCheckBox>(*again, 1413)->isChecked());

    palettes.showModeless(42503, &view, caret.source(), caret.focus());
    palettes.showModeless(42480, &view, caret.source(), caret.focus());
    EXPECT_TRUE(palettes.isModelessShown(42503, &view));
    // An unknown number is reported to the caller, and the palettes already open are not
    // disturbed.
    EXPECT_EQ(palettes.showModeless(42999, &view, caret.source(), caret.focus()), PaletteDialogs::Result::Unknown);
    // One call closes the palettes of this view together, whichever numbers they were opened
    // under.
    palettes.closeModeless(&view);
    EXPECT_FALSE(palettes.isModelessShown(42503, &view));
    EXPECT_FALSE(palettes.isModelessShown(42480, &view));
    EXPECT_FALSE(palettes.isModelessShown(42510, &view));
}

TEST_F(EnteringPalettes, ModelessPalettesAreNamedAndReachable)
{
    SharedCaret caret;
    // Declared after caret, so the windows are destroyed first and their callbacks never outlive
    // what they point to.
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.push_back(std::make_unique<DgBackSlu>(caret.source(), caret.focus()));
    windows.push_back(std::make_unique<DgPreOctave>(caret.source(), caret.focus()));
    windows.push_back(std::make_unique<DgNoteCho>(caret.source(), caret.focus()));
    windows.push_back(std::make_unique<DgAnyMesRepeat>(caret.recorder));
    for (const auto& window : windows) {
        EXPECT_FALSE(window->accessibleName().isEmpty());
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            // Buttons, combo boxes and line edits are judged; labels, frames and the like need
            // neither a name nor Tab.
            if (!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QComboBox*>(widget) &&
                !qobject_cast<QLineEdit*>(widget))
                continue;
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
            // This tests one bit, so policies that include Tab among other ways to get the focus
            // pass as well.
            EXPECT_TRUE(widget->focusPolicy() & Qt::TabFocus) << widget->objectName().toStdString();
        }
    }
}

} // namespace
