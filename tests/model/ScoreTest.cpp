/*
 * Covers the basic life of a Score and its queries: making it current, finding parts and symbols
 * by index or id, stepping, replacing contents and refreshing note lengths. The measure argument
 * also selects other lists: -1 means the header lines and -2 the page tops, with the part argument
 * as the index within them. Creating and destroying scores changes the shared CurrentScore, so the
 * order of construction matters. ScoreBuilder supplies the contents, and a FakeScoreView stands
 * behind it where pages, layout mode or cell widths count.
 */
#include "model/lines/CaretMan.h"
#include "model/score/CurrentScore.h"
#include "model/dictionary/DiWord.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "model/symbols/SyNote.h"

#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

class ScoreTest : public testing::Test {
protected:
    // Built before each test body and destroyed after it, so it outlives the scores made in the
    // body.
    FixtureDictionary dictionary;
};

TEST_F(ScoreTest, InitMakesTheCurrentScoreWithOneDefaultPart)
{
    {
        Score score;
        // The first argument turns up as both the layout index and the chord writing method. The
        // second asks for the default contents; with false, as at the end of this test, no part,
        // header line or measure is made.
        score.init(1, true);
        EXPECT_EQ(CurrentScore::score(), &score);
        EXPECT_EQ(CurrentScore::layoutIndex(), 1);
        EXPECT_EQ(CurrentScore::layout(), &score.getLayout(1));
        EXPECT_EQ(score.getChordWritingMethod(), 1);
        EXPECT_EQ(score.getPartCount(), 1);
        ASSERT_EQ(score.getHeaderCount(), 1);
        // The default header line and measure are not empty: each starts with a line change.
        EXPECT_EQ(score.getPart(-1, 0)->getSymbol(0)->kind(), eDChangeLine);
        ASSERT_EQ(score.getMeasureCount(), 1);
        EXPECT_EQ(score.getPart(0, 0)->getSymbol(0)->kind(), eDChangeLine);
        EXPECT_EQ(score.getPageTopCount(), 1);
        EXPECT_EQ(score.getLayout(1).getHeaderLines().size(), 1u);
        EXPECT_EQ(score.getLayout(0).getPartCount(), 1);
    }
    // Destroying the score clears the current score state.
    EXPECT_EQ(CurrentScore::score(), nullptr);
    // The index falls back to -1, not 0, because 0 is a valid layout.
    EXPECT_EQ(CurrentScore::layoutIndex(), -1);
    EXPECT_EQ(CurrentScore::layout(), nullptr);

    Score current;
    current.init(0, true);
    {
        // Constructing this score is enough to clear the current one, even though the score made
        // current before it is still alive.
        Score reader; // a score that is never made current
    }
    EXPECT_EQ(CurrentScore::score(), nullptr); // made scores start from no current score
    current.makeCurrent();
    {
        Score reader;
        // Made current again while the reader exists, so the reader's destructor runs with another
        // score current and must leave that one in place.
        current.makeCurrent();
    }
    EXPECT_EQ(CurrentScore::score(), &current); // destroying another score keeps it

    Score empty;
    empty.init(0, false);
    EXPECT_EQ(empty.getPartCount(), 0);
    EXPECT_EQ(empty.getHeaderCount(), 0);
    EXPECT_EQ(empty.getMeasureCount(), 0);
}

TEST_F(ScoreTest, InitNewScoreBuildsThePartsAHeaderLineAndTheFirstMeasure)
{
    Score score;
    // Kinds 2 and 3 form a right and left hand pair, which is why the score below has two parts
    // and still does not count as multi-part.
    score.initNewScore(2, {PartDefinition{2, 0, 1, 1, 0}, PartDefinition{3, 1, 0, 1, 0}});
    EXPECT_EQ(score.getPartCount(), 2);
    EXPECT_EQ(score.getHeaderCount(), 1);
    ASSERT_EQ(score.getMeasureCount(), 1);
    EXPECT_EQ(score.getPart(0, 1)->getSymbol(0)->kind(), eDChangeLine);
    EXPECT_FALSE(score.isMultiPart());
    // The first block of the layout holds one line for each of the two parts.
    EXPECT_EQ(score.getLayout(1).getBlocks()[0].lines().size(), 2u);
}

