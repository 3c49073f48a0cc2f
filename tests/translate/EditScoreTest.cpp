// The structural editor on small scores: header lines from texts and back,
// tempo and key-time lines, the chord method change and the part structure.
#include "translate/edit/EditScore.h"

#include "model/score/CurrentScore.h"
#include "model/score/PartKind.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"

#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScoreBuilder.h"
#include "support/TempSettingsFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Codes = ScoreBuilder::Codes;

constexpr SymbolCode kBlank = makeSymbolCode(eDSpace, 0, 0);
constexpr SymbolCode kLineChange = makeSymbolCode(eDChangeLine, 0, 0);
constexpr SymbolCode kNumberSign = makeSymbolCode(eDNumberMode, 0, 0);
// T and D keep expected lines short: D(6), D(0) after a number sign spells 60.
constexpr SymbolCode T(int column) { return makeSymbolCode(eDTempoNote, 0, column); }
constexpr SymbolCode D(int digit) { return makeSymbolCode(eDNumber, 0, digit); }

// Every test starts with one staff part and one empty measure, because the constructor calls
// begin(). A test that needs other parts or another language calls begin() again, which replaces
// the whole score. Measures added later therefore start at index 1.
class EditScoreTest : public testing::Test {
protected:
    EditScoreTest() { begin(); }

    void begin(const std::vector<int>& kinds = {kStaffPart}, int language = 0)
    {
        // The new builder is constructed before the assignment destroys the old one, so for a
        // moment both exist.
        builder = std::make_unique<ScoreBuilder>(kinds);
        builder->measure({});
        // The tests use 0 for English and 1 for Japanese.
        score().setLanguage(language);
    }

    Score& score() { return builder->score(); }
    // The editor is a single shared instance, so its own state, such as the tempo indent, outlives
    // the score that begin() replaces.
    EditScore& editor() { return EditScore::instance(); }

    // Collects the codes afresh on each call, so a result kept by a test is a snapshot that later
    // edits do not touch.
    std::vector<Codes> headerCodes() const
    {
        std::vector<Codes> lines;
        for (const auto& part : builder->score().getHeader().getHeaderParts()) {
            Codes codes;
            for (const auto& symbol : part->getSymbols())
                codes.push_back(symbol->code());
            lines.push_back(codes);
        }
        return lines;
    }

    // A line without a header type shows up as -1 rather than being left out, which keeps the
    // indexes in step with headerCodes().
    std::vector<int> headerKinds() const
    {
        std::vector<int> kinds;
        for (const auto& part : builder->score().getHeader().getHeaderParts())
            kinds.push_back(part->getHeaderType().value_or(-1));
        return kinds;
    }

    // As after a translation: no header line marked changed.
    void translated()
    {
        for (const auto& part : score().getHeader().getHeaderParts())
            part->setFlags(0);
    }

    static Codes blanks(int count) { return Codes(static_cast<std::size_t>(count), kBlank); }

    // The order of these members matters: dictionary, settings and prompter are ready before the
    // constructor body builds the first score, and the builder is destroyed before them.
    ShippedDictionary dictionary;
    TempSettingsFolder settings;  // embosser line of 32 cells
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
    std::unique_ptr<ScoreBuilder> builder;
};

