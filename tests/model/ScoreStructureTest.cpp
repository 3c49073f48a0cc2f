/*
 * Checks edits that reshape a whole Score: parts set up from kinds or MIDI tracks, measures
 * shifted and removed, header lines merged, and the list of changed part-measures kept in step
 * with them. A test builds its own Score, directly or through ScoreBuilder, makes the edit, then
 * reads back part types, symbol ids, flags or offsets. Two fixture helpers turn plain kinds into
 * part definitions and read the channels back. Where a notice is expected, the RecordingPrompter
 * has to be installed before the call that raises it.
 */
#include "model/score/CurrentScore.h"
#include "model/dictionary/DiWord.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/Score.h"
#include "model/score/SharedUtilities.h"
#include "model/symbols/Symbol.h"

#include "platform/profile/Profile.h"

#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScoreBuilder.h"
#include "support/TempSettingsFolder.h"

#include <gtest/gtest.h>

namespace {

class ScoreStructureTest : public testing::Test {
protected:
    // Only the kind differs between the definitions, the other four fields being fixed, so
    // differences between the resulting parts come from kind and position.
    static std::vector<PartDefinition> parts(const std::vector<int>& kinds)
    {
        std::vector<PartDefinition> definitions;
        for (int kind : kinds)
            definitions.push_back(PartDefinition{kind, 0, 0, 1, 0});
        return definitions;
    }
    // Reads the channels in part order, so one vector comparison checks both the numbers and their
    // order.
    static std::vector<int> channels(const Score& score)
    {
        std::vector<int> result;
        for (const auto& type : score.getPartTypes())
            result.push_back(type->m_channel);
        return result;
    }

    // As a fixture member it exists before a test body creates symbols and outlives the builders
    // declared there.
    FixtureDictionary dictionary;
};

TEST_F(ScoreStructureTest, TheTenthPartSkipsChannelTenUnlessItIsAllowed)
{
    Score score;
    score.setupParts(0, {}, parts(std::vector<int>(12, 0)), 1);
    // The part at index 9 gets 11 instead of 10, and later parts stay one higher, so the twelfth
    // part ends on 13.
    EXPECT_EQ(channels(score), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13}));
    // Tracks start at 2 and have no gap: part 0 is on track 2 and part 11 on track 13, although
    // its channel is also shifted by the skip.
    for (int p = 0; p < 12; ++p)
        EXPECT_EQ(score.getPartType(p)->m_track, p + 2);
    EXPECT_EQ(CurrentScore::score(), &score);
    EXPECT_EQ(score.getLayout(1).getPartCount(), 12);

    // The permission is set before the parts are set up again, because setupParts is what hands
    // out the channels.
    score.setChannel10Allowed(1);
    score.setupParts(0, {}, parts(std::vector<int>(12, 0)), 0);
    EXPECT_EQ(channels(score), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(score.getLayout(0).getLayoutMode(), 0);
}

TEST_F(ScoreStructureTest, MidiChannelsNumberOnlyTheMusicParts)
{
    Score score;
    score.setupParts(0, {}, parts({0, 5, 0, 6, 0}), 1);
    // 7 and 8 are marker values on the two parts that are not music; they must come through
    // assignMidiChannels unchanged.
    score.getPartType(1)->m_channel = 7;
    score.getPartType(3)->m_channel = 8;
    // The result is the last channel given out. Music parts 0, 2 and 4 get 1, 2 and 3, so it is 3
    // here; eleven music parts get 1 to 9, 11 and 12, so it is 12 below.
    EXPECT_EQ(score.assignMidiChannels(), 3);
    EXPECT_EQ(channels(score), (std::vector<int>{1, 7, 2, 8, 3}));

    Score many;
    many.setupParts(0, {}, parts(std::vector<int>(11, 0)), 1);
    EXPECT_EQ(many.assignMidiChannels(), 12); // channel 10 is passed over
}

