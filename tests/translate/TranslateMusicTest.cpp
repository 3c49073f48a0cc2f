// The rules of the translation of a part-measure on small measures: note
// values, pitches, chords, grace notes, what continues across the bar line,
// and the rollback of a measure that cannot be translated.

#include "TranslationFixture.h"

#include "model/files/CDWArchive.h"
#include "model/score/ScPartType.h"
#include "model/symbols/SyNote.h"
#include "platform/msgbox/DialogResult.h"
#include "support/ScoreSnapshot.h"
#include "support/TestFiles.h"
#include "translate/engine/TrNoteTable.h"
#include "translate/engine/TrPart.h"

// Octave marks: 4th octave dots 5, 5th octave dots 4-6.
TEST_F(TranslationTest, FourQuartersInFourFourTakeA480Each)
{
    begin({kStaffPart}, {kTime44});
    typeMeasure({"5 1456 156 1246 12456 |"});
    start();
    translate();
    EXPECT_EQ(notes(0), (std::vector<NoteResult>{N(0, 4, 0, 480), N(1, 4, 480, 480), N(2, 4, 960, 480),
                                                  N(3, 4, 1440, 480)}))
        << prompter->lastText();
    EXPECT_FALSE(partMeasure(0).isChanged());
    EXPECT_EQ(talker.last(), "talk0: translation okey");
    EXPECT_EQ(partMeasure(0).getEndMode().m_pitch, 3) << "the next measure starts after the F";
    EXPECT_EQ(partMeasure(0).getEndMode().m_octave, 4);
}

TEST_F(TranslationTest, ValueClassesAndTicks)
{
    struct Case {
        SymbolCode code;
        bool small;
        int dots;
        double ticks;
    };
    const Case cases[] = {
        {makeSymbolCode(eDNote, 0, 2), false, 0, 480}, {makeSymbolCode(eDNote, 0, 2), true, 0, 30},
        {makeSymbolCode(eDNote, 0, 4), false, 0, 1920}, {makeSymbolCode(eDNote, 0, 4), true, 0, 120},
        {makeSymbolCode(eDNote, 0, 1), false, 1, 1440}, {makeSymbolCode(eDNote, 0, 3), false, 2, 420},
        {makeSymbolCode(eDRest, 0, 0), false, 0, 1440},  // a whole rest fills the measure of 1440
        {makeSymbolCode(eDNote, 7, 2), false, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrPart::candidateTicks(c.code, c.small, c.dots, 1440), c.ticks) << std::hex << c.code;
    EXPECT_EQ(TrPart::valueClass(makeSymbolCode(eDNote, 3, 8)), 3);
    EXPECT_EQ(TrPart::valueClass(makeSymbolCode(eDNote, 7, 1)), -2);
    EXPECT_EQ(TrPart::valueClass(makeSymbolCode(eDNote, 2, 10)), -1);
}

TEST_F(TranslationTest, ANoteTableKeepsTheTenBestCandidatesAndDropsTheRest)
{
    TrNoteTable table;
    for (int i = 1; i <= 15; ++i) {
        TrCandidate candidate;
        candidate.value = i * 10.0;
        candidate.column = 2;
        table.addCandidate(candidate);
    }
    TrCandidate again;
    again.value = 150;
    table.addCandidate(again);
    ASSERT_EQ(table.count, TrNoteTable::kMaxCandidates);
    EXPECT_EQ(table.candidate(0).value, 150);
    EXPECT_EQ(table.candidate(9).value, 60);
}

// Pitches: a note lies within a fifth of the one before unless an octave mark says otherwise.
TEST_F(TranslationTest, PitchesFollowTheNearestStepUnlessAnOctaveMarkIsWritten)
{
    struct Case {
        const char* cells;
        NoteResult second;
    };
    const Case cases[] = {
        {"5 13456 2346 |", N(5, 3, 0, 0)},     // C then A: a third below
        {"5 13456 12356 |", N(4, 4, 0, 0)},    // C then G: a fifth above, same octave
        {"5 13456 46 2346 |", N(5, 5, 0, 0)},  // the octave mark wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        begin({kStaffPart}, {makeSymbolCode(eDTime, 0, 4)});  // 4/2: two whole notes
        typeMeasure({c.cells});
        start();
        translate();
        const std::vector<NoteResult> got = notes(0);
        ASSERT_EQ(got.size(), 2u) << prompter->lastText();
        EXPECT_EQ(got[1].pitch, c.second.pitch);
        EXPECT_EQ(got[1].octave, c.second.octave);
        trans.reset();
    }
}

TEST_F(TranslationTest, AnIntervalIsReadInThePartsChordDirection)
{
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        begin({kStaffPart}, {kTime44});
        score().getPartType(0)->m_chord_direction = direction;
        typeMeasure({"5 13456 346 |"});
        start();
        translate();
        const std::vector<NoteResult> got = notes(0);
        ASSERT_EQ(got.size(), 2u) << prompter->lastText();
        EXPECT_EQ(got[1], direction == 0 ? N(2, 4, 0, 1920) : N(5, 3, 0, 1920));
        const Symbol* interval = partMeasure(0).getSymbol(2);
        ASSERT_NE(interval->getLinkedNoteId(), nullptr);
        EXPECT_EQ(*interval->getLinkedNoteId(), partMeasure(0).getSymbol(1)->m_id);
        trans.reset();
    }
}