TEST_F(ScoreTest, GetPartAnswersNullOutsideEachList)
{
    ScoreBuilder builder;
    // Gives one header line and two measures of a single part, so measure 2 and part 1 are the
    // first indices out of range.
    builder.header({codes::LineChange}).lines(2).layout();
    const Score& score = builder.score();
    EXPECT_NE(score.getPart(-1, 0), nullptr);
    EXPECT_EQ(score.getPart(-1, score.getHeaderCount()), nullptr);
    EXPECT_NE(score.getPart(-2, 0), nullptr);
    EXPECT_EQ(score.getPart(-2, score.getPageTopCount()), nullptr);
    EXPECT_EQ(score.getPart(score.getMeasureCount(), 0), nullptr);
    EXPECT_EQ(score.getPart(0, 1), nullptr);
    // A negative part gives null in the page tops, the header lines and the measures alike.
    for (int m : {-2, -1, 0, 1})
        EXPECT_EQ(score.getPart(m, -1), nullptr);
    // getMeasure throws where getPart answers null, so a caller has to check the range before
    // asking for a measure.
    EXPECT_THROW(score.getMeasure(2), std::out_of_range);
    EXPECT_EQ(score.getSymbol(0, 0, 2), nullptr);
}

TEST_F(ScoreTest, MeasuresAreShownFromOneOrFromZeroWithAPickup)
{
    ScoreBuilder builder;
    builder.lines(5);
    Score& score = builder.score();
    EXPECT_EQ(score.getMeasure(0).getDisplayNumber(), 1);
    // The caret's number is asked for without naming a score, yet it changes with this score's
    // pickup flag: index 4 is shown as 5 without a pickup and as 4 with one.
    EXPECT_EQ(CaretMan::displayMeasureNumber(4), 5);
    score.setPickupFlag(1);
    EXPECT_EQ(score.getMeasure(0).getDisplayNumber(), 0);
    EXPECT_EQ(score.getMeasure(4).getDisplayNumber(), 4);
    EXPECT_EQ(CaretMan::displayMeasureNumber(4), 4);
}

TEST_F(ScoreTest, MultiPartScores)
{
    // Only a lone staff part, or a right hand directly followed by its left hand, is not
    // multi-part. The reversed pair shows that order matters, and a lone lyric part shows that a
    // count of one is not enough.
    struct Case {
        std::vector<int> kinds;
        bool multi;
    } cases[] = {
        {{kStaffPart}, false},
        {{kPianoRightHand, kPianoLeftHand}, false},
        {{kPianoLeftHand, kPianoRightHand}, true},
        {{kStaffPart, kStaffPart, kStaffPart}, true},
        {{kStaffPart, kLyricPart}, true},
        {{kLyricPart}, true},
    };
    for (const Case& c : cases) {
        ScoreBuilder builder(c.kinds);
        EXPECT_EQ(builder.score().isMultiPart(), c.multi) << c.kinds.size() << " parts, first kind " << c.kinds[0];
    }
}

TEST_F(ScoreTest, PartKindQueries)
{
    ScoreBuilder builder({kLyricPart, kStaffPart, kLyricPart, kChordNamePart, kStaffPart});
    const Score& score = builder.score();
    // Part 0 is a lyric part, so the first music part is at index 1.
    EXPECT_EQ(score.getFirstMusicPart(), 1);
    EXPECT_TRUE(score.isFirstMusicPart(1));
    EXPECT_TRUE(score.hasChordPart());
    // The lyric part at 2 follows music part 1; the one at 0 comes before it and does not count.
    EXPECT_EQ(score.countLyricParts(1), 1);
    EXPECT_EQ(score.countLyricLines(0), 1); // the first lyric part has no music part before it
    // Without a music part the answer is 0, not -1, so a result of 0 does not prove that part 0 is
    // a music part.
    EXPECT_EQ(ScoreBuilder({kLyricPart, kChordNamePart}).score().getFirstMusicPart(), 0);
}