TEST_F(ScoreStructureTest, LyricPartsAttachToTheNearestEarlierMusicPart)
{
    Score score;
    score.setupParts(0, {}, parts({0, 5, 5, 2, 3, 5}), 1);
    struct Expect {
        int part;
        int attached;
        int line;
    } expected[] = {{1, 0, 1}, {2, 0, 2}, {5, 3, 1}};
    for (const Expect& e : expected) {
        EXPECT_EQ(score.getPartType(e.part)->m_attached_part, e.attached) << "part " << e.part;
        EXPECT_EQ(score.getPartType(e.part)->m_lyric_line, e.line) << "part " << e.part;
    }
    // -1 marks a part that is attached to no other.
    EXPECT_EQ(score.getPartType(0)->m_attached_part, -1);
    EXPECT_EQ(score.getPartType(3)->m_chord_direction, 1); // a right hand reads chords from the top
    EXPECT_EQ(score.getPartType(4)->m_chord_direction, 0);
    std::string label;
    formatPartLabel(label, kLyricPart, 0, 0, 3, 1, 1); // third of the parts of kinds 0, 2, 5, 6
    EXPECT_EQ(score.getPartType(2)->m_label, label);
    // The argument is the index of the music part; the lyric parts at 1 and 2 belong to part 0,
    // while the one at 5 does not count.
    EXPECT_EQ(score.countLyricParts(0), 2);
}

TEST_F(ScoreStructureTest, AnUnchangedPartKeepsItsSound)
{
    Score score;
    score.setupParts(0, {}, parts({0, 0}), 1);
    // Both parts get a value of their own, so a kept sound can be told from a reset one and from
    // the other part's.
    score.getPartType(0)->m_sound[ScPartType::Volume] = SoundSetting{600, 90};
    score.getPartType(1)->m_sound[ScPartType::Volume] = SoundSetting{600, 80};
    // The old types are copied first, because setupParts builds the score's part types anew and
    // takes the earlier sounds from this list.
    Score::PartTypeVector old;
    for (const auto& type : score.getPartTypes())
        old.push_back(copyPartType(*type));
    // Part 0 stays kind 0 and keeps its 90; part 1 goes from kind 0 to kind 6, so its 80 must not
    // survive.
    score.setupParts(2, old, parts({0, 6}), 1);
    EXPECT_EQ(score.getPartType(0)->m_sound[ScPartType::Volume].value, 90);
    EXPECT_NE(score.getPartType(1)->m_sound[ScPartType::Volume].value, 80); // another kind: reset
}

TEST_F(ScoreStructureTest, TracksOfMidiBecomeTheParts)
{
    Score score;
    Score::PartTypeVector prepared;
    // Index i holds slot i + 1, which is why prepared[1] is slot 2.
    for (int i = 0; i < 34; ++i)
        prepared.push_back(std::make_unique<ScPartType>());
    prepared[1]->m_kind = kPianoRightHand; // slot 2: a right hand without its left hand
    prepared[2]->m_kind = kPianoLeftHand; // slot 3: a left hand
    prepared[3]->m_kind = kPianoRightHand; // slot 4 and 5: a pair
    prepared[4]->m_kind = kPianoLeftHand;
    // Each of the 34 slots has two counts, high notes at 2 * (slot - 1) and low notes right after.
    // Slot 4 therefore uses entries 6 and 7.
    std::vector<int> counts(68, 0);
    counts[2] = 5, counts[3] = 1;    // slot 2, mostly high notes
    counts[6] = 2, counts[7] = 9;    // slot 4, mostly low notes
    counts[8] = 1, counts[9] = 0;    // slot 5
    // Slots 2, 4 and 5 have notes and become the three parts. Slot 3 has none, so its left hand is
    // dropped and the right hand in slot 2 has no partner left.
    score.initFromTracks(3, counts, prepared);
    // An assertion rather than an expectation, since the lines below index parts 0 to 2.
    ASSERT_EQ(score.getPartCount(), 3);
    // The track keeps the slot number, so it can differ from the part's position plus a constant
    // when slots are left out.
    EXPECT_EQ(score.getPartType(0)->m_track, 2);
    EXPECT_EQ(score.getPartType(0)->m_kind, kStaffPart); // unpaired right hand
    // The clef follows the larger count: 5 high against 1 low gives 0 here, and 2 high against 9
    // low gives 1 for the next part.
    EXPECT_EQ(score.getPartType(0)->m_clef, 0);
    EXPECT_EQ(score.getPartType(1)->m_kind, kPianoRightHand);
    EXPECT_EQ(score.getPartType(1)->m_clef, 1);
    EXPECT_EQ(score.getPartType(2)->m_kind, kPianoLeftHand);
    // Besides the parts, the score receives one header line and one measure.
    EXPECT_EQ(score.getHeaderCount(), 1);
    EXPECT_EQ(score.getMeasureCount(), 1);
}