// The left operand is taken by value and extended, so blanks(4) + Codes{...} leaves its arguments
// unchanged.
Codes operator+(Codes a, const Codes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(EditScoreTest, TempoOfADottedQuarterSixtyToSeventyTwo)
{
    editor().setTempoIndent(4);
    editor().addTempoHeader(2, 1, 60, 72);
    ASSERT_EQ(headerCodes().size(), 1U);
    // The four blanks come from the indent set above. Both tempo numbers carry their own number
    // sign, 60 before T(2) and 72 after it.
    const Codes expected = blanks(4) + Codes{T(5), T(0), T(1), kNumberSign, D(6), D(0), T(2), kNumberSign, D(7), D(2),
                                             kLineChange};
    EXPECT_EQ(headerCodes()[0], expected);
    EXPECT_EQ(headerKinds()[0], EditScore::kExpressionLine);
    // The indent is used up by the line it was set for, so a later tempo line does not inherit the
    // 4.
    EXPECT_EQ(editor().getTempoIndent(), EditScore::kUndecided);
    EXPECT_TRUE(score().getHeader().getHeaderParts()[0]->isChanged());
}

// Thirty-two letters fill the line and leave no room for blanks. Ten letters get 10 blanks, one
// fewer than (32 - 10) / 2 = 11, so the expected number does not follow from the letter count
// alone. A title that begins with a blank is not centred and keeps just that blank.
TEST_F(EditScoreTest, TitleLinesAreCentredOnTheEmbosserLine)
{
    struct Case {
        std::string title;
        int blanks;
    };
    const Case cases[] = {{"abcdefghij", 10}, {std::string(32, 'a'), 0}, {" abc", 0}};
    for (const Case& c : cases) {
        begin({kStaffPart}, 1);
        editor().addHeaderText(EditScore::kTitleLine, c.title, -1, false, false);
        ASSERT_EQ(headerCodes().size(), 1U);
        int leading = 0;
        // The line change at the end is not a blank, so the count stops there at the latest.
        while (headerCodes()[0][static_cast<std::size_t>(leading)] == kBlank)
            ++leading;
        // The title with its own leading blank expects 1; the blanks value in its table row is not
        // used.
        EXPECT_EQ(leading, c.title.front() == ' ' ? 1 : c.blanks) << c.title;
        EXPECT_EQ(headerCodes()[0].back(), kLineChange);
    }
}

// The first header line here is indented by 4 cells and its continuation by 6. The key and time
// line takes 6 when an expression or tempo line stands before it and 4 when it stands alone. The
// line break in the expression makes two header lines, so three are expected in all.
TEST_F(EditScoreTest, IndentationOfExpressionAndKeyTimeLines)
{
    EditStartValues start;
    start.expression = "Allegro\r\nma non troppo";
    start.keyCode = 1;
    start.timeColumn = 8;
    editor().applyHeaderSettings(start);
    const auto lines = headerCodes();
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(headerKinds(), (std::vector<int>{7, 7, 7}));
    // An English score's lines start in letter mode: the text opens with its capital sign or first letter.
    EXPECT_EQ(Codes(lines[0].begin(), lines[0].begin() + 5), blanks(4) + Codes{makeSymbolCode(eDLetter, 2, 0)});
    // Letters count from a = 0, so the m of "ma" is 12.
    EXPECT_EQ(Codes(lines[1].begin(), lines[1].begin() + 7), blanks(6) + Codes{makeSymbolCode(eDLetter, 0, 12)});
    EXPECT_EQ(lines[2], (blanks(6) + Codes{makeSymbolCode(eDKey, 0, 1), makeSymbolCode(eDTime, 0, 8), kLineChange}));

    begin();
    EditStartValues plain;
    plain.keyCode = 8;
    editor().applyHeaderSettings(plain);
    // Key code 8 is written as the pair 1, 1, whereas code 1 above gave 0, 1.
    EXPECT_EQ(headerCodes().back(), (blanks(4) + Codes{makeSymbolCode(eDKey, 1, 1), kLineChange}));

    // Starting over empties the header, while plain keeps its key code 8; only the tempo is new,
    // and it moves the key line from 4 blanks to 6.
    begin();
    plain.tempoNoteValue = 2;
    plain.tempoBpm = 90;
    editor().applyHeaderSettings(plain);
    ASSERT_EQ(headerCodes().size(), 2U);
    EXPECT_EQ(headerCodes()[0].front(), kBlank);
    EXPECT_EQ(headerCodes()[1], (blanks(6) + Codes{makeSymbolCode(eDKey, 1, 1), kLineChange}));
}

// Writes a header, reads it back, and writes again from the values read. The comparison of the
// cells catches losses that a comparison of the fields could miss, such as a changed indent.
TEST_F(EditScoreTest, HeaderRoundTripGivesIdenticalLines)
{
    for (int language : {0, 1}) {
        begin({kStaffPart}, language);
        EditStartValues start;
        start.language = language;
        start.brailleTitle = language == 1 ? "さくら\r\nABC 12" : "Sonata No. 2\r\nfor Piano";
        start.expression = language == 1 ? "ゆっくり" : "Allegro moderato";
        start.tempoNoteValue = 2;
        start.tempoDots = 1;
        start.tempoBpm = 60;
        start.tempoSecondBpm = 72;
        start.keyCode = 9;
        start.timeColumn = 0;
        editor().applyHeaderSettings(start);
        const std::vector<Codes> written = headerCodes();
        // Clears the change flags so that reading starts from the state after a translation, not
        // from freshly edited lines.
        translated();

        const HeaderValues read = editor().readHeader();
        EXPECT_EQ(read.brailleTitle, start.brailleTitle);
        EXPECT_EQ(read.expression, start.expression);
        EXPECT_EQ(read.tempoNoteValue, 2);
        EXPECT_EQ(read.tempoDots, 1);
        EXPECT_EQ(read.tempoBpm, 60);
        EXPECT_EQ(read.tempoSecondBpm, 72);
        EXPECT_EQ(read.keyCode, 9);
        EXPECT_EQ(read.timeColumn, 0);

        // Filled only from what was read, never from start, so a value lost in reading shows in
        // the second writing.
        EditStartValues again;
        again.language = read.language;
        again.brailleTitle = read.brailleTitle;
        again.expression = read.expression;
        again.tempoNoteValue = read.tempoNoteValue;
        again.tempoDots = read.tempoDots;
        again.tempoBpm = read.tempoBpm;
        again.tempoSecondBpm = read.tempoSecondBpm;
        again.keyCode = read.keyCode;
        again.timeColumn = read.timeColumn;
        // Has to replace the existing lines: if it appended them, the header would be twice as
        // long as the first one.
        editor().applyHeaderSettings(again);
        EXPECT_EQ(headerCodes(), written) << "language " << language;
    }
}

// Header text as cells written as characters: a small letter, 'C' the capital
// sign, '#' the number sign, a digit, ' ' a blank.
Codes cellsOfText(const std::string& text)
{
    // Capital C is tested before the letters, so "Cefg" becomes the capital sign followed by 4, 5
    // and 6. The last branch expects small letters only.
    Codes codes;
    for (char c : text) {
        if (c == ' ')
            codes.push_back(kBlank);
        else if (c == 'C')
            codes.push_back(makeSymbolCode(eDLetter, 2, 0));
        else if (c == '#')
            codes.push_back(kNumberSign);
        else if (c >= '0' && c <= '9')
            codes.push_back(D(c - '0'));
        else
            codes.push_back(makeSymbolCode(eDLetter, 0, c - 'a'));
    }
    return codes;
}

// The indent counts against the width of the first line only: with 4 blanks and width 8, "ab"
// reaches cell 6 and " cd" would need 9, so "cd ef" moves down and starts at the margin. The blank
// at a break is dropped, even after a word that fills the line exactly, as in "abcdef ghi". In
// "abcdeCfgh" the sixth cell stays free, because the capital sign must stand with its letter. A
// width of -1 means no limit.
TEST_F(EditScoreTest, LongHeaderTextsBreakBetweenWordsAndNeverAfterASignForTheNextCell)
{
    struct Case {
        const char* text;
        int blanks;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"ab cd ef", 0, 6, {"ab cd", "ef"}},
        {"ab cd ef", 4, 8, {"    ab", "cd ef"}},
        {"abcd Cefg", 0, 6, {"abcd", "Cefg"}},
        // A word longer than the line breaks inside, its capital sign going along.
        {"abcdeCfgh", 0, 6, {"abcde", "Cfgh"}},
        {"abcdefgh", 0, 6, {"abcdef", "gh"}},
        {"ab #123 cd", 0, 6, {"ab", "#123", "cd"}},
        {"abcdef ghi", 0, 6, {"abcdef", "ghi"}},
        {"ab cd ef", 0, -1, {"ab cd ef"}},
    };
    for (const Case& c : cases) {
        std::vector<Codes> expected;
        for (const std::string& line : c.lines)
            expected.push_back(cellsOfText(line));
        EXPECT_EQ(EditScore::breakHeaderText(cellsOfText(c.text), c.blanks, c.width), expected)
            << c.text << " in " << c.width;
    }
}