TEST_F(ScoreTest, HeaderSignaturesOfChangedHeaderLinesAreIgnored)
{
    // Both words are declared before the builder, since the symbols are made from their addresses
    // and the search returns those same addresses.
    DiWord key;
    key.code = makeSymbolCode(eDKey, 0, 2);
    key.braille = "x";
    // A copy of the first key with another code, so that the result shows which header line was
    // found.
    DiWord laterKey = key;
    laterKey.code = makeSymbolCode(eDKey, 1, 3);
    ScoreBuilder builder;
    builder.header({codes::LineChange}).header({codes::LineChange});
    Score& score = builder.score();
    score.getPart(-1, 0)->insertSymbol(std::make_unique<Symbol>(std::int16_t(0), &key), 0);
    score.getPart(-1, 1)->insertSymbol(std::make_unique<Symbol>(std::int16_t(0), &laterKey), 0);
    EXPECT_EQ(score.findKeySignature(), &laterKey); // searched from the last header line
    score.setPartChanged(-1, 1, true);
    EXPECT_EQ(score.findKeySignature(), &key);
    // No time signature was inserted, so the search ends with null.
    EXPECT_EQ(score.findTimeSignature(), nullptr);
    EXPECT_FALSE(score.hasTimeSignature());
}

TEST_F(ScoreTest, StepsOverPartsAndFilledMeasures)
{
    FakeScoreView view;
    ScoreBuilder builder({kStaffPart, kStaffPart, kStaffPart}, &view);
    builder.header({codes::LineChange}).header({codes::LineChange});
    // Part 0 has notes in measures 0 and 2 only; measure 1 is the gap that the steps over filled
    // measures must pass.
    builder.measure({{codes::note(0, 3)}, {}, {}}).measure({{}, {}, {}}).measure({{codes::note(1, 3)}, {}, {}});
    builder.layout();
    // The view needs the laid-out score, because the number of page tops used for measure -2 comes
    // from it.
    view.relayout(builder.score());
    const Score& score = builder.score();

    // Both variables are read and written by the step calls. On success they hold the new place,
    // on failure the old one, and the checks after each false result rely on that.
    int measure = 0, part = 1;
    EXPECT_TRUE(score.stepToNextPart(measure, part));
    EXPECT_EQ(part, 2);
    EXPECT_FALSE(score.stepToNextPart(measure, part));
    EXPECT_EQ(part, 2);
    // For measure -1 the part is a header line index: the step from 0 to 1 succeeds, and there is
    // no third line.
    measure = -1, part = 0;
    EXPECT_TRUE(score.stepToNextPart(measure, part));
    EXPECT_FALSE(score.stepToNextPart(measure, part)); // two header lines
    measure = -2, part = 0;
    EXPECT_FALSE(score.stepToNextPart(measure, part)); // one page in the view
    EXPECT_EQ(part, 0);
    // -3 stands for no list, so both directions fail and the part stays 1.
    measure = -3, part = 1;
    EXPECT_FALSE(score.stepToNextPart(measure, part));
    EXPECT_FALSE(score.stepToPrevPart(measure, part));
    EXPECT_EQ(part, 1);
    measure = 0, part = 0;
    EXPECT_FALSE(score.stepToPrevPart(measure, part));
    EXPECT_EQ(part, 0);

    // From measure 0 the search passes over the empty measure 1 and lands on 2. Nothing filled
    // follows, so the next call fails.
    measure = 0, part = 0;
    EXPECT_TRUE(score.stepToNextFilledMeasure(measure, part));
    EXPECT_EQ(measure, 2);
    EXPECT_FALSE(score.stepToNextFilledMeasure(measure, part));
    EXPECT_EQ(measure, 2);
    EXPECT_TRUE(score.stepToPrevFilledMeasure(measure, part));
    EXPECT_EQ(measure, 0);
    EXPECT_FALSE(score.stepToPrevFilledMeasure(measure, part));
    EXPECT_EQ(measure, 0);

    // List index 0 gives -1 and the parts follow one place later, so index 2 is part 1. With three
    // parts, index 4 lies after the last one and gives -3.
    EXPECT_EQ(score.partFromListIndex(0), -1);
    EXPECT_EQ(score.partFromListIndex(4), -3);
    EXPECT_EQ(score.partFromListIndex(2), 1);
}

