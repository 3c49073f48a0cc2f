// From braille to sound: a score typed cell by cell is translated by the
// engine, laid out with the converter bound (so the layout fills the song
// records), converted into the song and played by the song store's player
// through the loopback MIDI port on a clock that moves only when told.

#include "midiedit/convert/Convert.h"
#include "midiedit/convert/ConvertLayoutHooks.h"

#include "layout/LayoutRoomServices.h"
#include "layout/page/GlLayout.h"
#include "libs/dwmms/CMessage.h"
#include "libs/dwmms/CPlayMidi.h"
#include "libs/zetseq/ZetSeq32.h"
#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/Score.h"
#include "platform/midiport/MidiLoopback.h"
#include "platform/mmtimer/ManualClock.h"
#include "platform/notify/Notify.h"
#include "translate/engine/Trans.h"

#include "support/FakeEditorView.h"
#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScoreBuilder.h"
#include "support/SongStore.h"
#include "support/WindowGlView.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <tuple>
#include <string>

namespace {

// The score's braille view with the layout under test as its page layout
// once the score is translated.
class PlayDocument : public FakeScoreView {
public:
    const ViewLayout* getPageLayout() const override { return layout ? layout : FakeScoreView::getPageLayout(); }
    const GlLayout* layout = nullptr;
};

// The codes of braille cells typed as dot numbers ("|" a bar line).
ScoreBuilder::Codes typed(const std::string& cells)
{
    ScoreBuilder::Codes codes;
    std::istringstream in(cells);
    std::string token;
    while (in >> token) {
        DotsRecord dots{0, 0, 0, 0, 0, 0};
        for (char c : token)
            if (c >= '1' && c <= '6')
                dots[static_cast<std::size_t>(c - '1')] = 1;
        const DiWord* entry =
            SymbolDictionary::instance().noteEntryForDots(dots, true, token == "|" ? 1 : 0, false, 0);
        EXPECT_NE(entry, nullptr) << token;
        if (entry)
            codes.push_back(entry->code);
    }
    return codes;
}

class PlaySongTest : public testing::Test {
protected:
    void SetUp() override
    {
        store.emplace("PlaySongTest");
        ASSERT_TRUE(store->available());
        song.emplace();
        platform::setManualNoticeDelivery(true);
        ASSERT_EQ(sqx_InitAeStrm(), 0);
        ASSERT_EQ(sqx_InitTimer(1), 0);
        CMessage().InitMessage();
        // The play services run only where the test calls them.
        ASSERT_EQ(sqx_BeginPlayThread(nullptr), 0);
    }
    void TearDown() override
    {
        sqx_TermPlayThread();
        sqx_StopPlayIntvSrvc();
        sqx_StopPlay();
        sqx_InitAeStrm();
        CMessage().InitMessage();
        platform::deliverPendingNotices();
        platform::setManualNoticeDelivery(false);
        song.reset();
        store.reset();
    }

    // Translates the score, lays it out while the converter is bound, and
    // converts it as the play commands do.
    void translateAndConvert(Score& score)
    {
        Trans trans;
        trans.setScore(&score);
        trans.getUndo().setContext(&score, &editor.caret);
        trans.resetAll();
        trans.translateScore(&score);
        for (int m = 0; m < score.getMeasureCount(); ++m) {
            const ScPart& part = *score.getPart(m, 0);
            ASSERT_TRUE(part.getSymbolCount() == 0 || !part.isChanged()) << "measure " << m << " is not translated";
        }

        score.updateLineLayout(-2);
        song->score = &score;
        ConvertLayoutHooks hooks;
        auto hooksGuard = layout_services::converter().scopedInstall(hooks);
        score.updateFirstMeasureLength();
        Convert converter(true);
        converter.setDocument(*song);
        converter.layoutMeasureTicks();
        WindowGlView view(2000, 3000);  // staff notation shown: it fills the note records
        GlLayout layout(&view);
        document.layout = &layout;
        layout.relayout();
        ASSERT_EQ(converter.convertScore(-1), 1);
        EXPECT_EQ(converter.firstError(), 0);
        score.setConverter(nullptr);
        document.layout = nullptr;
    }

    // Moves the clock as the engine's play-service thread sees it: every
    // 100 ms the position, every 200 ms the timed events (the catch-up done,
    // play goes on; the end), every 300 ms the refill of the play list.
    void runServices(CPlayMidi& player, std::uint32_t ms)
    {
        for (std::uint32_t step = 1; step * 100 <= ms; ++step) {
            clock.advance(100);
            CPlayMidi::PlayService1(&player);
            if (step % 2 == 0)
                CPlayMidi::PlayService2(&player);
            if (step % 3 == 0)
                CPlayMidi::PlayService3(&player);
        }
    }