TEST_F(EditScoreTest, JapaneseExpressionKeepsForeignSignsUnprinted)
{
    begin({kStaffPart}, 1);
    editor().addHeaderText(EditScore::kExpressionLine, "rit.", -1, false, false);
    // Looks at the symbols themselves, because headerCodes() gives only codes and would not show
    // the output mask.
    const ScPart& line = *score().getHeader().getHeaderParts().front();
    int unprinted = 0;
    for (const auto& symbol : line.getSymbols())
        if (symbol->m_output_mask == 0)
            ++unprinted;
    EXPECT_EQ(unprinted, 2);
}

// First asks for the method already in force: the call reports success with 1 but must not mark
// the measure as changed. Going to method 2 then raises the middle number of both signs by 4,
// staccato from 0 to 4 and accent from 1 to 5, while the notes and the line change stay the same.
TEST_F(EditScoreTest, ChordMethodOneToTwoTouchesOnlyTheAttachmentSigns)
{
    const Codes before{codes::note(0, 3), makeSymbolCode(eDStaccato, 0, 0), makeSymbolCode(eDAccent, 1, 0),
                       codes::note(1, 3), kLineChange};
    begin();
    builder->measure({before});
    score().setChordWritingMethod(1);
    // Cleared after building, so a change flag seen later can only come from the editor.
    score().getPart(1, 0)->setFlags(0);
    EXPECT_EQ(editor().changeChordMethod(1, 1), 1);
    EXPECT_FALSE(score().getPart(1, 0)->isChanged());

    ASSERT_EQ(editor().changeChordMethod(2, 1), 1);
    EXPECT_EQ(score().getChordWritingMethod(), 2);
    Codes after;
    for (const auto& symbol : score().getPart(1, 0)->getSymbols())
        after.push_back(symbol->code());
    EXPECT_EQ(after, (Codes{codes::note(0, 3), makeSymbolCode(eDStaccato, 4, 0), makeSymbolCode(eDAccent, 5, 0),
                            codes::note(1, 3), kLineChange}));
}