TEST_F(ScoreStructureTest, ShiftingAPartBackDeletesMeasuresLeftEmpty)
{
    {
        // Part 1 is empty throughout, so a measure that part 0 leaves is empty in the whole score
        // and may be deleted.
        ScoreBuilder builder({kStaffPart, kStaffPart});
        for (int m = 0; m < 5; ++m)
            builder.measure({{codes::note(m, 3)}, {}});
        Score& score = builder.score();
        // Part 0 moves back by one from measure 3: note 3 replaces note 2 in measure 2, note 4
        // goes to measure 3, and measure 4 is left empty and removed.
        score.shiftPart(0, 3, -1);
        ASSERT_EQ(score.getMeasureCount(), 4);
        EXPECT_EQ(score.getSymbol(2, 0, 0)->code(), codes::note(3, 3));
        EXPECT_EQ(score.getSymbol(3, 0, 0)->code(), codes::note(4, 3));
        // The third id field is a number within the part-measure, not the index: this symbol is at
        // index 0 but has number 2.
        EXPECT_EQ(score.getSymbol(2, 0, 0)->m_id, (SymbolID{2, 0, 2})); // restamped where it went
        EXPECT_TRUE(score.isPartChanged(2, 0));
        // Measures before the target of the shift keep their contents.
        EXPECT_EQ(score.getPart(1, 0)->getSymbolCount(), 1);
    }
    {
        ScoreBuilder builder({kStaffPart, kStaffPart});
        for (int m = 0; m < 5; ++m)
            builder.measure({{codes::note(m, 3)}, {codes::note(m, 3)}});
        Score& score = builder.score();
        // Takes one measure out of part 0 at measure 2, so its notes 3 and 4 close up to measures
        // 2 and 3 while part 1 stays where it was.
        score.removePartMeasures(2, 0, 1);
        EXPECT_EQ(score.getMeasureCount(), 5); // the other part still holds measure 4
        EXPECT_EQ(score.getPart(4, 0)->getSymbolCount(), 0);
        EXPECT_EQ(score.getSymbol(3, 0, 0)->code(), codes::note(4, 3));
    }
}

TEST_F(ScoreStructureTest, ShiftingAPartOnAppendsOnlyTheMeasuresNeeded)
{
    ScoreBuilder builder({kStaffPart, kStaffPart});
    builder.measure({{codes::note(0, 3)}, {}}).measure({{codes::note(1, 3)}, {}}).measure({{}, {}});
    Score& score = builder.score();
    // Part 0 moves on by two from measure 1, so note 1 goes to measure 3. Measure 2 held nothing
    // that needs a place at measure 4, so three measures grow to four, not five.
    score.shiftPart(0, 1, 2);
    ASSERT_EQ(score.getMeasureCount(), 4); // one empty measure at the end was already there
    // The measure the note came from stays in the score, but is empty.
    EXPECT_EQ(score.getPart(1, 0)->getSymbolCount(), 0);
    EXPECT_EQ(score.getSymbol(3, 0, 0)->code(), codes::note(1, 3));
    EXPECT_EQ(score.getSymbol(0, 0, 0)->code(), codes::note(0, 3));
}

TEST_F(ScoreStructureTest, MergingHeaderLinesJoinsThemAndRenumbersTheRest)
{
    auto prompter = RecordingPrompter::install();
    ScoreBuilder builder;
    builder.header({codes::letter(0), codes::LineChange})
        .header({codes::letter(1), codes::PageChange})
        .header({codes::letter(2), codes::LineChange})
        .header({codes::letter(3), codes::LineChange});
    Score& score = builder.score();
    score.mergeHeaderLines(3);
    EXPECT_EQ(score.getHeaderCount(), 4);

    score.getPart(-1, 1)->getSymbols().back()->m_output_mask = 0xfffe;
    score.mergeHeaderLines(0);
    ASSERT_EQ(score.getHeaderCount(), 3);
    const ScPart& merged = *score.getPart(-1, 0);
    ASSERT_EQ(merged.getSymbolCount(), 3);
    EXPECT_EQ(merged.getSymbol(1)->code(), codes::letter(1));
    EXPECT_EQ(merged.getSymbol(2)->code(), codes::PageChange); // ends with the second line's change
    EXPECT_EQ(merged.getSymbol(1)->m_id, (SymbolID{0, 0x8000, 3}));
    // The non-output state spreads to the whole merged line, including letter 0, whose own line
    // was an output line before.
    for (const auto& symbol : merged.getSymbols())
        EXPECT_EQ(symbol->m_output_mask & 1, 0);
    EXPECT_EQ(prompter->lastText(), "削除後に統合される行は非出力行です。全体が非出力行に変わります。");

    EXPECT_EQ(score.getPart(-1, 1)->getId().m_part, 0x8001);
    EXPECT_EQ(score.getSymbol(-1, 1, 0)->m_id.m_part, 0x8001);
    EXPECT_EQ(score.getSymbol(-1, 2, 0)->code(), codes::letter(3));
    // Looking the symbol up by its own id must lead back to the same object, which fails if a
    // moved line keeps ids with its old index.
    EXPECT_EQ(score.findSymbol(score.getSymbol(-1, 2, 1)->m_id), score.getSymbol(-1, 2, 1));
}

