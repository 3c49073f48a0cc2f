// The note preview: a measure of our own in G major, typed in braille and
// translated, becomes a Standard MIDI File whose every byte is checked (the
// key's sharp, a natural that holds for the rest of the measure, a flat), at
// two tempi; the whole score runs on measure by measure; the refusals; and the
// file played through the loopback output on a clock that moves when told.

#include "midiedit/preview/NotePreview.h"

#include "midiedit/preview/MeObject.h"
#include "midiedit/preview/PreviewState.h"
#include "model/score/Score.h"
#include "platform/midiport/MidiFilePlayer.h"
#include "platform/midiport/MidiLoopback.h"
#include "platform/mmtimer/ManualClock.h"
#include "platform/notify/Notify.h"
#include "platform/strings/StringTable.h"
#include "translate/engine/Trans.h"

#include "support/FakeEditorView.h"
#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScoreBuilder.h"
#include "support/ScopedEnvironment.h"
#include "support/TestFiles.h"
#include "support/TypedMusicScore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kHeader{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0x60, 'M', 'T', 'r', 'k'};

Bytes fileOf(const Bytes& track)
{
    Bytes file = kHeader;
    const auto length = static_cast<std::uint32_t>(track.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(static_cast<std::uint8_t>(length >> shift));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

class NotePreviewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // G major, 4/4: F (sharp by the key), natural F, F (still natural),
        // flat B, all quarters; then F (sharp again) as a whole note.
        builder.header({makeSymbolCode(eDKey, 0, 0), makeSymbolCode(eDTime, 0, 8), codes::LineChange});
        builder.measure({TypedMusicScore::typedCells("5 12456 16 12456 12456 126 2456 |")});
        builder.measure({TypedMusicScore::typedCells("5 123456 |")});
        builder.measure({{codes::LineChange}});
        builder.layout();
        trans.setScore(&score());
        trans.getUndo().setContext(&score(), &editor.caret);
        trans.resetAll();
        trans.translateScore(&score());
        for (int m = 0; m < 2; ++m)
            ASSERT_FALSE(score().getPart(m, 0)->isChanged()) << "measure " << m << " is not translated";
    }

    Score& score() { return builder.score(); }
    const ScPart& measure(int m) { return *score().getPart(m, 0); }

    ShippedDictionary dictionary;
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
    FakeScoreView scoreView;
    FakeEditorView editor{scoreView};
    ScoreBuilder builder{{kStaffPart}, &scoreView};
    Trans trans;
};

