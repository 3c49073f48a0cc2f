/*
 * Exercises a single part-measure, ScPart, first alone and then inside a Score. Symbols are made
 * from dictionary entries, join the part's list and take an id of measure word, part word and
 * serial; the checks then follow those ids through copying, renumbering and removal, and read back
 * what the part works out from its symbols, such as steps, repeat marks and tempo. The state
 * behind many of these checks is the part's serial counter, which moves on when a symbol joins and
 * does not fall when one is removed. Tests that depend on neighbouring measures, the language or
 * the current layout build a whole score with ScoreBuilder.
 */
#include "model/dictionary/DiWord.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "model/dictionary/SymbolDictionary.h"

#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

// Looks in the one shared dictionary, so it can only be used while the test's FixtureDictionary is
// alive. Results are compared by address, which is why a symbol's m_word can be checked against a
// second lookup.
const DiWord* entry(SymbolCode code)
{
    return SymbolDictionary::instance().entryForCode(code);
}

// Entries the fixture dictionary does not hold (tempo notes, key signatures):
// made here with only the code and braille the part-measure reads.
class Words {
public:
    // The returned pointer leads into m_words and symbols hold on to it, so a Words object has to
    // outlive the parts filled from it. The tests declare it before the part for that reason.
    const DiWord* make(int kind, int row, int column, const char* braille = "x")
    {
        DiWord& word = m_words.emplace_back();
        word.code = makeSymbolCode(kind, row, column);
        word.braille = braille;
        return &word;
    }

private:
    // A deque leaves existing elements where they are when one is added at the end; a vector could
    // move them and break the pointers make() has already handed out.
    std::deque<DiWord> m_words;
};

class ScPartTest : public testing::Test {
protected:
    FixtureDictionary dictionary;
};

TEST_F(ScPartTest, TheFactoryMakesTheClassOfTheEntryKind)
{
    struct Case {
        SymbolCode code;
        int groupKind;
        int classId;
    } cases[] = {
        {codes::note(0, 3), 99, 15}, // SyNote
        {codes::QuarterRest, 99, 14}, // SyRest
        {codes::Dot, 99, 13},         // SNoteAttr (kinds up to 37)
        {codes::BarLine, 99, 12},     // plain Symbol (kinds above 38)
        {codes::LineChange, 99, 12},
        {codes::note(0, 3), 5, 22},   // a group kind other than 99 makes a beat group
    };
    // One part takes the symbols of all the cases, so the count of 6 at the end also proves that
    // createSymbol puts each one in the list besides returning it.
    ScPart part(0, 0);
    for (const Case& c : cases) {
        // Index -1 appends. The last argument decides whether the entry's kind picks the class:
        // the same note entry gives class 15 with 99 and class 22 with 5.
        Symbol* made = part.createSymbol(entry(c.code), -1, 0, c.groupKind);
        EXPECT_EQ(made->getClassId(), c.classId) << std::hex << c.code;
        EXPECT_EQ(made->m_word, entry(c.code));
    }
    EXPECT_EQ(part.getSymbolCount(), 6);
}