TEST_F(ScoreStructureTest, NonOutputPageChangesAreRepairedWithANotice)
{
    auto prompter = RecordingPrompter::install();
    ScoreBuilder builder({kStaffPart, kStaffPart});
    builder.header({codes::letter(0), codes::PageChange}).measure({{codes::note(0, 3)}, {codes::BlockPageChange}});
    Score& score = builder.score();
    // The header's page change loses both low bits and the one in part 1 only the lowest, so the
    // repair is checked from a full and a partial loss. Both bits must be set afterwards in either
    // case.
    score.getSymbol(-1, 0, 1)->m_output_mask = 0xfffc;
    score.getSymbol(0, 1, 0)->m_output_mask = 0xfffe;
    score.repairNonOutputPageBreaks();
    EXPECT_EQ(score.getSymbol(-1, 0, 1)->m_output_mask & 3, 3);
    EXPECT_EQ(score.getSymbol(0, 1, 0)->m_output_mask & 3, 3);
    // Each repaired sign raises a box of its own; the assertion also guards the access to
    // boxes[1].
    ASSERT_EQ(prompter->boxes.size(), 2u);
    // The second box concerns part index 1 and measure index 0, which the text gives counted from
    // one, as 2 and 1. The search leaves their order in the sentence open.
    const std::string second = prompter->boxes[1].request.text;
    EXPECT_TRUE(second.find("2") != std::string::npos && second.find("1") != std::string::npos) << second;
}

TEST_F(ScoreStructureTest, TheEmbosserLayoutBecomesTheCurrentSettingAndIsStored)
{
    TempSettingsFolder settings;
    ScoreBuilder builder;
    ScBPrinterLayout layout(builder.score().getBPrinterLayout());
    layout.setLayout(5, 0, 30, 20);
    // Setting the layout on the score has two effects checked below: the current settings change
    // and the profile entries are written.
    builder.score().setBPrinterLayout(layout);
    EXPECT_EQ(currentBPrinterSettings().cells, 30);
    EXPECT_EQ(currentBPrinterSettings().lines, 20);
    // The first two arguments of setLayout are stored as one pair joined by a colon, and the cells
    // and lines as a second pair.
    EXPECT_EQ(platform::Profile::GetProfileString("Settings", "BPrinterLayout"), "5:0");
    EXPECT_EQ(platform::Profile::GetProfileString("Settings", "BPrinterColLine"), "30:20");
}

TEST_F(ScoreStructureTest, AClefChangeRebuildsThePartLabel)
{
    Score score;
    score.setupParts(0, {}, parts({0, 2, 3, 0}), 1);
    score.setPartClef(3, 1);
    std::string label;
    // The right hand at 1 counts and the left hand at 2 does not, so part 3 is number 3. The clef
    // argument is 1, as just set.
    formatPartLabel(label, kStaffPart, 1, 0, 3, 1, 0); // the third part that is not a left hand
    EXPECT_EQ(score.getPartType(3)->m_label, label);
    score.setPartClef(2, 0);
    formatPartLabel(label, kPianoLeftHand, 0, 0, 1, 1, 0); // the first piano pair
    EXPECT_EQ(score.getPartType(2)->m_label, label);
    EXPECT_EQ(score.getPartType(2)->m_clef, 0);
}

