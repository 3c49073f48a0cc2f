// The play commands over a song of the test's own and a recording play control.

#include "app/output/Playback.h"

#include "libs/dwmms/CGlobal.h"
#include "libs/zetseq/ZetSeq32.h"
#include "model/lines/CaretMan.h"
#include "model/score/Score.h"
#include "model/symbols/SyNote.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScoreBuilder.h"
#include "support/SongStore.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace {

// Stands in for the real player: a test presets storeAvailable, outputState and seekResult before
// the call, then reads attached, seeks and stops to see what the playback functions asked for.
class RecordingPlayer : public playback::PlayControl {
public:
    void attachStream(CStream* stream) override { attached = stream; }
    int seekPlay(std::int32_t tick) override
    {
        seeks.push_back(tick);
        return seekResult;
    }
    // The comma operator counts the call and then yields 0, so a stop reports 0 however often it
    // is called.
    int stopPlay() override { return ++stops, 0; }
    bool songStoreAvailable() const override { return storeAvailable; }
    std::array<playback::PlayOutput, 2> outputs() const override { return outputState; }

    bool storeAvailable = true;
    std::array<playback::PlayOutput, 2> outputState{};
    CStream* attached = nullptr;
    std::vector<std::int32_t> seeks;
    int stops = 0;
    int seekResult = 0;
};

class PlaybackTest : public testing::Test {
protected:
    void SetUp() override
    {
        store.emplace("PlaybackTest");
        document = std::make_unique<MemorySongDocument>();
        builder.measure({{codes::note(0, 2)}}).measure({{codes::note(0, 2)}});
        // Each note is set by hand to last 480 ticks, so the start of the second measure is known
        // in advance: 0 + 480 = 480.
        for (const auto& m : builder.score().getMeasures()) {
            ScPart& p = *m->getPart(0);
            p.setFlags(0);
            auto& n = static_cast<SyNote&>(*p.getSymbol(0));
            n.m_note_pitch_octave.setPitch(0);
            n.m_note_pitch_octave.setOctave(4);
            n.setDuration(480);
            n.setPlayLength(480);
        }
        document->score = &builder.score();
    }
    void TearDown() override
    {
        // The document goes before the store, the reverse of SetUp, so its stream never outlives
        // the store it was made under.
        document.reset();
        store.reset();
    }

    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
    FixtureDictionary dictionary;
    ScoreBuilder builder{{kStaffPart}};
    std::optional<ScopedSongStore> store;
    std::unique_ptr<MemorySongDocument> document;
    RecordingPlayer player;
};

TEST_F(PlaybackTest, PlayAllConvertsAndPlaysFromTheFirstMeasure)
{
    EXPECT_EQ(playback::playAll(*document, nullptr, player), playback::PlayOutcome::Playing);
    EXPECT_EQ(document->clears, 1);
    EXPECT_EQ(player.attached, &document->stream);
    EXPECT_EQ(player.seeks, std::vector<std::int32_t>{0});
    // The offset shows that the conversion really ran over the measures, and the null converter
    // below that none stays attached to the score afterwards.
    EXPECT_EQ(builder.score().getMeasure(1).getStartOffset(), 480);
    EXPECT_EQ(builder.score().getConverter(), nullptr);
}

TEST_F(PlaybackTest, PlayFromTheCaretSeeksToItsMeasure)
{
    // A fresh caret stands for the first measure here, so the expected tick is 0, the same as for
    // playing all.
    CaretMan caret;
    EXPECT_EQ(playback::playFromCaret(*document, caret, true, player), playback::PlayOutcome::Playing);
    EXPECT_EQ(player.seeks, std::vector<std::int32_t>{0});
}

TEST_F(PlaybackTest, AFailedConversionOrPlayIsReported)
{
    player.seekResult = -120;
    EXPECT_EQ(playback::playAll(*document, nullptr, player), playback::PlayOutcome::PlayFailed);

    // A score with a part but no measures fails in the conversion. The player would still answer
    // -120, so getting ConversionFailed and no seek shows that the conversion comes first and ends
    // the attempt.
    ScoreBuilder empty({kStaffPart});
    document->score = &empty.score();
    player.seeks.clear();
    EXPECT_EQ(playback::playAll(*document, nullptr, player), playback::PlayOutcome::ConversionFailed);
    EXPECT_TRUE(player.seeks.empty());
    // The local score ends with this test, before TearDown drops the document, so the document is
    // pointed back at the fixture's score.
    document->score = &builder.score();
}