TEST_F(ScPartTest, AClonedPartMeasureKeepsItsIdsAndChangesApartFromTheOriginal)
{
    ScPart part(3, 1);
    part.createSymbol(entry(codes::note(0, 3)), -1, 0, 99);
    part.createSymbol(entry(codes::BarLine), -1, 0, 99);
    // clone() returns the undo base type, so the result is cast back before its symbols can be
    // reached.
    const std::unique_ptr<UndoObj> undoCopy = part.clone();
    auto* copy = dynamic_cast<ScPart*>(undoCopy.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->equals(part));
    // Equal in content but at another address: the symbols themselves are copied, not shared.
    EXPECT_NE(copy->getSymbol(0), part.getSymbol(0));
    EXPECT_EQ(copy->getSymbol(0)->getClassId(), 15); // a note stays a note

    copy->getSymbol(0)->m_mark = 1;
    copy->removeSymbolAt(1);
    // The copy took over a counter of 2. Removing a symbol does not turn it back, so the next
    // serial is 3 although only one symbol is left.
    EXPECT_EQ(copy->createSymbol(entry(codes::Dot), -1, 0, 99)->m_id, (SymbolID{3, 1, 3}));

    EXPECT_EQ(part.getSymbolCount(), 2);
    EXPECT_EQ(part.getSymbol(0)->m_mark, 0);
    EXPECT_EQ(part.getSymbol(1)->kind(), eDBarLine);
    EXPECT_EQ(part.getSymbol(1)->m_id, (SymbolID{3, 1, 2}));
    // The original hands out serial 3 as well, because its counter did not move when the copy's
    // did.
    EXPECT_EQ(part.createSymbol(entry(codes::Dot), -1, 0, 99)->m_id, (SymbolID{3, 1, 3}));
}

TEST_F(ScPartTest, EverySymbolThatJoinsIsStampedWithTheNextSerial)
{
    ScPart part(4, 1);
    for (int i = 0; i < 3; ++i)
        part.createSymbol(entry(codes::note(i, 3)));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(part.getSymbol(i)->m_id, (SymbolID{4, 1, i + 1}));
    // Takes out serial 2 and leaves 1 and 3. The next symbol gets 4, so a freed serial is not
    // given to another symbol.
    part.removeSymbolAt(1);
    EXPECT_EQ(part.createSymbol(entry(codes::BarLine))->m_id, (SymbolID{4, 1, 4}));
    // Index 0 inserts at the front. The serial still comes from the counter, so serials need not
    // rise along the list.
    EXPECT_EQ(part.createSymbol(entry(codes::Dot), 0)->m_id, (SymbolID{4, 1, 5}));
    EXPECT_EQ(part.getSymbol(0)->kind(), eDDot);

    // A copy keeps the ids and the serial counter, so a restored part-measure
    // goes on numbering where the original was.
    auto copy = part.copy();
    EXPECT_TRUE(copy->equals(part));
    EXPECT_NE(copy->getSymbol(0), part.getSymbol(0));
    EXPECT_EQ(copy->createSymbol(entry(codes::Dot))->m_id.m_serial, 6);
    // Three made, one removed and two added leave 4; the symbol added to the copy does not show up
    // here.
    EXPECT_EQ(part.getSymbolCount(), 4);
}

TEST_F(ScPartTest, HeaderAndPageTopPartsCarryTheirKindInThePartWord)
{
    ScPart header(-1, 2);
    ScPart top(-2, 3);
    // The ids show 0 in the measure word for these parts, and the kind sits in the high bits of
    // the part word: 0x8000 with index 2 gives 0x8002 for a header, 0x4000 with index 3 gives
    // 0x4003 for a page top. getMeasureIndex() turns the bits back into -1 and -2.
    EXPECT_EQ(header.getId().m_part, 0x8002);
    EXPECT_EQ(header.getId().m_measure, 0);
    EXPECT_EQ(top.getId().m_part, 0x4003);
    EXPECT_EQ(header.getMeasureIndex(), -1);
    EXPECT_EQ(top.getMeasureIndex(), -2);
    EXPECT_EQ(header.getPartIndex(), 2);
    EXPECT_FALSE(header.isChanged());
    EXPECT_TRUE(ScPart(3, 0).isChanged()); // a part-measure of a measure is born untranslated
    EXPECT_EQ(header.createSymbol(entry(codes::Space))->m_id, (SymbolID{0, 0x8002, 1}));
}