    // Note-ons sent to the first port: (ms after the first one, key, velocity).
    std::vector<std::tuple<std::uint32_t, int, int>> noteOns() const
    {
        std::vector<std::tuple<std::uint32_t, int, int>> out;
        std::optional<std::uint32_t> first;
        for (const auto& m : loopback.sent()) {
            if (m.reset || m.device != -1 || m.bytes.size() != 3 || (m.bytes[0] & 0xF0) != 0x90 || m.bytes[2] == 0)
                continue;
            if (!first)
                first = m.timeMs;
            out.emplace_back(m.timeMs - *first, m.bytes[1], m.bytes[2]);
        }
        return out;
    }

    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
    ShippedDictionary dictionary;
    PlayDocument document;
    FakeEditorView editor{document};
    std::optional<ScopedSongStore> store;
    std::optional<MemorySongDocument> song;
    platform::MidiLoopback loopback;
    platform::ManualClock clock{1000};
};

TEST_F(PlaySongTest, ATranslatedScorePlaysItsNotesInOrderAtTheirTimes)
{
    ScoreBuilder builder({kStaffPart}, &document);
    builder.header({makeSymbolCode(eDTime, 0, 8), codes::LineChange});
    // C D E F in quarters; C half, a quarter rest, G quarter; then the line's
    // end in the measure after the last bar line, where the song's end note goes.
    builder.measure({typed("5 1456 156 1246 12456 |")});
    builder.measure({typed("5 1345 1236 1256 |")});
    builder.measure({{codes::LineChange}});
    builder.layout();
    ASSERT_NO_FATAL_FAILURE(translateAndConvert(builder.score()));
    const Score& score = builder.score();
    ASSERT_EQ(score.getMeasure(2).getStartOffset() - score.getMeasure(0).getStartOffset(), 3840);

    // Play all: from the first measure's tick.
    CPlayMidi player(&song->stream);
    ASSERT_EQ(player.MidSeekPlay(score.getMeasure(0).getStartOffset()), 0);
    runServices(player, 5000);

    // 120 quarter notes a minute: 480 ticks take 500 ms.
    const std::vector<std::tuple<std::uint32_t, int, int>> expected{
        {0, 60, 100},    {500, 62, 100},  {1000, 64, 100}, {1500, 65, 100},
        {2000, 60, 100}, {3500, 67, 100}, {4000, 60, 1},  // the end note
    };
    EXPECT_EQ(noteOns(), expected);
    EXPECT_EQ(sqx_GetPlayMode(), PM_IDLE);  // the song ran out and play stopped
    EXPECT_TRUE(prompter->boxes.empty());
}

// A measure written as the measure-repeat sign alone sounds as the measure
// before it and takes as long.
TEST_F(PlaySongTest, ALoneMeasureRepeatPlaysTheMeasureBeforeIt)
{
    ScoreBuilder builder({kStaffPart}, &document);
    builder.header({makeSymbolCode(eDTime, 0, 8), codes::LineChange});
    builder.measure({typed("5 1456 156 1246 12456 |")});  // C D E F in quarters
    builder.measure({typed("2356 |")});                   // the same again
    builder.measure({typed("5 13456 |")});                // C whole
    builder.measure({{codes::LineChange}});
    builder.layout();
    ASSERT_NO_FATAL_FAILURE(translateAndConvert(builder.score()));
    const Score& score = builder.score();
    EXPECT_EQ(score.getMeasure(2).getStartOffset() - score.getMeasure(1).getStartOffset(), 1920);

    CPlayMidi player(&song->stream);
    ASSERT_EQ(player.MidSeekPlay(score.getMeasure(0).getStartOffset()), 0);
    runServices(player, 7000);

    const std::vector<std::tuple<std::uint32_t, int, int>> expected{
        {0, 60, 100},    {500, 62, 100},  {1000, 64, 100}, {1500, 65, 100},  // the written measure
        {2000, 60, 100}, {2500, 62, 100}, {3000, 64, 100}, {3500, 65, 100},  // its repeat
        {4000, 60, 100}, {6000, 60, 1},                                      // the whole C, the end note
    };
    EXPECT_EQ(noteOns(), expected);
    EXPECT_TRUE(prompter->boxes.empty());
}

} // namespace