TEST_F(NotePreviewTest, AMeasureBecomesItsFileByteForByte)
{
    NotePreview preview(&score());
    EXPECT_EQ(preview.getTempo(), 120);
    ASSERT_TRUE(preview.preparePart(measure(0)));
    // A quarter note is 96 ticks (0x60); each note-off is a note-on of velocity 0.
    const Bytes track{
        0x00, 0x90, 66, 0x50, 0x60, 0x90, 66, 0x00,  // F sharp by the key
        0x00, 0x90, 65, 0x50, 0x60, 0x90, 65, 0x00,  // natural F
        0x00, 0x90, 65, 0x50, 0x60, 0x90, 65, 0x00,  // F, natural as before in the measure
        0x00, 0x90, 70, 0x50, 0x60, 0x90, 70, 0x00,  // flat B
        0x60, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(preview.fileBytes(), fileOf(track));
    EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
}

TEST_F(NotePreviewTest, HalfTheTempoDoublesTheTicks)
{
    NotePreview preview(&score());
    preview.setTempo(60);
    preview.setTempo(0);  // not a tempo
    EXPECT_EQ(preview.getTempo(), 60);
    ASSERT_TRUE(preview.preparePart(measure(1)));
    // A whole note at 60 a minute: 768 ticks, written in two bytes.
    const Bytes track{0x00, 0x90, 66, 0x50, 0x86, 0x00, 0x90, 66, 0x00, 0x60, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(preview.fileBytes(), fileOf(track));
}

TEST_F(NotePreviewTest, TheWholeScoreGoesOnMeasureByMeasure)
{
    NotePreview preview(&score());
    ASSERT_TRUE(preview.prepareScore());
    std::vector<std::tuple<long, int, int>> events;
    for (const auto& e : preview.events())
        events.emplace_back(e->time(), e->key(), e->velocity());
    const std::vector<std::tuple<long, int, int>> expected{{0, 66, 0x50}, {96, 66, 0}, {96, 65, 0x50},
        {192, 65, 0}, {192, 65, 0x50}, {288, 65, 0}, {288, 70, 0x50}, {384, 70, 0}, {384, 66, 0x50},
        {768, 66, 0}};
    EXPECT_EQ(events, expected);
}

TEST_F(NotePreviewTest, RefusesAnUntranslatedMeasureAndTheLinesBeforeTheMusic)
{
    platform::StringTable::setLanguage(platform::UiLanguage::English);
    NotePreview preview(&score());
    ASSERT_GT(score().getHeader().getHeaderParts().size(), 0u);
    EXPECT_FALSE(preview.preparePart(*score().getHeader().getHeaderParts().front()));
    EXPECT_EQ(prompter->lastText(), "Cannot play header, top line. Move caret to score line.");
    score().getPart(1, 0)->markChanged();
    EXPECT_FALSE(preview.preparePart(measure(1)));
    EXPECT_EQ(prompter->lastText(), "Cannot play pre-translation part.");
    prompter->boxes.clear();
    EXPECT_FALSE(preview.prepareScore());
    EXPECT_EQ(prompter->lastText(), "Cannot play pre-translation part.");
    EXPECT_TRUE(preview.events().empty());
    platform::StringTable::setLanguage(platform::UiLanguage::Japanese);
    EXPECT_EQ(platform::StringTable::load(preview_state::kNotTranslated), "仮翻訳のパートは演奏できません");
    platform::StringTable::setLanguage(std::nullopt);
}

TEST(MeObjectTest, DeltaTimesAreWrittenInAtMostFourBytes)
{
    const std::vector<std::pair<std::uint32_t, Bytes>> cases{{0, {0x00}}, {0x7F, {0x7F}}, {0x80, {0x81, 0x00}},
        {0x3FFF, {0xFF, 0x7F}}, {0x4000, {0x81, 0x80, 0x00}}, {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
        {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}};
    for (const auto& [value, bytes] : cases) {
        Bytes written;
        MeObject::writeNumber(written, value);
        EXPECT_EQ(written, bytes) << value;
    }
}

// ---- playing ----

class NotePreviewPlayTest : public NotePreviewTest {
protected:
    void SetUp() override
    {
        NotePreviewTest::SetUp();
        // The file goes to the user's private run-time folder: the test's own.
        environment.set("XDG_RUNTIME_DIR", runtime.path().string());
        environment.set("XDG_DATA_HOME", runtime.path().string());
        platform::setManualNoticeDelivery(true);
        window = platform::registerNoticeWindow([this](const platform::Notice& notice) { notices.push_back(notice); });
    }
    void TearDown() override
    {
        platform::cancelNoticeWindow(window);
        platform::setManualNoticeDelivery(false);
    }

    // Note-ons of a velocity above 0 sent to the synthesizer: (ms after the start of play, key).
    std::vector<std::pair<std::uint32_t, int>> noteOns() const
    {
        std::vector<std::pair<std::uint32_t, int>> out;
        for (const auto& m : loopback.sent())
            if (!m.reset && m.device == -1 && m.bytes.size() == 3 && m.bytes[0] == 0x90 && m.bytes[2] != 0)
                out.emplace_back(m.timeMs - kStartMs, m.bytes[1]);
        return out;
    }
    static constexpr std::uint32_t kStartMs = 1000;

    TempFolder runtime;
    ScopedEnvironment environment;
    platform::MidiLoopback loopback;
    platform::ManualClock clock{kStartMs};
    platform::WindowHandle window = 0;
    std::vector<platform::Notice> notices;
};

TEST_F(NotePreviewPlayTest, TheFileIsWrittenAndPlayedToItsEnd)
{
    NotePreview preview(&score());
    ASSERT_TRUE(preview.playScore(window));
    std::ifstream written(NotePreview::filePath(), std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(written), {}), preview.fileBytes());
    EXPECT_TRUE(preview.isPlaying());

    // 120 quarters a minute: 500 ms a quarter; the whole note ends at 4000 ms
    // and the end of track follows a quarter later.
    clock.advance(4499);
    platform::deliverPendingNotices();
    EXPECT_TRUE(notices.empty());
    clock.advance(2);
    // The timer's first tick, 1 ms after the start, sends what falls at 0.
    const std::vector<std::pair<std::uint32_t, int>> expected{
        {1, 66}, {500, 65}, {1000, 65}, {1500, 70}, {2000, 66}};
    EXPECT_EQ(noteOns(), expected);
    platform::deliverPendingNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].message, platform::MidiFilePlayer::kPlayDone);
    EXPECT_EQ(notices[0].wParam, platform::MidiFilePlayer::kPlayedToEnd);
    EXPECT_FALSE(preview.isPlaying());
    EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
}

TEST_F(NotePreviewPlayTest, AFileThatCannotBeWrittenIsToldAndNothingPlays)
{
    platform::StringTable::setLanguage(platform::UiLanguage::English);
    // A folder where the file should be.
    std::filesystem::create_directories(NotePreview::filePath());
    NotePreview preview(&score());
    EXPECT_FALSE(preview.playPart(measure(0), window));
    EXPECT_EQ(prompter->lastText(), "The file cannot be written: " + NotePreview::filePath().string());
    EXPECT_FALSE(preview.isPlaying());
    clock.advance(1000);
    EXPECT_TRUE(noteOns().empty());
    platform::StringTable::setLanguage(std::nullopt);
}

TEST_F(NotePreviewPlayTest, ClosingStopsAndSilencesTheOutput)
{
    NotePreview preview(&score());
    ASSERT_TRUE(preview.playPart(measure(0), window));
    clock.advance(600);
    preview.close();
    clock.advance(2000);
    EXPECT_EQ(noteOns().size(), 2u);
    const auto sent = loopback.sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(sent.back().reset);
    platform::deliverPendingNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].wParam, platform::MidiFilePlayer::kStopped);
}

} // namespace