TEST_F(ScoreStructureTest, TheFirstMeasureLengthComesFromTheHeaderTimeSignature)
{
    // Declared before the builder, so the word outlives the sign that is made from its address.
    DiWord time;
    time.code = makeSymbolCode(eDTime, 0, 3);
    time.braille = "x";
    ScoreBuilder builder({kStaffPart, kLyricPart});
    builder.header({codes::LineChange}).measure({{codes::note(0, 2), codes::note(1, 2)}, {codes::note(2, 0)}});
    Score& score = builder.score();
    // Inserted at index 0, ahead of the line change; the returned pointer refers to the symbol now
    // held by the header line.
    Symbol& sign = *score.getPart(-1, 0)->insertSymbol(std::make_unique<Symbol>(std::int16_t(0), &time), 0);
    // The two notes cover steps 0 to 480 and 480 to 960, so the music in the measure is 960 steps
    // long.
    for (int i = 0; i < 2; ++i) {
        score.getSymbol(0, 0, i)->setStartStep(480.0 * i);
        score.getSymbol(0, 0, i)->setDuration(480.0);
    }
    score.getSymbol(0, 1, 0)->setDuration(1920.0); // a lyric part does not count
    score.updateFirstMeasureLength();
    EXPECT_EQ(score.getMeasure(0).getStartOffset(), sign.getMeasureGroupSteps());
    score.setPickupFlag(1);
    score.updateFirstMeasureLength();
    // With a pickup the length of the music is taken off: the group steps less 960. Had the lyric
    // part's 1920 counted, a larger amount would be taken off.
    EXPECT_EQ(score.getMeasure(0).getStartOffset(), sign.getMeasureGroupSteps() - 960);
    sign.m_translate = 0; // only translated signs count
    // 7 is a marker: with no translated time signature to work from, the update must leave the
    // stored offset alone.
    score.getMeasure(0).setStartOffset(7);
    score.updateFirstMeasureLength();
    EXPECT_EQ(score.getMeasure(0).getStartOffset(), 7);
}

TEST_F(ScoreStructureTest, ALyricSyllableFindsTheStepOfItsNote)
{
    FakeScoreView view;
    ScoreBuilder builder({kStaffPart}, &view);
    builder.measure({{codes::note(0, 2), codes::QuarterRest, codes::note(1, 2), codes::note(2, 2)}});
    Score& score = builder.score();
    ScPart& part = *score.getPart(0, 0);
    part.getEndMode().m_measure_steps = 1920;
    part.getEndMode().getAttrMode(0);
    // Symbols start at 0, 480, 960 and 1440 and have marks at 100, 200, 300 and 400, so a step and
    // its x position identify the same symbol.
    for (int i = 0; i < 4; ++i) {
        part.getSymbol(i)->setStartStep(480.0 * i);
        part.getSymbol(i)->setDuration(480.0);
        view.markX[part.getSymbol(i)] = 100 * (i + 1);
    }
    SymbolID id;
    int x = 0;
    // The second argument counts notes from zero. Note 0 is at step 0, the rest at 480 is passed
    // over, and note 1 is at step 960 with its mark at 300.
    EXPECT_EQ(part.getNoteStepFromLyric(1, 1, id, x), 960.0); // the second note: the rest is not counted
    EXPECT_EQ(id, part.getSymbol(2)->m_id);
    EXPECT_EQ(x, 300);
    // A negative index gives a place 480 steps ahead of the first note, and an x to the left of
    // its mark: 100 - 52 = 48.
    EXPECT_EQ(part.getNoteStepFromLyric(1, -1, id, x), -480.0); // before the first note
    EXPECT_EQ(x, 100 - 2 * 26);
    // Past the last note the answer is the measure length of 1920 steps set above.
    EXPECT_EQ(part.getNoteStepFromLyric(1, 5, id, x), 1920.0);
    EXPECT_EQ(part.getNoteStepFromLyric(0, 0, id, x), 0.0);
    // Without a mark for the third note there is no position to report, so the step is 0 and the
    // id is reset.
    view.markX.erase(part.getSymbol(3));
    EXPECT_EQ(part.getNoteStepFromLyric(1, 2, id, x), 0.0);
    EXPECT_EQ(id, SymbolID{});
    // A symbol without a duration ends the walk instead of holding it in place.
    part.getSymbol(1)->setDuration(0.0);
    // The same request gave 960 above. With the rest at zero length the walk stops there and
    // answers the measure length.
    EXPECT_EQ(part.getNoteStepFromLyric(1, 1, id, x), 1920.0);
}

} // namespace