TEST_F(ScoreTest, SymbolsAreFoundByIdAndWalkedThroughTheFollowingMeasures)
{
    ScoreBuilder builder({kStaffPart, kStaffPart});
    // Each header line holds a letter and a line change. Part 0 has one note in measure 0, nothing
    // in measure 1 and four symbols in measure 2; part 1 has a single note in measure 0.
    builder.header({codes::letter(0), codes::LineChange}).header({codes::letter(1), codes::LineChange});
    builder.measure({{codes::note(0, 3)}, {codes::note(3, 3)}})
        .measure({{}, {}})
        .measure({{codes::note(1, 3), codes::LineChange, codes::note(2, 3), codes::BlockChange}, {}});
    Score& score = builder.score();

    // The third field counts from 1, so number 2 in measure 2 is the line change at index 1.
    const Symbol* second = score.findSymbol(SymbolID{2, 0, 2});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->kind(), eDChangeLine);
    EXPECT_EQ(score.findSymbol(SymbolID{0, 0x8001, 1})->code(), codes::letter(1));
    // Ids that point to a header line or measure outside the score give null and do not throw.
    EXPECT_EQ(score.findSymbol(SymbolID{0, 0x8005, 1}), nullptr);
    EXPECT_EQ(score.findSymbol(SymbolID{9, 0, 1}), nullptr);

    const Symbol& first = *score.getSymbol(0, 0, 0);
    EXPECT_EQ(score.getNextSymbol(first), score.getSymbol(2, 0, 0)); // over the empty measure
    // The block change is the last symbol of the last measure, so nothing follows it.
    EXPECT_EQ(score.getNextSymbol(*score.getSymbol(2, 0, 3)), nullptr);
    EXPECT_EQ(score.getNextSymbol(*score.getSymbol(-1, 0, 1)), nullptr); // header lines stay in their part

    // This search also runs over measure borders, from the note in measure 0 to the line change in
    // measure 2.
    EXPECT_EQ(score.findLineChangeAfter(first), score.getSymbol(2, 0, 1));
    // For a header symbol the answer is the line change of the following header line, not the one
    // in its own, and from the last line it is null.
    EXPECT_EQ(score.findLineChangeAfter(*score.getSymbol(-1, 0, 0)), score.getSymbol(-1, 1, 1));
    EXPECT_EQ(score.findLineChangeAfter(*score.getSymbol(-1, 1, 0)), nullptr);

    std::vector<Symbol*> segment;
    // The segment reaches back over the empty measure: it holds the note of measure 0 and the
    // first note of measure 2, and stops before the line change.
    score.collectLineSegment(*score.getSymbol(2, 0, 0), segment);
    ASSERT_EQ(segment.size(), 2u);
    EXPECT_EQ(segment[0], &first);
    segment.clear();
    score.collectLineSegment(*score.getSymbol(2, 0, 3), segment);
    ASSERT_EQ(segment.size(), 2u); // from after the line change up to the block change
    EXPECT_EQ(segment[0], score.getSymbol(2, 0, 2));

    // Parts 0 to 1 over measures 0 to 2, both ends included: 1 + 0 + 4 symbols in part 0 and 1 in
    // part 1 make 6.
    EXPECT_EQ(score.countSymbols(0, 1, 0, 2), 6);
    // Limited to part 1, whose one symbol is the note in measure 0; its code closes the list.
    EXPECT_EQ(score.collectSymbolCodes(1, 1, 0, 2), (std::vector<int>{1, 1, static_cast<int>(codes::note(3, 3))}));
    EXPECT_TRUE(score.lastMeasureHasContent());
    EXPECT_EQ(score.getLastLineChangeMeasure(), 0); // no part ends with a plain line change
    EXPECT_TRUE(score.hasUntranslatedChanges());
}

TEST_F(ScoreTest, PartsAndMeasuresAreReplacedWhereTheirIdSays)
{
    ScoreBuilder builder({kStaffPart, kStaffPart});
    builder.header({codes::LineChange}).lines(3);
    Score& score = builder.score();

    // The part-measure carries its own place, measure 1 and part 1, so replacePart needs no
    // position. Ownership passes to the score with the move.
    auto part = std::make_unique<ScPart>(1, 1);
    ScoreBuilder::fill(*part, {codes::BarLine});
    score.replacePart(std::move(part));
    EXPECT_EQ(score.getSymbol(1, 1, 0)->kind(), eDBarLine);
    auto header = std::make_unique<ScPart>(-1, 0);
    score.replacePart(std::move(header));
    EXPECT_EQ(score.getPart(-1, 0)->getSymbolCount(), 0);

    // Only the copy is emptied; the score's own measure 2 changes when the copy is handed back.
    auto measure = score.getMeasure(2).copy();
    measure->getPart(0)->removeAllSymbols();
    score.replaceMeasure(std::move(measure));
    EXPECT_EQ(score.getPart(2, 0)->getSymbolCount(), 0);

    // The score has three measures, so asking for index 5 creates 3, 4 and 5 and raises the count
    // to 6. The new measures are empty, which is why the last one has no content.
    EXPECT_EQ(score.getPartCreating(5, 1)->getId().m_measure, 5);
    EXPECT_EQ(score.getMeasureCount(), 6);
    EXPECT_FALSE(score.lastMeasureHasContent());
}

} // namespace