TEST_F(ScPartTest, RenumberingMovesThePartAndItsSymbolsToTheNewPlace)
{
    struct Case {
        int measure, index;
        SymbolID id;
    } cases[] = {
        {-1, 5, {0, 0x8005, 0}},
        {-2, 2, {0, 0x4002, 0}},
        {7, 3, {7, 3, 0}},
    };
    for (const Case& c : cases) {
        ScPart part(-1, 0);
        // Set only so that the check after renumber() can see it cleared.
        part.setHeaderType(8);
        for (int i = 0; i < 3; ++i)
            part.createSymbol(entry(codes::note(i, 3)));
        // Makes the counter (3) differ from the highest serial left (2). After renumber() the next
        // serial is 3; had the old counter been kept it would be 4.
        part.removeSymbolAt(2);
        part.renumber(c.measure, c.index);
        EXPECT_EQ(part.getMeasureIndex(), c.measure);
        EXPECT_EQ(part.getPartIndex(), c.index);
        EXPECT_FALSE(part.getHeaderType().has_value());
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(part.getSymbol(i)->m_id, (SymbolID{c.id.m_measure, c.id.m_part, i + 1})) << c.measure;
        // The serial counter follows the highest serial left, not the removed one.
        EXPECT_EQ(part.createSymbol(entry(codes::Dot))->m_id.m_serial, 3) << c.measure;
    }
}

// A braille line read from a file keeps its cells until its symbols are asked
// for. Whatever reaches the part first (the symbols, renumbering, a copy, a new
// symbol) finds it as if every cell had been made a symbol when it was read.
TEST_F(ScPartTest, ABrailleLineHeldAsCellsActsAsTheSymbolsItStandsFor)
{
    // A blank is read as the blank cell; a byte without an entry is left out.
    const std::string cells = "#AB C";
    // What the symbols must show for the cells above: the blank in fourth place comes back with
    // the braille "s" of the blank cell, the others as they were.
    const std::string braille = "#ABsC";
    auto readLine = [&] {
        ScPart part(-1, 0);
        // The added byte has no entry and is dropped, so the line stands for five cells and the
        // line change that closes it, 6 symbols in all.
        part.fillBrailleLine(cells + "\xA4", 0);
        // The part itself ends with the lambda, so a copy is handed out. Each call gives a fresh
        // line that no earlier check has reached, which the order of access tested below depends
        // on.
        return part.copy();
    };
    // The symbols a line of `cells` stands for at (measure word, part word).
    auto expectLine = [&](const ScPart& part, std::uint16_t measure, std::uint16_t partWord, const char* what) {
        const auto& symbols = part.getSymbols();
        ASSERT_EQ(symbols.size(), cells.size() + 1) << what;
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            const Symbol& symbol = *symbols[i];
            EXPECT_EQ(symbol.m_id, (SymbolID{measure, partWord, static_cast<std::int32_t>(i) + 1})) << what << i;
            if (i < cells.size()) {
                EXPECT_EQ(symbol.braille()[0], braille[i]) << what << i;
            }
        }
        EXPECT_EQ(symbols.back()->code(), codes::LineChange) << what;
    };

    auto held = readLine();
    // Asked before the symbols, so count, counter and ends must already take the five cells and
    // the line change into account.
    EXPECT_EQ(held->getSymbolCount(), 6);
    EXPECT_EQ(held->getId().m_serial, 6);
    const auto ends = held->getSymbolEnds();
    ASSERT_TRUE(ends.has_value());
    EXPECT_EQ(ends->first, (SymbolID{0, 0x8000, 1}));
    EXPECT_EQ(ends->last, (SymbolID{0, 0x8000, 6}));
    EXPECT_TRUE(ends->lastIsOutput);
    EXPECT_FALSE(ends->lastIsPageChange);
    EXPECT_TRUE(ends->lastIsLineOrBlockChange);
    expectLine(*held, 0, 0x8000, "asked first ");

    auto renumbered = readLine();
    // The page top bits replace the header bits: 0x4000 with index 4 gives part word 0x4004, and
    // the counter stays at 6 because no symbol was lost.
    renumbered->renumber(Score::PageTopMeasure, 4);
    EXPECT_EQ(renumbered->getId().m_serial, 6);
    expectLine(*renumbered, 0, 0x4004, "renumbered first ");

    // Moved into a measure, the cells keep the entries of the line they were read in.
    auto madeThenMoved = readLine();
    // Turns the cells into symbols while the line is still a header line; movedHeld is moved first
    // and read afterwards. Both orders must end with the same codes.
    madeThenMoved->getSymbols();
    madeThenMoved->renumber(3, 0);
    auto movedHeld = readLine();
    movedHeld->renumber(3, 0);
    ASSERT_EQ(movedHeld->getSymbolCount(), madeThenMoved->getSymbolCount());
    for (int i = 0; i < movedHeld->getSymbolCount(); ++i)
        EXPECT_EQ(movedHeld->getSymbol(i)->code(), madeThenMoved->getSymbol(i)->code()) << "moved " << i;
    EXPECT_TRUE(movedHeld->equals(*madeThenMoved));

    auto original = readLine();
    const auto copy = original->copy();
    expectLine(*copy, 0, 0x8000, "copied first ");
    EXPECT_TRUE(copy->equals(*held));
    EXPECT_TRUE(original->equals(*copy));

    auto added = readLine();
    // A new symbol joins behind the held cells, so it takes serial 7 and index 6, not serial 1 of
    // an empty list.
    EXPECT_EQ(added->createSymbol(entry(codes::Dot))->m_id.m_serial, 7);
    EXPECT_EQ(added->getSymbolCount(), 7);
    EXPECT_EQ(added->getSymbol(6)->code(), codes::Dot);
    added->removeSymbolAt(6);
    expectLine(*added, 0, 0x8000, "added to first ");

    auto emptied = readLine();
    // Emptying must drop the held cells too, or the count would still be 6.
    emptied->removeAllSymbols();
    EXPECT_EQ(emptied->getSymbolCount(), 0);
    EXPECT_FALSE(emptied->getSymbolEnds().has_value());
}

