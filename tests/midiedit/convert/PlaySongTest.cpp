// From braille to sound: a score typed cell by cell is translated by the
// engine, laid out with the converter bound (so the layout fills the song
// records), converted into the song and played by the song store's player
// through the loopback MIDI port on a clock that moves only when told; and
// written as a Standard MIDI File that the song store and an independent
// reader (Debian's python3-mido) read back note for note.

#include "midiedit/convert/Convert.h"
#include "midiedit/convert/ConvertLayoutHooks.h"

#include "layout/LayoutRoomServices.h"
#include "layout/page/GlLayout.h"
#include "libs/dwmms/CMessage.h"
#include "libs/dwmms/CPlayMidi.h"
#include "libs/dwmms/CSong.h"
#include "libs/dwmms/CSongLd.h"
#include "libs/dwmms/CSongSv.h"
#include "libs/zetseq/ZetSeq32.h"
#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/Score.h"
#include "platform/midiport/MidiLoopback.h"
#include "platform/mmtimer/ManualClock.h"
#include "platform/notify/Notify.h"
#include "platform/process/ProcessRunner.h"
#include "translate/engine/Trans.h"

#include "support/BrailleMusicPieces.h"

#include "support/FakeEditorView.h"
#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScoreBuilder.h"
#include "support/SongStore.h"
#include "support/TestFiles.h"
#include "support/WindowGlView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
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

// Played again after a minute of idling, with the timer held up for two
// seconds as play begins (the pages of the program and the synthesizer read
// back in): the first measure's notes keep their times after the first one,
// and the first sounds when the hold-up ends, not before the play command.
TEST_F(PlaySongTest, AfterIdlingTheFirstNotesKeepTime)
{
    ScoreBuilder builder({kStaffPart}, &document);
    builder.header({makeSymbolCode(eDTime, 0, 8), codes::LineChange});
    builder.measure({typed("5 1456 156 1246 12456 |")});  // C D E F in quarters
    builder.measure({typed("5 1345 1236 1256 |")});
    builder.measure({{codes::LineChange}});
    builder.layout();
    ASSERT_NO_FATAL_FAILURE(translateAndConvert(builder.score()));
    CPlayMidi player(&song->stream);
    const std::int32_t first = builder.score().getMeasure(0).getStartOffset();
    ASSERT_EQ(player.MidSeekPlay(first), 0);
    runServices(player, 5000);
    ASSERT_EQ(sqx_GetPlayMode(), PM_IDLE);

    runServices(player, 60000);
    loopback.clearSent();
    const std::uint32_t command = clock.nowMs();
    ASSERT_EQ(player.MidSeekPlay(first), 0);
    // The catch-up of the song's set-up is played and the song goes on.
    runServices(player, 400);
    ASSERT_EQ(sqx_GetPlayMode(), PM_PLAY_CLOCK);
    clock.holdUp(2000);
    runServices(player, 5000);
    const auto notes = noteOns();
    ASSERT_GE(notes.size(), 4u);
    const std::vector<std::tuple<std::uint32_t, int, int>> firstMeasure{
        {0, 60, 100}, {500, 62, 100}, {1000, 64, 100}, {1500, 65, 100}};
    EXPECT_EQ(std::vector(notes.begin(), notes.begin() + 4), firstMeasure);
    std::uint32_t firstSound = 0;
    for (const auto& m : loopback.sent())
        if (!m.reset && m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] != 0) {
            firstSound = m.timeMs - command;
            break;
        }
    EXPECT_EQ(firstSound, 2401u);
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

// ---- the score as a Standard MIDI File ----

// A sounding note: its track, channel, key, start tick and length in ticks.
struct SongNote {
    int track = 0;
    int channel = 0;
    int key = 0;
    long start = 0;
    long length = 0;
    friend auto operator<=>(const SongNote&, const SongNote&) = default;
};

std::ostream& operator<<(std::ostream& out, const SongNote& n)
{
    return out << "track " << n.track << " channel " << n.channel << " key " << n.key << " at " << n.start << "+"
               << n.length;
}