TEST_F(ScoreTest, RefreshNotesGivesTheTranslatedNotesOfUnchangedMusicPartsTheirPlayLength)
{
    DiWord staccato;
    staccato.code = makeSymbolCode(eDStaccato, 0, 0);
    DiWord chordMember;
    chordMember.code = makeSymbolCode(eDNote, 0, 9);
    ScoreBuilder builder({kStaffPart, kLyricPart});
    // The measures start empty, and the notes are added from the table below.
    builder.measure({}).measure({});
    Score& score = builder.score();
    for (int m = 0; m < 2; ++m)
        for (int p = 0; p < 2; ++p)
            score.getPart(m, p)->setFlags(m == 1 ? 1U : 0U);  // measure 1 changed since translation

    // One row is one note; the two play lengths show the value before and after the single
    // refresh.
    struct Case {
        const char* what;
        int part;
        int measure;
        double duration;
        bool staccato;
        int translate;
        int playLength;  // before
        int expected;    // after
    };
    // A play length of -1 means not set. It becomes the rounded duration, so 239.5 gives 240, or
    // 120 for the staccato quarter and for a note without a duration. A value already set, such as
    // 300, is kept, and the last three rows are left out and stay at -1.
    const Case cases[] = {
        {"quarter", 0, 0, 480.0, false, 1, -1, 480},
        {"rounded", 0, 0, 239.5, false, 1, -1, 240},
        {"staccato", 0, 0, 480.0, true, 1, -1, 120},
        {"no length", 0, 0, 0.0, false, 1, -1, 120},
        {"kept", 0, 0, 480.0, false, 1, 300, 300},
        {"untranslated", 0, 0, 480.0, false, 0, -1, -1},
        {"lyric part", 1, 0, 480.0, false, 1, -1, -1},
        {"changed part-measure", 0, 1, 480.0, false, 1, -1, -1},
    };
    std::vector<SyRest*> notes;
    for (const Case& c : cases) {
        auto note = std::make_unique<SyNote>(0, 2, 0);
        note->detail().m_duration = c.duration;
        note->m_translate = static_cast<std::uint8_t>(c.translate);
        note->detail().m_play_length = c.playLength;
        if (c.staccato)
            note->detail().m_note_state.m_on_words.push_back(&staccato);
        // The score takes the note over, so the pointer returned by addSymbol is kept for reading
        // the result later.
        notes.push_back(static_cast<SyRest*>(score.getPart(c.measure, c.part)->addSymbol(std::move(note))));
    }
    // A chord member takes the staccato of the note it is linked to.
    auto member = std::make_unique<SyNote>(&chordMember);
    member->detail().m_duration = 480.0;
    // Links to the staccato row, whose index in the table is 2. The id is read after the loop
    // because the note has to be in the score first.
    member->detail().m_linked_note = notes[2]->m_id;
    auto* linked = static_cast<SyRest*>(score.getPart(0, 0)->addSymbol(std::move(member)));

    score.refreshNotes();
    for (std::size_t i = 0; i < notes.size(); ++i)
        EXPECT_EQ(notes[i]->getPlayLength(), cases[i].expected) << cases[i].what;
    // 120 instead of 480, although no staccato is attached to the chord member itself.
    EXPECT_EQ(linked->getPlayLength(), 120);
}