TEST_F(ScPartTest, APageTopPartForPageZeroBelongsToAllLayouts)
{
    ScoreBuilder builder;  // current score, layout index 1
    // Page 0 gets all sixteen layout bits. Any later page gets the bit of the current layout
    // alone, here 1 << 1 = 0x2, so the builder has to exist before the part is made.
    EXPECT_EQ(ScPart(-2, 0).getLayoutMask(), 0xFFFF);
    ScPart later(-2, 1);
    EXPECT_EQ(later.getLayoutMask(), 0x2);
    EXPECT_TRUE(later.isOnlyInCurrentLayout());
    EXPECT_FALSE(later.isInAllLayouts());
    // Clears the current layout's bit; it was the only one set, so the mask becomes 0.
    later.setInLayout(false);
    EXPECT_EQ(later.getLayoutMask(), 0);
}

TEST_F(ScPartTest, JapaneseScoresStartHeaderLinesInKanaMode)
{
    ScoreBuilder builder;
    // Has to come before the parts are constructed, since their start mode is checked as the
    // constructor left it. The part of a measure does not get the bit even then.
    builder.score().setLanguage(1);
    EXPECT_TRUE(ScPart(-1, 0).getStartMode().m_di_mode.m_on_bits & ScPart::kKanaModeBit);
    EXPECT_TRUE(ScPart(-2, 0).getStartMode().m_di_mode.m_on_bits & ScPart::kKanaModeBit);
    ScPart measurePart(0, 0);
    EXPECT_FALSE(measurePart.getStartMode().m_di_mode.m_on_bits & ScPart::kKanaModeBit);
}

