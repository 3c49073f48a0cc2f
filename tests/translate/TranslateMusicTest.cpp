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
#include "translate/edit/EditScore.h"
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

// A 16th followed by eighth signs may be the braille grouping of 16ths or a
// 16th before plain eighths: the measure's length decides.
TEST_F(TranslationTest, EighthSignsAfterASixteenthAreGroupedOnlyWhenTheMeasureSaysSo)
{
    struct Case {
        const char* name;
        const char* cells;
        std::vector<NoteResult> notes;
    };
    const Case cases[] = {
        {"a beat of 16ths written as a 16th and three eighth signs", "5 13456 15 124 1245 1256 246 2456 |",
         {N(0, 4, 0, 120), N(1, 4, 120, 120), N(2, 4, 240, 120), N(3, 4, 360, 120), N(4, 4, 480, 480),
          N(5, 4, 960, 480), N(6, 4, 1440, 480)}},
        {"two 16ths before tied eighths", "5 13456 1356 124 4 14 124 1245 1256 246 |",
         {N(0, 4, 0, 120), N(1, 4, 120, 120), N(2, 4, 240, 240), N(2, 4, 480, 240), N(3, 4, 720, 240),
          N(4, 4, 960, 480), N(5, 4, 1440, 480)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter->boxes.clear();
        begin({kStaffPart}, {kTime44});
        typeMeasure({c.cells});
        start();
        translate();
        EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
        EXPECT_EQ(notes(0), c.notes);
    }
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

// The third octave's mark before the fifth's interval sign has the cells of a
// 128th stem; in music it is the interval past the octave.
TEST_F(TranslationTest, AnOctaveMarkBeforeAFifthMakesItATwelfth)
{
    begin({kStaffPart}, {kTime44});
    typeMeasure({"45 1345 456 35 1246 12456 |"});  // C2 and G3 half, E2 and F2 quarters
    start();
    translate();
    ASSERT_TRUE(prompter->boxes.empty()) << prompter->lastText();
    const std::vector<NoteResult> got = notes(0);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[1].pitch, 4);
    EXPECT_EQ(got[1].octave, 3);
    EXPECT_EQ(got[2].octave, 2);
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

// A hairpin may start and end on one note; a note that ends an open hairpin
// and starts one of the other kind closes the open one first.
TEST_F(TranslationTest, AHairpinOnOneNoteEndsOnItsOwnStart)
{
    begin({kStaffPart}, {kTime44});
    typeMeasure({"345 14 5 1456 345 25 345 36 5 156 345 256 345 14 5 1246 345 36 5 12456 345 25 |"});
    typeMeasure({"5 13456 345 256 |"});
    start();
    translate();
    ASSERT_TRUE(prompter->boxes.empty()) << prompter->lastText();
    std::vector<const Symbol*> notes;
    for (int m = 0; m < 2; ++m)
        for (const auto& s : partMeasure(m).getSymbols())
            if (s->kind() == eDNote)
                notes.push_back(s.get());
    ASSERT_EQ(notes.size(), 5U);
    const int heads[] = {0, 1, 2, 3};  // the note each hairpin ending on notes 0, 1, 3, 4 started on
    const int enders[] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(notes[enders[i]]->getNoteState()->m_cres_head, notes[heads[i]]->m_id) << "note " << enders[i];
    EXPECT_EQ(partMeasure(1).getEndMode().countStartSymbols(eDCresStart), 0);
}

// The voices of a measure are written one after another: an end sign in the
// second voice ends the hairpin open before its note, not one that the first
// voice opened later in the measure.
TEST_F(TranslationTest, AHairpinEndInALaterVoicePairsWithTheHairpinOpenBeforeIt)
{
    begin({kStaffPart}, {kTime44});
    typeMeasure({"345 14 5 13456 |"});  // crescendo from the C
    // Quarters C D, a diminuendo from the E, F; in accord: G half ending the
    // crescendo, a half rest.
    typeMeasure({"5 1456 156 345 36 5 1246 12456 126 345 5 1235 345 25 3 136 |"});
    typeMeasure({"5 13456 345 256 |"});  // the diminuendo ends on the C
    start();
    translate();
    ASSERT_TRUE(prompter->boxes.empty()) << (prompter->boxes.empty() ? "" : prompter->boxes.front().request.text);
    const auto noteAt = [&](int measure, int step) -> const Symbol* {
        for (const auto& s : partMeasure(measure).getSymbols())
            if (s->kind() == eDNote && s->getPitch() == step)
                return s.get();
        return nullptr;
    };
    const Symbol* c0 = noteAt(0, 0);
    const Symbol* e1 = noteAt(1, 2);
    const Symbol* g1 = noteAt(1, 4);
    const Symbol* c2 = noteAt(2, 0);
    ASSERT_TRUE(c0 && e1 && g1 && c2);
    EXPECT_EQ(g1->getNoteState()->m_cres_head, c0->m_id);
    EXPECT_EQ(c2->getNoteState()->m_cres_head, e1->m_id);
}

namespace {

// Braille cells of one octave mark and of a whole note by step (0 C to 6 B).
std::string octaveMarkCells(int octave)
{
    static const char* const marks[] = {"", "4", "45", "456", "5", "46", "56", "6"};
    return marks[octave];
}
std::string wholeNoteCells(int step)
{
    static const char* const cells[] = {"13456", "1356", "12346", "123456", "12356", "2346", "23456"};
    return cells[step];
}

std::vector<const Symbol*> notesOf(const ScPart& part)
{
    std::vector<const Symbol*> found;
    for (const auto& s : part.getSymbols())
        if (s->kind() == eDNote)
            found.push_back(s.get());
    return found;
}

} // namespace

// The first note of a measure lies within a fifth of the last note before the
// bar line unless it has an octave mark: braille leaves the mark out for
// seconds and thirds across the bar as within a measure.
TEST_F(TranslationTest, AnUnmarkedNoteAfterTheBarLineCountsFromTheNoteBeforeIt)
{
    struct Case {
        int fromOctave, fromStep;  // the whole note of the first measure, marked
        std::string second;        // the second measure
        int step, octave;          // what its note reads as
    };
    const Case cases[] = {
        {5, 0, "23456 |", 6, 4},      // C5 | B: a second down, B4
        {4, 0, "2346 |", 5, 3},       // C4 | A: a third down, A3
        {4, 6, "13456 |", 0, 5},      // B4 | C: a second up, C5
        {4, 5, "13456 |", 0, 5},      // A4 | C: a third up, C5
        {4, 6, "1356 |", 1, 5},       // B4 | D: a third up, D5
        {4, 4, "13456 |", 0, 4},      // G4 | C: the fifth down, not the fourth up
        {4, 2, "23456 |", 6, 4},      // E4 | B: the fifth up
        {4, 3, "23456 |", 6, 4},      // F4 | B: the fourth up
        {4, 6, "123456 |", 3, 4},     // B4 | F: the fourth down
        {4, 0, "46 23456 |", 6, 5},   // C4 | B5 with its mark
        {4, 6, "5 13456 |", 0, 4},    // B4 | C4 with its mark
    };
    for (const Case& c : cases) {
        const std::string first = octaveMarkCells(c.fromOctave) + " " + wholeNoteCells(c.fromStep) + " |";
        SCOPED_TRACE(first + " " + c.second);
        begin({kStaffPart}, {kTime44});
        typeMeasure({first});
        typeMeasure({c.second});
        start();
        translate();
        const std::vector<NoteResult> got = notes(1);
        ASSERT_EQ(got.size(), 1u) << prompter->lastText();
        EXPECT_EQ(got[0], N(c.step, c.octave, 0, 1920));
        trans.reset();
    }
}

// After a chord the next measure counts from the chord's written note, in
// either chord direction, not from its last interval.
TEST_F(TranslationTest, AfterAChordTheNextMeasureCountsFromTheWrittenNote)
{
    struct Case {
        int direction;
        std::string chord;
        NoteResult next;
    };
    const Case cases[] = {
        // C4 with the fifth G4 above; then A: a third below the C, A3.
        {0, "5 13456 35 |", N(5, 3, 0, 1920)},
        // C5 with the fifth F4 below; then A: a third below the C, A4.
        {1, "46 13456 35 |", N(5, 4, 0, 1920)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chord);
        begin({kStaffPart}, {kTime44});
        score().getPartType(0)->m_chord_direction = c.direction;
        typeMeasure({c.chord});
        typeMeasure({"2346 |"});
        start();
        translate();
        ASSERT_EQ(notes(0).size(), 2u) << prompter->lastText();
        EXPECT_EQ(notes(1), std::vector<NoteResult>{c.next});
        trans.reset();
    }
}

// The doubled tie after the first note ties every note to the next up to the
// note with the single tie, across the bar line; the run then ends.
TEST_F(TranslationTest, ADoubledTieTiesEachNoteOnUpToTheLastTie)
{
    begin({kStaffPart}, {kTime44});
    typeMeasure({"5 1345 4 14 4 14 1345 |"});  // C half, doubled tie; C half
    typeMeasure({"1345 4 14 1345 |"});         // C half, the last tie; C half
    typeMeasure({"13456 |"});                  // C whole, not tied
    start();
    translate();
    EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
    EXPECT_EQ(notes(0), (std::vector<NoteResult>{N(0, 4, 0, 960), N(0, 4, 960, 960)}));
    EXPECT_EQ(notes(1), (std::vector<NoteResult>{N(0, 4, 0, 960), N(0, 4, 960, 960)}));
    std::vector<const Symbol*> tied = notesOf(partMeasure(0));
    for (const Symbol* s : notesOf(partMeasure(1)))
        tied.push_back(s);
    ASSERT_EQ(tied.size(), 4u);
    EXPECT_FALSE(tied[0]->getNoteState()->m_tie_head.isSet());
    for (std::size_t i = 1; i < tied.size(); ++i)
        EXPECT_EQ(tied[i]->getNoteState()->m_tie_head, tied[i - 1]->m_id) << "note " << i;
    const std::vector<const Symbol*> after = notesOf(partMeasure(2));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_FALSE(after[0]->getNoteState()->m_tie_head.isSet());
    EXPECT_EQ(partMeasure(2).getEndMode().countStartSymbols(eDTie), 0);
}

// A quintuplet whose notes run out at a weighted count of 3 (a quarter and an
// eighth) is no tuplet: the measure has no combination at all.
TEST_F(TranslationTest, AMixedTupletShortOfItsCountGivesNoCombination)
{
    begin({kStaffPart}, {kTime24});
    typeMeasure({"456 26 3 5 1456 15 |"});
    start();
    editor.yesNoAnswer = platform::IDNO;
    translate();
    ASSERT_EQ(editor.dialogsShown.size(), 1u);
    EXPECT_EQ(editor.dialogsShown.front(), "part 1 measure 1 step error\nDo you want to go ahead?");
    EXPECT_TRUE(partMeasure(0).isChanged());
}

// The doubled chord tie ties both notes of each chord to the next chord up to
// the chord with the single chord tie.
TEST_F(TranslationTest, ADoubledChordTieTiesEveryNoteOfEachChord)
{
    begin({kStaffPart}, {kTime44});
    typeMeasure({"5 1345 346 46 14 46 14 1345 346 |"});  // C and E halves, the doubled chord tie; again
    typeMeasure({"1345 346 46 14 1345 346 |"});          // the last chord tie; C and E once more
    start();
    translate();
    EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
    EXPECT_EQ(notes(0), (std::vector<NoteResult>{N(0, 4, 0, 960), N(2, 4, 0, 960), N(0, 4, 960, 960),
                                                  N(2, 4, 960, 960)}));
    std::vector<const Symbol*> tied = notesOf(partMeasure(0));
    for (const Symbol* s : notesOf(partMeasure(1)))
        tied.push_back(s);
    ASSERT_EQ(tied.size(), 8u);
    for (std::size_t i = 2; i < tied.size(); ++i)
        EXPECT_EQ(tied[i]->getNoteState()->m_tie_head, tied[i - 2]->m_id) << "note " << i;
    EXPECT_EQ(partMeasure(1).getEndMode().countStartSymbols(eDTie), 0);
}

// A period right after a number in a header text is a letter, not the lower
// digit of a time signature: the letter sign goes before it.
TEST_F(TranslationTest, APeriodAfterANumberInAHeaderTextTranslates)
{
    for (const char* text : {"from IMSLP #270905.", "1.", "Op. 25, No. 5.", "in 3. verse"}) {
        SCOPED_TRACE(text);
        begin({kStaffPart}, {kTime44});
        EditScore::instance().addHeaderText(EditScore::kTitleLine, text, -1, false, false);
        const ScPart& line = *score().getHeader().getHeaderParts().back();
        const auto& symbols = line.getSymbols();
        for (std::size_t i = 1; i < symbols.size(); ++i)
            if (symbols[i]->code() == makeSymbolCode(eDLetter, 2, 1)) {
                EXPECT_NE(symbols[i - 1]->kind(), eDNumber);
            }
        typeMeasure({"5 13456 |"});
        start();
        translate();
        EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
        EXPECT_FALSE(line.isChanged());
        trans.reset();
    }
}