TEST_F(TranslationTest, AGraceNoteTakesItsTimeFromTheEndOfTheNoteBefore)
{
    begin({kStaffPart}, {kTime24});
    typeMeasure({"5 1456 26 15 1246 |"});  // C quarter, long appoggiatura D, E quarter
    start();
    translate();
    EXPECT_EQ(notes(0), (std::vector<NoteResult>{N(0, 4, 0, 480), N(1, 4, 360, 0), N(2, 4, 480, 480)}))
        << prompter->lastText();
}

TEST_F(TranslationTest, ATieAndASlurGiveTheirEndNoteTheStartNote)
{
    begin({kStaffPart}, {kTime44});
    typeMeasure({"5 13456 4 14 |"});
    typeMeasure({"1456 14 156 1246 12456 |"});
    start();
    translate();
    const Symbol* tiedFrom = partMeasure(0).getSymbol(1);
    const Symbol* tiedTo = partMeasure(1).getSymbol(0);
    ASSERT_NE(tiedTo->getNoteState(), nullptr);
    EXPECT_EQ(tiedTo->getNoteState()->m_tie_head, tiedFrom->m_id);
    EXPECT_EQ(partMeasure(0).getEndMode().countStartSymbols(eDTie), 1) << "the tie is open at the bar line";
    EXPECT_EQ(partMeasure(1).getEndMode().countStartSymbols(eDTie), 0);
    const Symbol* slurTo = partMeasure(1).getSymbol(2);
    ASSERT_EQ(slurTo->kind(), eDNote);
    EXPECT_EQ(slurTo->getNoteState()->m_slur_head, tiedTo->m_id);
}

TEST_F(TranslationTest, ATieToAnotherPitchIsReported)
{
    begin({kStaffPart}, {kTime44});
    typeMeasure({"5 1345 4 14 135 |"});  // C half tied to a D half
    start();
    prompter->answers = {platform::IDNO};
    translate();
    ASSERT_FALSE(editor.dialogsShown.empty());
    EXPECT_NE(editor.dialogsShown.front().find("1パート1小節目 タイが終わっていません"), std::string::npos)
        << editor.dialogsShown.front();
}

TEST_F(TranslationTest, ARefusedPartMeasureIsRestoredExactly)
{
    begin({kStaffPart}, {kTime44});
    typeMeasure({"5 1456 156 6 46 1246 |"});
    start();
    prompter->answers = {platform::IDNO};
    translate();
    ASSERT_TRUE(partMeasure(0).isChanged());

    TempFolder folder;
    auto saved = [&](const char* name) {
        CDWArchive out(nullptr);
        EXPECT_EQ(out.createDataFile(folder.file(name)), 1);
        EXPECT_TRUE(out.writeScore(score()));
        EXPECT_TRUE(out.flushAndClose());
        return readFileBytes(folder.file(name));
    };
    const std::string before = saved("before.tdo");
    const ScoreSnapshot snapshot(score());
    TrPart& trPart = trans->getTrPart();
    trPart.prepare(&score(), &partMeasure(0), TrPart::kNormalMode);
    EXPECT_EQ(partMeasure(0).getSymbolCount(), 0) << "the symbols are moved aside";
    EXPECT_FALSE(trPart.translate());
    EXPECT_EQ(saved("after.tdo"), before);
    EXPECT_EQ(ScoreSnapshot(score()).differenceFrom(snapshot), std::nullopt);
}

TEST_F(TranslationTest, APathologicalMeasureFinishes)
{
    // Many notes of every value class, dotted and not, in one voice.
    std::string cells = "5";
    const char* values[] = {"1456", "1345", "13456", "145", "1456 3", "145 3", "1345 3"};
    for (int i = 0; i < 60; ++i)
        cells += std::string(" ") + values[i % 7];
    cells += " |";
    begin({kStaffPart}, {kTime44});
    typeMeasure({cells});
    start();
    translate();
    // Whatever the user is asked, the translation comes back.
    SUCCEED();
}

TEST_F(TranslationTest, ANoteAfterAnEndLineNeedsASpace)
{
    begin({kStaffPart}, {kTime44});
    typeMeasure({"5 13456 126 13"});  // ends with the final bar line
    typeMeasure({"46 13456 |"});
    start();
    prompter->answers = {platform::IDNO};
    translate();
    ASSERT_FALSE(prompter->boxes.empty());
    EXPECT_EQ(prompter->boxes.front().request.text, "2th Measure 1th Part After Endline or DoubleBarLine, needs a space.\r\n"
                                    "Do you want to go ahead?");
    EXPECT_TRUE(partMeasure(1).isChanged());
}

TEST_F(TranslationTest, ACrescendoRunsAcrossTheBarToItsEnd)
{
    begin({kStaffPart}, {kTime44});
    typeMeasure({"345 14 5 13456 |"});  // crescendo from the C
    typeMeasure({"13456 345 25 |"});    // to the next C
    start();
    translate();
    ASSERT_FALSE(partMeasure(1).isChanged()) << prompter->lastText();
    EXPECT_EQ(partMeasure(0).getEndMode().countStartSymbols(eDCresStart), 1);
    EXPECT_EQ(partMeasure(1).getEndMode().countStartSymbols(eDCresStart), 0);
    const Symbol* from = partMeasure(0).getSymbol(2);
    const Symbol* to = partMeasure(1).getSymbol(0);
    ASSERT_EQ(from->kind(), eDNote);
    EXPECT_EQ(to->getNoteState()->m_cres_head, from->m_id);
}