TEST_F(ScPartTest, CountingKind72CountsEverySymbol)
{
    ScPart part(0, 0);
    ScoreBuilder::fill(part, {codes::note(0, 3), codes::BarLine, codes::note(1, 3), codes::LineChange});
    // eDUndef acts as a wildcard and gives the whole count of 4, while eDNote counts the two notes
    // at index 0 and 2.
    EXPECT_EQ(part.countSymbolsOfKind(eDUndef), 4);
    EXPECT_EQ(part.countSymbolsOfKind(eDNote), 2);
    EXPECT_EQ(part.findLastBarLine(), part.getSymbol(1));
    // The search starts behind the given symbol and passes over the bar line at index 1.
    // Backwards, a null start means from the end of the list, and nullptr comes back when nothing
    // lies before the start.
    EXPECT_EQ(part.getNextNoteOrRest(part.getSymbol(0)->m_id), part.getSymbol(2));
    EXPECT_EQ(part.getPrevNote(part.getSymbol(2)), part.getSymbol(0));
    EXPECT_EQ(part.getPrevNote(nullptr), part.getSymbol(2));
    EXPECT_EQ(part.getPrevNoteOrRest(part.getSymbol(0)->m_id), nullptr);
}

TEST_F(ScPartTest, SymbolsOutsideTheListAreRefused)
{
    ScPart part(0, 0);
    // Index 1 lies past the end of an empty list. Inserting and removing throw for a bad index,
    // whereas getSymbol() answers it with nullptr.
    EXPECT_THROW(part.insertSymbol(std::make_unique<Symbol>(entry(codes::Dot)), 1), std::out_of_range);
    EXPECT_THROW(part.removeSymbolAt(0), std::out_of_range);
    EXPECT_EQ(part.getSymbol(0), nullptr);
    Symbol stranger(entry(codes::Dot));
    part.removeSymbol(&stranger); // not in the list: nothing happens
    EXPECT_EQ(part.getSymbolCount(), 0);
}

TEST_F(ScPartTest, StepsSpanTheTranslatedNotesAndRestsUnlessTheLengthIsTheRepeatedMeasure)
{
    ScPart part(0, 0);
    EXPECT_EQ(part.getMinStartStep(), 0.0);
    EXPECT_EQ(part.getEndStep(), 0.0);
    auto place = [&](SymbolCode code, double start, double duration, int voice) {
        Symbol* s = part.createSymbol(entry(code), -1, 0, 99);
        s->setStartStep(start);
        s->setDuration(duration);
        s->setVoiceKey1(voice);
        return s;
    };
    // The rest runs from -240 to 240 and both notes from 240 to 720, so the span is -240 to 720.
    // If the two passed-over symbols counted, it would run from -960 to 2480.
    const Symbol* rest = place(codes::QuarterRest, -240, 480, 1);
    const Symbol* note = place(codes::note(0, 2), 240, 480, 1);
    place(codes::note(1, 2), 240, 480, 2);
    place(codes::note(2, 2), 2000, 480, 1)->m_translate = 0; // not translated: not counted
    place(codes::Dot, -960, 0, 1);                           // no duration: not counted
    EXPECT_EQ(part.getMinStartStep(), -240.0);
    EXPECT_EQ(part.getEndStep(), 720.0);
    EXPECT_EQ(part.findNoteOrRestAt(1, 0, -240.0), rest);
    EXPECT_EQ(part.findNoteOrRestAt(1, 0, 240.1), note); // within the step tolerance
    EXPECT_EQ(part.findNoteOrRestAt(1, 1, 240.0), nullptr);

    part.getEndMode().m_measure_steps = 1920;
    // With this flag the symbols no longer matter: the span starts at 0 and ends at the end mode's
    // m_measure_steps, although the rest still starts at -240.
    part.setFlags(ScPart::kRepeatLengthFlag);
    EXPECT_EQ(part.getMinStartStep(), 0.0);
    EXPECT_EQ(part.getEndStep(), 1920.0);
}