// Translation finds the changed part-measures from this list, so it must hold
// exactly the score's changed ones whatever moved the mark.
TEST_F(ScoreStructureTest, TheChangedPartsAreTheScoresChangedPartMeasuresInPartOrder)
{
    ScoreBuilder builder({kStaffPart, kStaffPart});
    for (int m = 0; m < 4; ++m)
        builder.measure({{codes::note(m, 3)}, {codes::note(m, 3)}});
    Score& score = builder.score();
    // The pairs are part first and then measure, the reverse of the argument order of getPart and
    // setPartChanged.
    const auto places = [&score] {
        std::vector<std::pair<int, int>> result;
        for (const ScPart* part : score.getChangedParts())
            result.emplace_back(part->getPartIndex(), part->getMeasureIndex());
        return result;
    };
    // Clears the mark everywhere, so later entries can come only from the calls below.
    for (int m = 0; m < 4; ++m)
        for (int p = 0; p < 2; ++p)
            score.setPartChanged(m, p, false);
    EXPECT_TRUE(places().empty());

    // The mark is set in three ways, and in mixed order; the list must catch each and still be
    // sorted by part, then measure.
    score.getPart(3, 0)->markChanged();
    score.setPartChanged(1, 1, true);
    score.getPart(0, 1)->setFlags(ScPart::kChangedFlag);
    score.getPart(1, 0)->markChanged();
    using Places = std::vector<std::pair<int, int>>;
    EXPECT_EQ(places(), (Places{{0, 1}, {0, 3}, {1, 0}, {1, 1}}));

    // Copies kept elsewhere (undo steps, another score) are not this score's.
    const auto copy = score.getPart(3, 0)->copy();
    // This score has a changed part-measure at the same indices, which must not show up in the
    // first score's list.
    ScoreBuilder other({kStaffPart, kStaffPart});
    other.measure({{codes::note(0, 3)}, {}});
    other.score().getPart(0, 0)->markChanged();
    // The arguments are measure 0 and part 1, so the pair {1, 0} leaves the list.
    score.setPartChanged(0, 1, false);
    EXPECT_EQ(places(), (Places{{0, 1}, {0, 3}, {1, 1}}));

    // A changed copy put back in place is found; the one it replaced is gone.
    score.setPartChanged(1, 1, false);
    // Copied after the mark was cleared and then marked, so the entry can return only once the
    // copy is in the score.
    auto back = score.getPart(1, 1)->copy();
    back->markChanged();
    score.replacePart(std::move(back));
    EXPECT_EQ(places(), (Places{{0, 1}, {0, 3}, {1, 1}}));
    // Measure 2 is unchanged in both parts, so swapping in its copy must neither add nor drop an
    // entry.
    score.replaceMeasure(score.getMeasure(2).copy());
    EXPECT_EQ(places(), (Places{{0, 1}, {0, 3}, {1, 1}}));

    // Measures the score makes come in changed; part-measures moved away
    // leave, and a score restored from captured contents brings its own.
    const auto scanned = [&score] {
        // Builds the expected list by asking each part-measure in turn. Parts form the outer loop,
        // so the result has the order of getChangedParts and compares directly.
        Places result;
        for (int p = 0; p < score.getPartCount(); ++p)
            for (int m = 0; m < score.getMeasureCount(); ++m)
                if (score.isPartChanged(m, p))
                    result.emplace_back(p, m);
        return result;
    };
    // The new measure has index 4 and comes in changed in both parts, adding {0, 4} and {1, 4}.
    score.appendMeasureLikeLast();
    EXPECT_EQ(places(), (Places{{0, 1}, {0, 3}, {0, 4}, {1, 1}, {1, 4}}));
    EXPECT_EQ(places(), scanned());
    const Score::Contents contents = score.captureContents();
    // Part 0 closes up by one measure, so its marks move with the contents; the list is compared
    // with the scan rather than with fixed places.
    score.removePartMeasures(0, 0, 1);
    EXPECT_EQ(places(), scanned());
    // The contents were captured before the removal, so the marks return exactly as they stood
    // then.
    score.restoreContents(contents);
    EXPECT_EQ(places(), (Places{{0, 1}, {0, 3}, {0, 4}, {1, 1}, {1, 4}}));
}