// The independent reader: Debian's mido lists every note message and SysEx of
// the file with its track and absolute time; it refuses a file that breaks the format.
constexpr const char* kMidoLister = R"(import sys, mido
f = mido.MidiFile(sys.argv[1])
with open(sys.argv[2], 'w') as out:
    out.write('division %d\n' % f.ticks_per_beat)
    for i, track in enumerate(f.tracks):
        t = 0
        for m in track:
            t += m.time
            if m.type in ('note_on', 'note_off'):
                out.write('%d %d %s %d %d %d\n' % (i, t, m.type, m.channel, m.note, m.velocity))
            elif m.type == 'sysex':
                out.write('%d %d sysex %s\n' % (i, t, ' '.join('%02X' % b for b in m.data)))
)";

class SongFileTest : public PlaySongTest {
protected:
    // Types a piece of tests/data/braille-music.txt, translates and converts it.
    void convertPiece(const std::string& name)
    {
        BrailleMusicPiece piece;
        bool found = false;
        std::string keyword;
        std::string rest;
        for (const std::string& line : brailleMusicLines()) {
            if (!splitPieceLine(line, keyword, rest))
                continue;
            if (keyword == "fixture") {
                if (found)
                    break;
                found = rest == name;
                continue;
            }
            if (found && !readPieceLine(piece, keyword, rest) && keyword == "expect")
                expectLines.push_back(rest);
        }
        ASSERT_TRUE(found) << name;
        builder.emplace(piece.partKinds, &document);
        ScoreBuilder::Codes header = piece.header;
        header.push_back(codes::LineChange);
        builder->header(header);
        for (const std::vector<std::string>& measure : piece.measures) {
            std::vector<ScoreBuilder::Codes> parts;
            for (const std::string& cells : measure)
                parts.push_back(typed(cells));
            builder->measure(parts);
        }
        builder->measure(std::vector<ScoreBuilder::Codes>(piece.partKinds.size(), {codes::LineChange}));
        builder->layout();
        ASSERT_NO_FATAL_FAILURE(translateAndConvert(builder->score()));
    }

    // The notes the piece's "expect" lines give, as they sound: C4 is key 60,
    // the letters in `sharps` are raised by the key signature; part p is
    // track p + 1 (the first holds the song's own records) on channel p; ticks
    // from the first measure's start.
    std::set<SongNote> expectedNotes(long measureTicks, const std::string& sharps = "")
    {
        std::set<SongNote> notes;
        const long first = builder->score().getMeasure(0).getStartOffset();
        for (const std::string& line : expectLines) {
            std::istringstream values(line);
            std::string where;
            values >> where;
            const std::size_t dot = where.find('.');
            const int measure = std::stoi(where.substr(0, dot));
            const int part = dot == std::string::npos ? 0 : std::stoi(where.substr(dot + 1));
            for (std::string note; values >> note;) {
                if (note[0] == 'R')
                    continue;
                static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A to G
                const std::size_t at = note.find('@');
                const std::size_t plus = note.find('+');
                int key = 12 * (std::stoi(note.substr(1, at - 1)) + 1) + kSemitones[note[0] - 'A'];
                if (sharps.find(note[0]) != std::string::npos)
                    ++key;
                const long start = first + measure * measureTicks + std::stol(note.substr(at + 1, plus - at - 1));
                notes.insert({part + 1, part, key, start, std::stol(note.substr(plus + 1))});
            }
        }
        return notes;
    }

    // Writes the song as the score document saves it.
    std::filesystem::path writeSong(const std::string& name)
    {
        const std::filesystem::path path = folder.file(name);
        CSong header;
        CSongSv writer;
        writer.AttachSong(&header);
        EXPECT_EQ(writer.AttachStream(&song->stream), 0);
        EXPECT_EQ(writer.WritePhrase(path.string().c_str(), -1, -1), 0);
        return path;
    }

    // The notes of the song store's reading of a file, every note a record with its gate.
    static std::set<SongNote> storeNotes(const std::filesystem::path& path)
    {
        CStream stream;
        CSong header;
        CSongLd reader;
        reader.AttachStream(&stream);
        reader.AttachSong(&header);
        EXPECT_EQ(reader.ReadPhrase(path.string().c_str()), 0);
        std::set<SongNote> notes;
        for (const tagAEFORM& r : songRecordsOfKind(stream, AeKind::Note))
            notes.insert({r.track(), r.line() & 15, r.noteNumber(), r.tick(), r.gate()});
        return notes;
    }