TEST_F(ScPartTest, MeasureRepeatMarksGiveTheTypeAndNumbers)
{
    struct Mark {
        int row;
        int column;
        bool translated = true;
    };
    struct Case {
        std::vector<Mark> marks;
        int type;
        int first;
        int second;
    } cases[] = {
        {{}, 0, 0, 0},
        {{{2, 3}, {0, 1}, {0, 2}}, 0, 12, 12},         // one number: the second is the first
        {{{2, 4}, {0, 3}, {2, 3}, {0, 5}}, 1, 3, 5},   // nth-measure play with two numbers
        {{{1, 7}}, 1, 0, 0},                           // row 1 sets type 1 without a number
        {{{2, 0}}, 2, 0, 0},
        {{{2, 2}, {2, 5}}, 3, 0, 0},
        {{{2, 5, false}, {2, 3}, {0, 4, false}}, 0, 0, 0}, // untranslated marks are passed over
    };
    for (const Case& c : cases) {
        Words words;
        ScPart part(0, 0);
        for (const Mark& m : c.marks)
            part.addSymbol(std::make_unique<Symbol>(std::int16_t(0), words.make(eDMeasureRepeat, m.row, m.column)))->m_translate =
                m.translated ? 1 : 0;
        // Starting at -1 shows that all three results are written, even for a part without marks.
        int type = -1;
        int first = -1;
        int second = -1;
        part.getMeasureRepeat(type, first, second);
        EXPECT_EQ(type, c.type) << c.marks.size();
        EXPECT_EQ(first, c.first) << c.marks.size();
        EXPECT_EQ(second, c.second) << c.marks.size();
    }
}

TEST_F(ScPartTest, AMetronomeMarkReadsNoteValueDotsAndBpm)
{
    Words words;
    ScPart part(-1, 0);
    auto add = [&](const DiWord* w) { return part.addSymbol(std::make_unique<Symbol>(std::int16_t(0), w)); };
    // Column 5 is expected to read as note value 2. The walk then takes one dot and the equals
    // sign, and after the number sign builds 1, 12, 120 until the line change stops it, so last is
    // the digit 0 and not the line change.
    const Symbol* tempo = add(words.make(eDTempoNote, 0, 5));
    add(words.make(eDTempoNote, 0, 0)); // dot
    add(words.make(eDTempoNote, 0, 1)); // "="
    add(entry(codes::NumberSign));
    add(entry(codes::digit(1)));
    add(entry(codes::digit(2)));
    const Symbol* lastDigit = add(entry(codes::digit(0)));
    add(entry(codes::LineChange));

    int value = 0, dots = 0, bpm = 0, second = 0;
    const Symbol* last = nullptr;
    EXPECT_TRUE(part.getMetronome(tempo, value, dots, bpm, second, &last));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(dots, 1);
    EXPECT_EQ(bpm, 120);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(last, lastDigit);

    ScPart noDigits(-1, 1);
    const Symbol* lone = noDigits.addSymbol(std::make_unique<Symbol>(std::int16_t(0), words.make(eDTempoNote, 0, 5)));
    noDigits.addSymbol(std::make_unique<Symbol>(std::int16_t(0), words.make(eDTempoNote, 0, 1)));
    // Fails for want of digits, yet the results are still written: the value read so far stays 2,
    // and bpm goes back to 0 from the 120 of the first call.
    EXPECT_FALSE(noDigits.getMetronome(lone, value, dots, bpm, second));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(bpm, 0);
}

TEST_F(ScPartTest, TheKeyNaturalCountIsReadOnlyFromTranslatedPartMeasures)
{
    Words words;
    ScPart part(0, 0);
    part.addSymbol(std::make_unique<Symbol>(std::int16_t(0), words.make(eDKey, 0, 3))); // sharps: not cancelling
    part.addSymbol(std::make_unique<Symbol>(std::int16_t(0), words.make(eDKey, 2, 1))); // two naturals
    // A changed part answers 0 whatever it holds. Clearing the flags marks it as translated, and
    // the same symbols then give 2.
    EXPECT_EQ(part.getKeyNaturalCount(), 0); // born changed
    part.setFlags(0);
    EXPECT_EQ(part.getKeyNaturalCount(), 2);
}