TEST_F(EditScoreTest, FailedChordMethodChangeLeavesTheScoreAsItWas)
{
    begin();
    // A note written for an interval whose main note cannot be found.
    const Codes written{codes::note(0, 3), makeSymbolCode(eDStaccato, 2, 0), makeSymbolCode(eDNote, 2, 9), kLineChange};
    builder->measure({written});
    score().setChordWritingMethod(1);
    score().getPart(1, 0)->setFlags(0);
    // A return value of 0 means failure. Method, codes and change flag must then all be as before,
    // and the user is told through a box.
    EXPECT_EQ(editor().changeChordMethod(0, 1), 0);
    EXPECT_EQ(prompter->lastText(), "音符法から音程法への変換に失敗しました");
    EXPECT_EQ(score().getChordWritingMethod(), 1);
    Codes after;
    for (const auto& symbol : score().getPart(1, 0)->getSymbols())
        after.push_back(symbol->code());
    EXPECT_EQ(after, written);
    EXPECT_FALSE(score().getPart(1, 0)->isChanged());
}

// The first part keeps its kind, so the structure counts as unchanged. The new part takes over
// block changes, bar lines and line changes measure by measure, but no notes: a note, block change
// and bar line in measure 1 become block change and bar line.
TEST_F(EditScoreTest, PartsAddedToAnUnchangedStructureGetTheFirstPartsBarLines)
{
    begin();
    builder->measure({Codes{codes::note(0, 3), codes::BlockChange, codes::BarLine}})
        .measure({Codes{codes::note(0, 3), kLineChange}});
    editor().rebuildParts({PartDefinition{kStaffPart}, PartDefinition{kStaffPart}}, 1, false);
    // Stops the test here if the part is missing, since the lines below fetch part 1 of each
    // measure.
    ASSERT_EQ(score().getPartCount(), 2);
    const auto codesOf = [&](int m, int p) {
        Codes codes;
        for (const auto& symbol : score().getPart(m, p)->getSymbols())
            codes.push_back(symbol->code());
        return codes;
    };
    EXPECT_EQ(codesOf(0, 1), (Codes{codes::BarLine}));
    EXPECT_EQ(codesOf(1, 1), (Codes{codes::BlockChange, codes::BarLine}));
    EXPECT_EQ(codesOf(2, 1), (Codes{kLineChange}));

    // Going back to one part has to shorten each measure as well as the score's own part count,
    // which is why the loop checks them one by one.
    editor().rebuildParts({PartDefinition{kStaffPart}}, 1, false);
    EXPECT_EQ(score().getPartCount(), 1);
    for (int m = 0; m < score().getMeasureCount(); ++m)
        EXPECT_EQ(score().getMeasure(m).getPartCount(), 1);
}