// A refused start says why: (error, outputs as they stand) -> outcome.
TEST_F(PlaybackTest, ARefusedStartIsToldByItsCause)
{
    using playback::PlayOutcome;
    // The first value is the device, the second whether it is open. The mapper device counts as
    // the synthesizer and device 0 as a MIDI port.
    constexpr playback::PlayOutput kPortClosed{0, false};
    constexpr playback::PlayOutput kPortOpen{0, true};
    constexpr playback::PlayOutput kSynthClosed{SQX_DEVICE_MAPPER, false};
    constexpr playback::PlayOutput kSynthOpen{SQX_DEVICE_MAPPER, true};
    constexpr playback::PlayOutput kNone{SQX_DEVICE_NONE, false};
    struct Case {
        int error;
        std::array<playback::PlayOutput, 2> outputs;
        PlayOutcome outcome;
    };
    // For a MIDI output error the closed output decides the outcome: with the synthesizer open and
    // the port closed, the port is named. A timer error is told by its code alone, and the
    // remaining error falls back to PlayFailed.
    const Case cases[] = {
        {SQX_ERR_MIDIOUT, {kPortClosed, kNone}, PlayOutcome::NoMidiPort},
        {SQX_ERR_MIDIOUT, {kSynthClosed, kNone}, PlayOutcome::NoSynthesizer},
        {SQX_ERR_MIDIOUT, {kSynthOpen, kPortClosed}, PlayOutcome::NoMidiPort},
        {SQX_ERR_MIDIOUT, {kPortOpen, kSynthClosed}, PlayOutcome::NoSynthesizer},
        {SQX_ERR_TIMER, {kSynthOpen, kNone}, PlayOutcome::NoTimer},
        {SQX_ERR_SYSEX_FULL, {kSynthOpen, kNone}, PlayOutcome::PlayFailed},
    };
    for (const Case& c : cases) {
        player.seekResult = c.error;
        player.outputState = c.outputs;
        EXPECT_EQ(playback::playAll(*document, nullptr, player), c.outcome) << c.error;
    }

    // Without the song store nothing is converted or played.
    player.storeAvailable = false;
    player.seeks.clear();
    // The cases above have already cleared the document, so the count is compared with its value
    // just before the refused starts, not with zero.
    const int clears = document->clears;
    EXPECT_EQ(playback::playAll(*document, nullptr, player), PlayOutcome::NoSongStore);
    CaretMan caret;
    EXPECT_EQ(playback::playFromCaret(*document, caret, false, player), PlayOutcome::NoSongStore);
    EXPECT_TRUE(player.seeks.empty());
    EXPECT_EQ(document->clears, clears);
}

TEST_F(PlaybackTest, StopAttachesTheSongAndStops)
{
    EXPECT_EQ(playback::stopPlay(*document, player), 0);
    EXPECT_EQ(player.attached, &document->stream);
    EXPECT_EQ(player.stops, 1);
}

TEST(PlaybackStoreTest, ATestsOwnStoreGivesTheProcessItsSongStoreBack)
{
    // The library joins the user's store when it loads; the song file tests
    // that run after the play tests in this process read songs into it.
    ASSERT_TRUE(mms.IsAvailable());
    {
        // The inner scope ends the test's own store before the checks that follow. This is a plain
        // TEST because the fixture would hold a store of its own open meanwhile.
        ScopedSongStore store("PlaybackStoreTest");
        ASSERT_TRUE(store.available());
    }
    ASSERT_TRUE(mms.IsAvailable());
    // Taking and giving back a page shows that the store can be used again, which the availability
    // flag alone would not.
    long page = 0;
    EXPECT_EQ(mms.MmsNewPage(&page), 0);
    EXPECT_EQ(mms.MmsDisposPage(page), 0);
}

// ---- the part sound dialogs' values ----

TEST(PartSoundValues, ThePartToneDialogShowsWhatThePartWouldPlay)
{
    ScPartType type;
    // A program with no bank switch still shows the tone group, bank split.
    type.m_sound[ScPartType::Program] = {-1, 5};
    // The bank is one number split in base 128: 130 = 1 * 128 + 2, shown as MSB 1 and LSB 2.
    type.m_sound[ScPartType::Bank] = {-1, 130};
    // A volume other than the default shows as set.
    type.m_sound[ScPartType::Volume] = {-1, 80};
    // The dialog holds a list position, not semitones: a range of 12 is shown as position 2. The
    // part index 2 passed below is likewise shown as part number 3.
    type.m_sound[ScPartType::PitchBendRange] = {40, 12};
    const PartToneChoice shown = playback::loadPartTone(type, 2);
    EXPECT_EQ(shown.partNumber, 3);
    EXPECT_TRUE(shown.toneSet);
    EXPECT_EQ(shown.bankMsb, 1);
    EXPECT_EQ(shown.bankLsb, 2);
    EXPECT_EQ(shown.programIndex, 5);
    EXPECT_TRUE(shown.volumeSet);
    EXPECT_EQ(shown.volume, 80);
    EXPECT_FALSE(shown.reverbSet);
    EXPECT_EQ(shown.reverb, 40);
    EXPECT_EQ(shown.expression, 127);
    EXPECT_EQ(shown.pitchBendRange, 2);

    // With nothing set, the volume still shows its default of 100 but is not marked as set, unlike
    // the 80 above.
    ScPartType plain;
    const PartToneChoice unset = playback::loadPartTone(plain, 0);
    EXPECT_FALSE(unset.toneSet);
    EXPECT_FALSE(unset.volumeSet);
    EXPECT_EQ(unset.volume, 100);
    EXPECT_EQ(unset.pitchBendRange, 0);
}

TEST(PartSoundValues, PitchBendChoicesBecomeSemitones)
{
    // Only positions 1 and 2 switch the range on, giving 2 and 12 semitones. Position 0 and those
    // outside the list, such as 3 and -1, give off and 0.
    const struct {
        int position;
        bool on;
        int semitones;
    } cases[] = {{0, false, 0}, {1, true, 2}, {2, true, 12}, {3, false, 0}, {-1, false, 0}};
    for (const auto& c : cases) {
        PartToneChoice choice;
        choice.pitchBendRange = c.position;
        const SoundSettingsInput in = playback::soundSettingsOf(choice);
        EXPECT_EQ(in.pitchBendRangeOn, c.on) << c.position;
        EXPECT_EQ(in.pitchBendRange, c.semitones) << c.position;
    }
}

} // namespace