TEST_F(ScPartTest, ProvisionalMeasures)
{
    ScoreBuilder builder;
    // Six measures of one part; their order matters, as the answer can depend on the measure
    // before and on being last.
    builder.measure({{codes::note(0, 3), codes::BarLine}})
        .measure({{}})
        .measure({{codes::BarLine}})
        .measure({{codes::note(0, 3)}})
        .measure({{codes::Space, codes::LineChange}})
        .measure({{}});
    const Score& score = builder.score();
    EXPECT_FALSE(score.getPart(0, 0)->isProvisionalMeasure()); // content with its bar line
    EXPECT_TRUE(score.getPart(1, 0)->isProvisionalMeasure());  // empty, not the last
    EXPECT_TRUE(score.getPart(2, 0)->isProvisionalMeasure());  // a bar alone after a measure without one
    EXPECT_TRUE(score.getPart(3, 0)->isProvisionalMeasure());  // content without a bar line
    EXPECT_FALSE(score.getPart(4, 0)->isProvisionalMeasure()); // only spaces and line changes
    EXPECT_FALSE(score.getPart(5, 0)->isProvisionalMeasure()); // empty in the last measure

    ScoreBuilder second;
    // Measure 1 is a bar line alone, like measure 2 above, but the measure before it ends with a
    // bar line, so it does not count as provisional.
    second.measure({{codes::BarLine}}).measure({{codes::BarLine}}).measure({{}});
    EXPECT_FALSE(second.score().getPart(1, 0)->isProvisionalMeasure()); // after a measure ending with a bar
}

TEST_F(ScPartTest, MeasuresCarryTheModesOfThePreviousMeasure)
{
    ScoreBuilder builder({kStaffPart, kStaffPart});
    Score& score = builder.score();
    score.appendNewMeasure(true);
    ScPart& first = *score.getPart(0, 1);
    // Start and end mode get different lengths, 1920 and 1440, so the next measure shows which of
    // the two was carried over.
    first.getStartMode().m_measure_steps = 1920;
    first.getEndMode().m_measure_steps = 1440;
    first.getEndMode().m_beats = 3;
    ScMeasure& next = score.appendMeasureLikeLast();
    EXPECT_EQ(next.getIndex(), 1);
    EXPECT_EQ(next.getPart(1)->getStartMode().m_measure_steps, 1920); // changed: from the start mode
    // Stands in for translating the measure: it gets an end mode of its own, and clearing the
    // flags makes that the mode to carry on.
    next.getPart(1)->getEndMode().assign(first.getEndMode());
    next.getPart(1)->setFlags(0);
    ScMeasure& third = score.appendMeasureLikeLast();
    EXPECT_EQ(third.getPart(1)->getStartMode().m_measure_steps, 1440); // translated: from the end mode
    EXPECT_EQ(third.getPart(1)->getStartMode().m_beats, 3);
    EXPECT_EQ(third.getPart(1)->getStartMode().m_clef, 17);
    EXPECT_EQ(third.getPart(1)->getId(), (SymbolID{2, 1, 0}));
}

TEST_F(ScPartTest, AMeasureCloneKeepsItsCellWidthAndHasNoDisplayNumber)
{
    ScoreBuilder builder;
    Score& score = builder.score();
    score.appendNewMeasure(true);
    ScMeasure& measure = score.getMeasure(0);
    measure.setFixedCellWidth(7);
    measure.setStartOffset(-480);
    EXPECT_EQ(measure.getStoredDisplayNumber(), 1);
    auto clone = measure.copy();
    EXPECT_EQ(clone->getFixedCellWidth(), 7);
    EXPECT_EQ(clone->getStoredDisplayNumber(), -1);
    // equals() holds although the stored display numbers are 1 and -1, so that number is no part
    // of equality.
    EXPECT_TRUE(clone->equals(measure));
    EXPECT_NE(clone->getPart(0), measure.getPart(0));
    score.setPickupFlag(1);
    // With the pickup flag the first measure counts as 0; the number shown is worked out from the
    // flag when asked for.
    EXPECT_EQ(measure.getDisplayNumber(), 0);
}

} // namespace