// The layout takes each part-measure's end step, earliest start and braille
// length from the walk that refreshes its notes instead of walking it again:
// the walk must answer what the part-measure's own queries answer, for lyric
// parts, changed part-measures and repeated-length measures too.
TEST_F(ScoreTest, RefreshNotesHandsEveryPartMeasureItsStepsAndCells)
{
    FakeScoreView view;
    ScoreBuilder builder({kStaffPart, kLyricPart}, &view);
    // Measure 0 has a rest, two notes, a dot and a bar line in part 0; the steps set below decide
    // which of them count towards the end.
    builder.measure({{codes::QuarterRest, codes::note(0, 3), codes::note(1, 2), codes::Dot, codes::BarLine},
                        {codes::letter(0), codes::letter(1)}})
        .measure({{codes::note(2, 3), codes::BarLine}, {codes::note(0, 3)}})
        .measure({{codes::note(3, 3)}, {}});
    Score& score = builder.score();
    // Returns the symbol, so that a row can clear its translate mark in the same statement.
    auto steps = [&](int measure, int part, int index, double start, double duration) {
        Symbol* s = score.getPart(measure, part)->getSymbol(index);
        s->setStartStep(start);
        s->setDuration(duration);
        return s;
    };
    // Starts before the measure, which makes the earliest start -240 and not 0.
    steps(0, 0, 0, -240, 480);
    // 240 plus 240 whole steps ends at 480; the fraction of 0.7 is dropped.
    steps(0, 0, 1, 240, 240.7);              // counted as its whole steps
    // If it counted, this note would move the end to 2960.
    steps(0, 0, 2, 2000, 960)->m_translate = 0; // not translated: not counted
    steps(1, 0, 0, 0, 1440);
    steps(1, 1, 0, -480, 960);
    score.getPart(1, 1)->setFlags(ScPart::kChangedFlag);
    steps(2, 0, 0, 0, 480);
    // With the repeat-length flag the end is these 1920 steps and not the 480 at which its only
    // note stops.
    score.getPart(2, 0)->getEndMode().m_measure_steps = 1920;
    score.getPart(2, 0)->setFlags(ScPart::kRepeatLengthFlag);

    // The fixed width shows only in staff layout mode, and only measure 1 has one, hence the
    // condition in the callback.
    score.getMeasure(1).setFixedCellWidth(17);
    for (const bool staffLayout : {false, true}) {
        view.staffLayoutMode = staffLayout;
        int visits = 0;
        // The last measure is included. The callback runs once per part-measure, so three measures
        // of two parts give six visits.
        score.refreshNotes(0, score.getMeasureCount() - 1,
            [&](int measure, int part, const ScPart& partMeasure, const ScPart::Extent& extent) {
                ++visits;
                // Compares addresses: the callback must receive the score's own part-measure and
                // not a copy.
                EXPECT_EQ(&partMeasure, score.getPart(measure, part));
                // The extent comes from the refreshing walk, the other side from a separate query,
                // so a rule changed in just one of them fails here, with measure and part printed.
                EXPECT_EQ(extent.endStep, partMeasure.getEndStep()) << measure << "," << part;
                EXPECT_EQ(extent.minStartStep, partMeasure.getMinStartStep()) << measure << "," << part;
                EXPECT_EQ(extent.brailleLength, partMeasure.getBrailleTextLength()) << measure << "," << part;
                EXPECT_EQ(extent.cellWidth, partMeasure.getCellWidth()) << measure << "," << part;
                if (staffLayout && measure == 1) {
                    EXPECT_EQ(extent.cellWidth, 17);
                }
            });
        EXPECT_EQ(visits, 6);
    }

    // Direct calls with fixed numbers, because the comparison above would also pass if both sides
    // were wrong in the same way.
    ScPart::Extent first = score.getPart(0, 0)->refreshNotes(score, false);
    EXPECT_EQ(first.endStep, 480.0);
    EXPECT_EQ(first.minStartStep, -240.0);
    EXPECT_EQ(first.brailleLength, score.getPart(0, 0)->getBrailleTextLength());
    EXPECT_GT(first.brailleLength, 0);
    // Lyric parts and changed part-measures get no play lengths, but their extent must still be
    // right.
    EXPECT_EQ(score.getPart(1, 1)->refreshNotes(score, false).minStartStep, -480.0);
    const ScPart::Extent repeated = score.getPart(2, 0)->refreshNotes(score, false);
    EXPECT_EQ(repeated.endStep, 1920.0);
    EXPECT_EQ(repeated.minStartStep, 0.0);
}
