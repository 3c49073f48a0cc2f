// The play commands over a song of the test's own and a recording play control.

#include "app/Playback.h"

#include "model/lines/CaretMan.h"
#include "model/score/Score.h"
#include "model/symbols/SyNote.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScoreBuilder.h"
#include "support/SongStore.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class RecordingPlayer : public playback::PlayControl {
public:
    void attachStream(CStream* stream) override { attached = stream; }
    int seekPlay(std::int32_t tick) override
    {
        seeks.push_back(tick);
        return seekResult;
    }
    int stopPlay() override { return ++stops, 0; }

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
    EXPECT_EQ(builder.score().getMeasure(1).getStartOffset(), 480);
    EXPECT_EQ(builder.score().getConverter(), nullptr);
}

TEST_F(PlaybackTest, PlayFromTheCaretSeeksToItsMeasure)
{
    CaretMan caret;
    EXPECT_EQ(playback::playFromCaret(*document, caret, true, player), playback::PlayOutcome::Playing);
    EXPECT_EQ(player.seeks, std::vector<std::int32_t>{0});
}

TEST_F(PlaybackTest, AFailedConversionOrPlayIsReported)
{
    player.seekResult = -120;
    EXPECT_EQ(playback::playAll(*document, nullptr, player), playback::PlayOutcome::PlayFailed);

    ScoreBuilder empty({kStaffPart});
    document->score = &empty.score();
    player.seeks.clear();
    EXPECT_EQ(playback::playAll(*document, nullptr, player), playback::PlayOutcome::ConversionFailed);
    EXPECT_TRUE(player.seeks.empty());
    document->score = &builder.score();
}

TEST_F(PlaybackTest, StopAttachesTheSongAndStops)
{
    EXPECT_EQ(playback::stopPlay(*document, player), 0);
    EXPECT_EQ(player.attached, &document->stream);
    EXPECT_EQ(player.stops, 1);
}

} // namespace
