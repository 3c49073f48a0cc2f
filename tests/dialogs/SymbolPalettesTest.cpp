// The symbol palettes: each choice gives the exact sign (or signs) the
// engine gets or the caller enters, check boxes and chord types change the
// row as each palette says, list palettes refuse OK without a choice, and a
// palette that enters its signs itself stays open when they are refused.
#include "dialogs/palettes/DgPreOrnam.h"
#include "dialogs/palettes/DgSymbolPalette.h"
#include "dialogs/palettes/PaletteTable.h"
#include "model/dictionary/SymbolDictionary.h"
#include "support/FixtureDictionary.h"

#include "DialogTestSupport.h"
#include "RecordingCaret.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <set>

namespace {

// All three arguments are int, so a swapped row and column still compiles. The order is kind, row,
// column, in these tables and in the expected calls.
SymbolCode C(int kind, int row, int column)
{
    return makeSymbolCode(kind, row, column);
}

// One palette run. A field left at its default is still compared, so a case that expects a
// returned code also proves that no column was given and nothing reached the engine. The cases
// fill the fields by position, so a new field belongs at the end, with a default.
struct PaletteCase {
    const char* name;
    // Button ids have a meaning only within one palette: 1387 is number 9 in palette 336 but right
    // finger p in palette 361. The template id and the button id have to be read together.
    int templateId;
    int press;                      // the button chosen (1: the list palette's input)
    std::vector<int> clicks = {};   // check boxes and radio buttons clicked first
    // -1 leaves the list untouched, because 0 is a real choice: the triplet is entry 0 of palette
    // 164.
    int listPosition = -1;
    int method = 0;
    // Whether the caret's part is one for strings. Palette 361 takes its right finger buttons from
    // this, so those cases set it to true.
    bool strings = false;
    SymbolCode code = kNoSymbolCode;   // what a returning palette answers
    int column = -1;                   // what a column palette answers
    std::vector<CaretCall> calls = {}; // what reaches the engine
    // False expects both a palette still on the screen and a result other than Accepted. The
    // rhythm group button of palette 434 is such a case.
    bool closes = true;
};

// For palettes with chord types the row is built from two parts: 0, 2 or 4 for general, type 1 or
// type 2, plus 1 for a start. Tenuto start under type 2 is 4 + 1 = row 5, and appoggiatura start
// under type 1 is 2 + 1 = row 3. The triplet is an exception: its start under type 1 stays in row
// 1, while group of 50 goes to row 3.
std::vector<PaletteCase> paletteCases()
{
    // List position and column can differ. In palette 164 positions 0 and 1 give columns 0 and 1,
    // but position 2 gives column 3 and position 48 gives column 49, so column 2 is passed over.
    // In the expected calls, one() holds a single sign and many() a group sent in one call. The
    // part name pair is two separate calls followed by a move of -1, so the order of the calls
    // counts.
    return {
        // One sign back to the caller.
        {"bracket open", 392, 1472, {}, -1, 0, false, C(eDBracket, 0, 4)},
        {"bracket close", 392, 1494, {}, -1, 0, false, C(eDBracket, 1, 4)},
        {"note bracket close", 392, 1495, {}, -1, 0, false, C(eDBracket, 1, 5)},
        {"kagi open", 392, 1474, {}, -1, 0, false, C(eDContinue, 0, 2)},
        {"kagi close", 392, 1496, {}, -1, 0, false, C(eDContinue, 0, 2)},
        {"score bracket close", 392, 1478, {}, -1, 0, false, C(eDBracket, 1, 0)},
        {"dot 6", 458, 1562, {}, -1, 0, false, C(eDContinue, 0, 1)},
        {"number 9", 336, 1387, {}, -1, 0, false, C(eDNumber, 0, 9)},
        {"measure number 0", 338, 1490, {}, -1, 0, false, C(eDMeasureNo, 0, 0)},
        {"lower number 9", 340, 1600, {}, -1, 0, false, C(eDDownNumber, 0, 9)},
        {"start mark", 342, 1611, {}, -1, 0, false, C(eDPrefix, 0, 2)},
        {"end bar", 154, 1335, {}, -1, 0, false, C(eDEndLine, 0, 1)},
        {"last coda", 500, 1455, {}, -1, 0, false, C(eDJumpMark, 0, 5)},
        {"fourth ending", 158, 1360, {}, -1, 0, false, C(eDJumpStart, 0, 4)},
        {"repeat end", 191, 1369, {}, -1, 0, false, C(eDJumpEnd, 0, 0)},
        {"repeat end within the measure", 191, 1369, {1273}, -1, 0, false, C(eDJumpEnd, 0, 1)},
        {"part division", 200, 1402, {}, -1, 0, false, C(eDPartChord, 0, 2)},
        {"practice end", 2895, 1735, {}, -1, 0, false, C(eDPracticeNumber, 0, 1)},
        {"tremolo 64ths", 367, 1380, {}, -1, 0, false, C(eDTremolo, 0, 3)},
        {"comma", 434, 1545, {}, -1, 0, false, C(eDBreath, 0, 1)},
        {"rhythm group enters nothing", 434, 1546, {}, -1, 0, false, kNoSymbolCode, -1, {}, false},
        {"repetition start", 363, 1359, {1272}, -1, 0, false, C(eDRepeat, 1, 3)},
        {"chord tie start", 203, 1392, {1266}, -1, 0, false, C(eDTie, 1, 1)},
        {"arpeggio tie", 203, 1400, {}, -1, 0, false, C(eDTie, 0, 2)},
        {"hairpin end with dot 3", 206, 1071, {1581}, -1, 0, false, C(eDCresEnd, 1, 1)},
        {"finger 5", 361, 1434, {}, -1, 0, false, C(eDFinger, 0, 5)},
        {"open string", 361, 1434, {}, -1, 0, true, C(eDFinger, 0, 5)},
        {"right finger p", 361, 1387, {}, -1, 0, true, C(eDFinger, 2, 5)},
        {"right finger only i", 361, 1413, {1266}, -1, 0, true, C(eDFinger, 3, 1)},
        {"expression end", 142, 1331, {}, -1, 0, false, C(eDExpress, 0, 1)},
        {"mute pedal", 145, 1338, {}, -1, 0, false, C(eDPedalStart, 0, 4)},
        {"converging lines dot 3", 211, 1059, {1539}, -1, 0, false, C(eDCresStart, 1, 1)},
        {"phrase slur end and start", 3029, 10128, {}, -1, 0, false, C(eDPhraseSlurStart, 0, 1)},
        {"smaller values", 175, 1473, {}, -1, 0, false, C(eDLongShortNote, 0, 1)},
        {"flat with bracket unwritten", 185, 1431, {1269}, -1, 0, false, C(eDKeysign, 1, 4)},
        {"tenuto", 381, 1449, {}, -1, 0, false, C(eDTenuto, 0, 0)},
        {"tenuto start type 2", 381, 1449, {1460}, -1, 2, false, C(eDTenuto, 5, 0)},
        {"appoggiatura start type 1", 167, 1444, {1468}, -1, 1, false, C(eDAppoNote, 3, 0)},
        {"appoggiatura type 1 switched to general", 167, 1444, {1625}, -1, 1, false, C(eDAppoNote, 0, 0)},
        {"long appoggiatura type 2", 167, 1456, {}, -1, 2, false, C(eDAppoNote, 4, 1)},
        // Lists.
        {"clef with dot 3", 194, 1, {1266}, 13, 0, false, C(eDClef, 1, 13)},
        {"dynamics rinf dot 3", 151, 1, {1278}, 20, 0, false, C(eDDynamics, 1, 20)},
        {"string 7 start", 2960, 1, {10097}, 6, 0, false, C(eDStringNumber, 1, 6)},
        {"triplet start under type 1", 164, 1, {1289}, 0, 1, false, C(eDTriplet, 1, 0)},
        {"group of 2 under type 1", 164, 1, {}, 1, 1, false, C(eDTriplet, 2, 1)},
        {"group of 4 general", 164, 1, {}, 2, 0, false, C(eDTriplet, 0, 3)},
        {"group of 50 start type 1", 164, 1, {1289}, 48, 1, false, C(eDTriplet, 3, 49)},
        {"group of 4 type 2", 164, 1, {}, 2, 2, false, C(eDTriplet, 4, 3)},
        // Columns.
        {"fermata between notes", 471, 1678, {}, -1, 0, false, kNoSymbolCode, 1},
        {"special line", 3117, 1, {}, 8, 0, false, kNoSymbolCode, 8},
        // Signs the palette enters itself.
        {"staccatissimo start", 179, 1503, {1481}, -1, 0, false, kNoSymbolCode, -1, {one(eDStaccato, 1, 2)}},
        {"staccato type 2", 179, 1488, {}, -1, 2, false, kNoSymbolCode, -1, {one(eDStaccato, 4, 0)}},
        {"heavy accent type 1", 182, 1517, {}, -1, 1, false, kNoSymbolCode, -1, {one(eDAccent, 2, 1)}},
        {"right hand", 2964, 1430, {}, -1, 0, false, kNoSymbolCode, -1, {one(eDHand, 0, 0)}},
        {"left hand dot 3", 2964, 1401, {1279}, -1, 0, false, kNoSymbolCode, -1,
            {many({C(eDHand, 0, 1), C(eDDelimiter, 0, 0)})}},
        {"part name right hand dot 3", 197, 1430, {1279}, -1, 0, false, kNoSymbolCode, -1,
            {many({C(eDPartName, 0, 0), C(eDDelimiter, 0, 0)})}},
        {"part name foot dot 3", 197, 1422, {1279}, -1, 0, false, kNoSymbolCode, -1,
            {many({C(eDPartName, 0, 4), C(eDDelimiter, 0, 0)})}},
        {"upper keyboard takes no dot 3", 197, 1407, {1279}, -1, 0, false, kNoSymbolCode, -1,
            {one(eDPartName, 0, 2)}},
        {"right takes no dot 3", 197, 1443, {1279}, -1, 0, false, kNoSymbolCode, -1, {one(eDPartName, 1, 0)}},
        {"part name pair", 197, 1048, {}, -1, 0, false, kNoSymbolCode, -1,
            {one(eDPartName, 0, 5), one(eDPartName, 0, 6), move(-1)}},
        {"part name brackets", 197, 1062, {}, -1, 0, false, kNoSymbolCode, -1,
            {one(eDPartName, 0, 7), one(eDPartName, 0, 7), move(-1)}},
        {"position 13 full barre start", 2963, 1, {10159, 10102}, 12, 0, false, kNoSymbolCode, -1,
            {many({C(eDPosition, 11, 12)})}},
        {"position with dot 3", 2963, 1, {10099}, 0, 0, false, kNoSymbolCode, -1,
            {many({C(eDPosition, 0, 0), C(eDDelimiter, 0, 0)})}},
        {"position half barre", 2963, 1, {10158}, 4, 0, false, kNoSymbolCode, -1, {many({C(eDPosition, 6, 4)})}},
        {"pizzicato start", 2985, 1, {10119}, 2, 0, false, kNoSymbolCode, -1, {many({C(eDBow, 1, 2)})}},
    };
}

class SymbolPalettes : public DialogTest {
protected:
    // Holds the interface in English for the whole test, which the message texts below depend on.
    // Tests that need Japanese put a second UiLanguage in an inner scope.
    UiLanguage language{platform::UiLanguage::English};
};

TEST_F(SymbolPalettes, EachChoiceGivesItsSigns)
{
    for (const PaletteCase& test : paletteCases()) {
        SCOPED_TRACE(test.name);
        RecordingCaret caret;
        // The caret has to be set up before the palette is built, since the constructor already
        // reads it: the chord type test finds its radio buttons set without calling show().
        caret.method = test.method;
        caret.strings = test.strings;
        const auto* description = palette_table::find(test.templateId);
        // The pointer is dereferenced on the next line, so a missing template id must stop the
        // test here. This ends the whole test, not just the one case.
        ASSERT_NE(description, nullptr);
        DgSymbolPalette palette(*description, caret);
        palette.show();
        // The clicks run in the order given and before the final button, because that button reads
        // the state of the boxes and normally closes the palette.
        for (int id : test.clicks)
            press(palette, id);
        if (test.listPosition >= 0)
            palette.list()->setCurrentIndex(test.listPosition);
        press(palette, test.press);
        // The result and the visibility are checked separately, so a palette that hides without
        // accepting fails too.
        EXPECT_EQ(palette.result() == QDialog::Accepted, test.closes);
        EXPECT_EQ(palette.isVisible(), !test.closes);
        EXPECT_EQ(palette.chosenCode(), test.code);
        EXPECT_EQ(palette.chosenColumn(), test.column);
        // Compares the calls in order and in full. An empty expected list means the palette must
        // leave the engine alone and just hand its choice back.
        EXPECT_EQ(caret.calls, test.calls);
    }
}

TEST_F(SymbolPalettes, RefusedSignsKeepThePaletteOpen)
{
    // These are palettes that pass their signs to the caret themselves, so a refusal comes back
    // while the palette is still open.
    for (int templateId : {179, 2964, 197, 2963}) {
        SCOPED_TRACE(templateId);
        RecordingCaret caret;
        // Makes the caret turn the signs down. It still records the call, which is what the count
        // below relies on.
        caret.accepts = false;
        DgSymbolPalette palette(*palette_table::find(templateId), caret);
        palette.show();
        // A palette made of buttons has no list, and list() is then null. A list palette needs an
        // entry chosen first, as OK without one stops at a message and never reaches the caret.
        if (palette.list()) {
            palette.list()->setCurrentIndex(0);
            press(palette, 1);
        } else {
            palette.button(palette.description().buttons.front().id)->click();
        }
        // Exactly one call: the sign was offered, refused and not tried again.
        EXPECT_EQ(caret.calls.size(), 1u);
        EXPECT_TRUE(palette.isVisible());
        EXPECT_NE(palette.result(), QDialog::Accepted);
    }
}

TEST_F(SymbolPalettes, ListsWithoutAChoiceSayWhatIsMissingAndStayOpen)
{
    struct Case {
        int templateId;
        const char* message;
    };
    // Two of the expected messages are Japanese although the interface is English, so these
    // palettes show the same text in both languages. An exact match is needed here, not a
    // translated one.
    for (const Case& test : {Case{194, "Select Clef"}, Case{3117, "Select special line type"},
             Case{148, "Choose abbreviation."}, Case{151, "Choose dynamics."}, Case{291, "Choose abbreviation."},
             Case{2960, "Please select string number."}, Case{2963, "ポジション記号を選択してください"},
             Case{2985, "弓記号を選択してください"}, Case{164, "Choose any grouping signs."}}) {
        SCOPED_TRACE(test.templateId);
        RecordingCaret caret;
        DgSymbolPalette palette(*palette_table::find(test.templateId), caret);
        palette.show();
        // The list opens with nothing selected. If it opened on entry 0, OK would enter a sign the
        // user never chose and the message could not appear.
        EXPECT_EQ(palette.list()->currentIndex(), -1);
        press(palette, 1);
        EXPECT_EQ(prompter->lastText(), test.message);
        EXPECT_TRUE(palette.isVisible());
        EXPECT_TRUE(caret.calls.empty());
    }
}

TEST_F(SymbolPalettes, CheckBoxesGreyWhatCannotGoWithThem)
{
    RecordingCaret caret;
    DgSymbolPalette tie(*palette_table::find(203), caret);
    // Box 1266 makes the tie a start, and the arpeggio tie on button 1400 cannot be combined with
    // it. The second press clears the box and must give the button back, so the greying follows
    // the box both ways.
    press(tie, 1266);
    EXPECT_FALSE(tie.button(1400)->isEnabled());
    press(tie, 1266);
    EXPECT_TRUE(tie.button(1400)->isEnabled());

    DgSymbolPalette grace(*palette_table::find(167), caret);
    // The same rule in the appoggiatura palette: with start checked, the long appoggiatura on
    // button 1456 is not available.
    press(grace, 1468);
    EXPECT_FALSE(grace.button(1456)->isEnabled());

    // The position palette's continuation and dot 3 exclude each other; dot 3
    // checked before is not appended once the continuation is checked.
    DgSymbolPalette position(*palette_table::find(2963), caret);
    press(position, 10099);
    EXPECT_FALSE(control<QCheckBox>(position, 10102)->isEnabled());
    // Box 10099 has to be cleared first, since 10102 is greyed while it is checked. The last check
    // then shows the exclusion from the other side.
    press(position, 10099);
    press(position, 10102);
    EXPECT_FALSE(control<QCheckBox>(position, 10099)->isEnabled());
}

TEST_F(SymbolPalettes, ChordTypesFollowTheScoresMethod)
{
    struct Case {
        int method;
        // Indexed in the same order as chordTypeIds: general, type 1, type 2.
        std::array<bool, 3> enabled;
        int checked;
    };
    // Method 0 allows general alone, method 1 allows general and type 1, and method 2 allows type
    // 2 alone. That is why cases elsewhere can switch from type 1 to general under method 1, but
    // have no such switch under method 2.
    for (const Case& test : {Case{0, {true, false, false}, 1619}, Case{1, {true, true, false}, 1621},
             Case{2, {false, false, true}, 1623}}) {
        SCOPED_TRACE(test.method);
        RecordingCaret caret;
        caret.method = test.method;
        for (int templateId : {164, 167, 179, 182, 381}) {
            const auto* description = palette_table::find(templateId);
            DgSymbolPalette palette(*description, caret);
            for (std::size_t type = 0; type < 3; ++type) {
                auto* radio = control<QRadioButton>(palette, description->chordTypeIds[type]);
                EXPECT_EQ(radio->isEnabled(), test.enabled[type]);
            }
        }
        // The ornament palette is a class of its own with its own radio ids, so it is checked
        // apart from the table palettes. It must open on the type that belongs to the score's
        // method: 1621 for method 1, even though general is allowed there too.
        DgPreOrnam ornaments(caret);
        EXPECT_TRUE(control<QRadioButton>(ornaments, test.checked)->isChecked());
    }
}

TEST_F(SymbolPalettes, FingeringFollowsTheCaretsPart)
{
    for (bool strings : {false, true}) {
        RecordingCaret caret;
        caret.strings = strings;
        DgSymbolPalette palette(*palette_table::find(361), caret);
        // One button serves both kinds of part: it reads as finger 5 normally and as open string
        // for a string part. The code it gives is the same, column 5 of row 0, so the name is the
        // difference a user notices. Both names are Japanese even with the English interface.
        EXPECT_EQ(palette.button(1434)->accessibleName(), strings ? "開放弦" : "指5");
        // The right hand fingers, and box 1266 which limits the sign to the right hand, make sense
        // for a string part and are greyed otherwise.
        for (int id : {1387, 1413, 1421, 1430, 1435})
            EXPECT_EQ(palette.button(id)->isEnabled(), strings);
        EXPECT_EQ(control<QCheckBox>(palette, 1266)->isEnabled(), strings);
    }
}

TEST_F(SymbolPalettes, TupletListGoesToFiftyInBothLanguages)
{
    for (auto ui : {platform::UiLanguage::Japanese, platform::UiLanguage::English}) {
        // Has to come before the palette, whose list texts are made while it is being built.
        UiLanguage use(ui);
        RecordingCaret caret;
        DgSymbolPalette palette(*palette_table::find(164), caret);
        // The triplet comes first and the group of 2 second; from position 2 on, the number is the
        // position plus 2. Position 2 is 4 and position 48 is 50, which makes 1 + 1 + 47 = 49
        // entries. The count is asserted because the last lookup below uses index 48.
        ASSERT_EQ(palette.list()->count(), 49);
        const bool japanese = ui == platform::UiLanguage::Japanese;
        EXPECT_EQ(palette.list()->itemText(0), japanese ? "3連符" : "Triplet");
        EXPECT_EQ(palette.list()->itemText(2), japanese ? "4連符" : "Group of 4");
        EXPECT_EQ(palette.list()->itemText(48), japanese ? "50連符" : "Group of 50");
    }
}

TEST_F(SymbolPalettes, AbbreviationListRunsOnFromWordsToDynamicWords)
{
    // Declared ahead of the lookups, so that the counts and the palette are both taken while this
    // dictionary is in place.
    ShippedDictionary dictionary;
    // The sizes are taken from the dictionary instead of being written out, so the test still
    // holds when words are added to it.
    const int words = SymbolDictionary::instance().getKind(eDAbbrev).columns;
    const int dynamicWords = SymbolDictionary::instance().getKind(eDCresAbbrev).columns;
    // With no words, words - 1 would be -1, which selects nothing.
    ASSERT_GT(words, 0);
    RecordingCaret caret;
    DgSymbolPalette palette(*palette_table::find(148), caret);
    EXPECT_EQ(palette.list()->count(), words + dynamicWords);
    EXPECT_TRUE(control<QCheckBox>(palette, 1277)->isChecked());
    // Index words is the first entry past the plain words. If there were 10 words, entries 0 to 9
    // would be theirs and entry 10 would be column 0 of eDCresAbbrev. The row is 1 because box
    // 1277 is checked when the palette opens.
    palette.list()->setCurrentIndex(words);
    press(palette, 1);
    EXPECT_EQ(palette.chosenCode(), C(eDCresAbbrev, 1, 0));

    // A fresh palette, because the first one has already been accepted. Clearing box 1277 gives
    // row 0, and words - 1 is the last entry before the kind changes.
    DgSymbolPalette last(*palette_table::find(148), caret);
    press(last, 1277);
    last.list()->setCurrentIndex(words - 1);
    press(last, 1);
    EXPECT_EQ(last.chosenCode(), C(eDAbbrev, 0, words - 1));

    const std::vector<std::string> items = palette_table::abbreviationItems(std::vector<int>{eDAbbrev});
    for (const std::string& item : items)
        EXPECT_EQ(item.find("略語符なし"), std::string::npos) << item;
}

TEST_F(SymbolPalettes, OrnamentsByGroupRadioAndChordType)
{
    struct Case {
        const char* name;
        int method;
        std::vector<int> clicks;
        int press;
        SymbolCode code;
    };
    // Type 1 adds 8 to the row and type 2 adds 16. The trill is row 4 and becomes 4 + 8 = 12 under
    // type 1, and the turn goes from 0 to 16 under type 2. The arpeggio takes no such step and
    // stays in row 7 under type 2. The column carries the accidental or the direction: the clicks
    // for a lower turn on the note with sharp and flat lead from row 0, column 0 to row 3, column
    // 3.
    const std::vector<Case> cases = {
        {"trill", 0, {}, 1573, C(eDOrnament, 4, 0)},
        {"trill sharp type 1", 1, {1129}, 1573, C(eDOrnament, 12, 1)},
        {"turn between notes", 0, {}, 1411, C(eDOrnament, 0, 0)},
        {"lower turn on the note, sharp and flat", 0, {1143, 1577, 1251}, 1411, C(eDOrnament, 3, 3)},
        {"turn type 2", 2, {1243}, 1411, C(eDOrnament, 16, 2)},
        {"mordent natural", 0, {1205}, 1424, C(eDOrnament, 6, 2)},
        {"pralltriller flat type 1", 1, {1299}, 1436, C(eDOrnament, 13, 1)},
        {"type 1 switched to general", 1, {1619}, 1436, C(eDOrnament, 5, 0)},
        {"arpeggio down under type 2", 2, {1196}, 1426, C(eDOrnament, 7, 1)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RecordingCaret caret;
        caret.method = test.method;
        DgPreOrnam palette(caret);
        palette.show();
        for (int id : test.clicks)
            press(palette, id);
        // Pressing the ornament button is itself the choice. It closes the palette with Accepted,
        // without a separate OK.
        press(palette, test.press);
        EXPECT_EQ(palette.result(), QDialog::Accepted);
        EXPECT_EQ(palette.chosenCode(), test.code);
        // This palette hands its code to the caller, so the caret must see no call.
        EXPECT_TRUE(caret.calls.empty());
    }
}

TEST_F(SymbolPalettes, EnterWithoutAnOrnamentDoesNothing)
{
    RecordingCaret caret;
    DgPreOrnam palette(caret);
    palette.show();
    // The key goes to the dialog itself. Enter often presses a default button in a QDialog; here
    // it must neither choose an ornament nor close the window.
    QTest::keyClick(&palette, Qt::Key_Return);
    EXPECT_TRUE(palette.isVisible());
}

TEST_F(SymbolPalettes, CancelEntersNothing)
{
    // Goes through the description table itself, so a palette added there is tested without a
    // change here.
    for (const palette_table::Description& description : palette_table::descriptions()) {
        SCOPED_TRACE(std::string(description.className));
        RecordingCaret caret;
        DgSymbolPalette palette(description, caret);
        palette.show();
        press(palette, 2);
        EXPECT_EQ(palette.result(), QDialog::Rejected);
        EXPECT_EQ(palette.chosenCode(), kNoSymbolCode);
        EXPECT_TRUE(caret.calls.empty());
    }
}

// Every control of every palette is named for a screen reader, reached by
// Tab, and no two of its labels share a mnemonic.
TEST_F(SymbolPalettes, EveryControlIsNamedAndReachable)
{
    for (auto ui : {platform::UiLanguage::Japanese, platform::UiLanguage::English}) {
        UiLanguage use(ui);
        for (const palette_table::Description& description : palette_table::descriptions()) {
            SCOPED_TRACE(std::string(description.className));
            RecordingCaret caret;
            caret.strings = true;
            DgSymbolPalette palette(description, caret);
            palette.show();
            EXPECT_FALSE(palette.accessibleName().isEmpty());
            std::set<QString> ids;
            // Both sets start empty for each palette and language: a letter or an id may come back
            // in another palette, but not within the same one.
            std::set<QChar> letters;
            for (QAbstractButton* button : palette.findChildren<QAbstractButton*>()) {
                const qsizetype at = button->text().indexOf(QLatin1Char('&'));
                // indexOf gives -1 for a label without a mnemonic, and a '&' at the very end has
                // no letter after it. Both are passed over.
                if (at >= 0 && at + 1 < button->text().size()) {
                    // Mnemonics ignore case, so "&Start" and "&slur" would clash; both are stored
                    // as S. insert() reports false in second when the letter is already there.
                    EXPECT_TRUE(letters.insert(button->text().at(at + 1).toUpper()).second)
                        << "mnemonic of " << button->text().toStdString() << " used twice";
                }
            }
            for (QWidget* widget : palette.findChildren<QWidget*>()) {
                // findChildren goes down through all levels and also returns labels and the inner
                // parts of combo boxes. The rules below are for buttons and combo boxes.
                if (!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QComboBox*>(widget))
                    continue;
                EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
                // TabFocus is one bit of the policy, and StrongFocus and WheelFocus contain it
                // too, so the bit is tested instead of comparing the whole value.
                EXPECT_TRUE(widget->focusPolicy() & Qt::TabFocus) << widget->objectName().toStdString();
                // Object names carry the control ids, so two controls with the same name would
                // make a lookup by id ambiguous.
                EXPECT_TRUE(ids.insert(widget->objectName()).second) << widget->objectName().toStdString();
            }
        }
    }
}

} // namespace