    // mido's reading of a file: its notes, paired note-on to note-off, and its SysEx messages.
    std::set<SongNote> midoNotes(const std::filesystem::path& path, std::vector<std::string>& sysEx)
    {
        const std::filesystem::path listing = folder.file(path.stem().string() + ".txt");
        platform::ProcessRunner runner("/usr/bin/python3", {"-c", kMidoLister, path.string(), listing.string()});
        runner.setTimeLimit(std::chrono::seconds(30));
        const platform::ProcessResult result = runner.run();
        EXPECT_EQ(result.end, platform::ProcessEnd::Exited) << "python3 did not run: error " << result.error;
        EXPECT_EQ(result.exitCode, 0) << "mido refused " << path;
        std::ifstream in(listing);
        std::string word;
        int division = 0;
        in >> word >> division;
        EXPECT_EQ(division, 480);
        std::set<SongNote> notes;
        std::vector<SongNote> sounding;
        for (std::string line; std::getline(in, line);) {
            std::istringstream values(line);
            int track = 0;
            long time = 0;
            std::string type;
            if (!(values >> track >> time >> type))
                continue;
            if (type == "sysex") {
                std::getline(values, word);
                sysEx.push_back(word);
                continue;
            }
            int channel = 0;
            int key = 0;
            int velocity = 0;
            values >> channel >> key >> velocity;
            if (type == "note_on" && velocity > 0) {
                sounding.push_back({track, channel, key, time, 0});
                continue;
            }
            const auto on = std::find_if(sounding.begin(), sounding.end(), [&](const SongNote& n) {
                return n.track == track && n.channel == channel && n.key == key;
            });
            EXPECT_NE(on, sounding.end()) << "a note-off without its note: " << line;
            if (on == sounding.end())
                continue;
            notes.insert({track, channel, key, on->start, time - on->start});
            sounding.erase(on);
        }
        EXPECT_TRUE(sounding.empty()) << "notes never ended";
        return notes;
    }

    // The song's closing note (C4 of velocity 1 on track 1 after the last measure) is not music.
    static std::set<SongNote> withoutEndNote(std::set<SongNote> notes, long endTick)
    {
        std::erase_if(notes, [endTick](const SongNote& n) { return n.key == 60 && n.start == endTick && n.length == 480; });
        return notes;
    }

    std::optional<ScoreBuilder> builder;
    std::vector<std::string> expectLines;
    TempFolder folder;
};

// A real piece in G major and 3/4: every pitch (the key signature raises F),
// start and length comes back from the saved file, read by the song store and
// by mido; the file begins with the GM System On as a whole message.
TEST_F(SongFileTest, AMinuetSavedAsAMidiFileReadsBackNoteForNote)
{
    ASSERT_NO_FATAL_FAILURE(convertPiece(
        "minuet in G: leaps of a sixth and an octave with their marks, thirds and seconds without"));
    const std::set<SongNote> expected = expectedNotes(1440, "F");
    ASSERT_EQ(expected.size(), 32u);
    const long end = builder->score().getMeasure(8).getStartOffset();
    const std::filesystem::path path = writeSong("minuet.mid");

    EXPECT_EQ(withoutEndNote(storeNotes(path), end), expected);
    std::vector<std::string> sysEx;
    EXPECT_EQ(withoutEndNote(midoNotes(path, sysEx), end), expected);
    EXPECT_EQ(sysEx, std::vector<std::string>{" 7E 7F 09 01"});
}

// Two hands: the right hand's melody and the left hand's chords go to their
// own tracks and channels, and a chord's notes sound together.
TEST_F(SongFileTest, TwoHandsSavedAsAMidiFileKeepTheirTracksAndChords)
{
    ASSERT_NO_FATAL_FAILURE(
        convertPiece("twinkle for two hands: the left hand in intervals, counted on from the written notes"));
    const std::set<SongNote> expected = expectedNotes(1920);
    ASSERT_EQ(expected.size(), 28u);
    const long end = builder->score().getMeasure(4).getStartOffset();
    const std::filesystem::path path = writeSong("twinkle.mid");

    EXPECT_EQ(withoutEndNote(storeNotes(path), end), expected);
    std::vector<std::string> sysEx;
    EXPECT_EQ(withoutEndNote(midoNotes(path, sysEx), end), expected);
}

} // namespace