TEST_F(EditScoreTest, ChangedStructureRemovesBlockChangesWhenAsked)
{
    begin();
    builder->measure({Codes{codes::note(0, 3), codes::BlockChange, kLineChange}});
    // A staff part becomes a lyric part, which changes the structure and brings up one box. The
    // final true asks for the block changes to be removed; the call in the test above passes false
    // and keeps them.
    editor().rebuildParts({PartDefinition{kLyricPart}}, 1, true);
    EXPECT_EQ(prompter->boxes.size(), 1U);
    EXPECT_EQ(score().getPart(1, 0)->countSymbolsOfKind(eDChangeBlock), 0);
}

// The last four arguments are octave and pitch of the previous note, then of the next. With seven
// steps to the octave, 4,0 to 4,1 is one step and 4,0 to 4,5 is five.
TEST_F(EditScoreTest, OctaveMarkNeeds)
{
    // Plain notes: a second never, a sixth always, a fourth across octaves.
    EXPECT_FALSE(EditScore::isOctaveMarkNeeded(1, 0, 4, 0, 4, 1));
    EXPECT_TRUE(EditScore::isOctaveMarkNeeded(1, 0, 4, 0, 4, 5));
    // From 4,5 to 5,1 is three steps, a fourth, and the mark is needed because the octave number
    // changes.
    EXPECT_TRUE(EditScore::isOctaveMarkNeeded(1, 0, 4, 5, 5, 1));
    EXPECT_TRUE(EditScore::isOctaveMarkNeeded(1, 0, -15, 7, 4, 0));
    // Chord notes: going the chord's way within an octave needs none.
    EXPECT_FALSE(EditScore::isOctaveMarkNeeded(2, 1, 4, 4, 4, 0));
    // Same two notes as in the line above; only the direction argument differs, and that alone
    // makes the mark necessary.
    EXPECT_TRUE(EditScore::isOctaveMarkNeeded(2, 0, 4, 4, 4, 0));
    EXPECT_TRUE(EditScore::isOctaveMarkNeeded(3, 1, 5, 0, 4, 0));
    // Exactly an octave down in the chord's direction separates the kinds: 3 needs the mark, 2
    // does not.
    EXPECT_FALSE(EditScore::isOctaveMarkNeeded(2, 1, 5, 0, 4, 0));
}

TEST_F(EditScoreTest, SplitLinesAndRemoveHeaderPart)
{
    // Starts with old content to show that splitLines replaces the list instead of adding to it.
    // Both kinds of line ending split, and the last piece needs none.
    std::vector<std::string> lines{"old"};
    EditScore::splitLines("a\r\nb\nc", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c"}));
    editor().addHeaderText(EditScore::kTitleLine, "a\r\nb\r\nc", -1, false, true);
    editor().removeHeaderPart(7);
    editor().removeHeaderPart(0);
    ASSERT_EQ(score().getHeaderCount(), 2);
    EXPECT_EQ(score().getHeader().getHeaderParts()[0]->getPartIndex(), 0);
    EXPECT_EQ(score().getHeader().getHeaderParts()[1]->getPartIndex(), 1);
}

} // namespace
