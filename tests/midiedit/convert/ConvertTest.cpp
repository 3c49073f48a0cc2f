// The score-to-song conversion, checked byte by byte on the records it puts
// into a real song stream.

#include "midiedit/convert/Convert.h"
#include "midiedit/convert/ConvertState.h"
#include "midiedit/convert/TDStream.h"

#include "SongFixture.h"
#include "libs/dwmms/MmsStatus.h"
#include "model/dictionary/DiWord.h"
#include "support/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <tuple>

namespace {

// Converts small hand-made scores and reads the records back from the song stream. A test adds
// notes and signs to the two empty measures that SetUp leaves, calls convert() and checks
// records() or recordsOfKind(). A test that needs another score replaces builder or makes its own,
// and must then point document->score at it, because the converter reads the score through the
// document.
class ConvertTest : public SongFixture {
protected:
    void SetUp() override
    {
        SongFixture::SetUp();
        builder = std::make_unique<ScoreBuilder>(std::vector<int>{kStaffPart});
        builder->measure({{}}).measure({{}});
        // Clears the changed flag along with the others. A part-measure that has it set is skipped
        // by convert() and plays as a rest.
        for (const auto& m : score().getMeasures())
            m->getPart(0)->setFlags(0);
        ScPartType& type = *score().getPartType(0);
        type.m_track = 2;
        type.m_channel = 1;
        type.m_sound[ScPartType::Volume] = {0, 100};
        document->score = &score();
    }
    void TearDown() override
    {
        builder.reset();
        SongFixture::TearDown();
    }

    // Looks the score up in builder on each call, so it follows a test that replaces builder;
    // references taken from the former score are dead by then.
    Score& score() { return builder->score(); }
    ScPart& part(int measure, int index = 0) { return *score().getPart(measure, index); }

    // A translated note: entry (22, step, column), pitch and octave, start and length in ticks.
    SyNote& note(ScPart& p, int step, int octave, double start, double length, int column = 2)
    {
        // The cast relies on createSymbol making a SyNote for an eDNote entry. step serves as both
        // the row of the sign and its pitch, counted from C as 0, so step 2 in octave 4 is E, note
        // number 64. The play length is in whole ticks: a fraction is cut off.
        auto* n = static_cast<SyNote*>(p.createSymbol(entry(eDNote, step, column)));
        n->m_note_pitch_octave.setPitch(step);
        n->m_note_pitch_octave.setOctave(octave);
        n->setStartStep(start);
        n->setDuration(length);
        n->setPlayLength(static_cast<int>(length));
        return *n;
    }
    // Appends a sign to the part-measure. Signs work by their place in the list, so a test must
    // add them in reading order.
    Symbol& sign(ScPart& p, int kind, int row, int column) { return *p.createSymbol(entry(kind, row, column)); }

    // Binds, fills the records of every translated part-measure as the
    // layout would, and converts; `beforeConversion` runs just before the
    // conversion writes the song.
    int convert(int chosenPart = -1, int transposition = 0, const std::function<void()>& beforeConversion = {})
    {
        // Binding with true empties the song and drops the records left on the signs by an earlier
        // conversion, so a test can convert one score several times.
        Convert c(true);
        c.setDocument(*document);
        c.layoutMeasureTicks();
        for (const auto& m : score().getMeasures())
            for (const auto& p : m->parts())
                for (const auto& s : p->getSymbols()) {
                    // Leaves the loop over this part-measure's signs: an untranslated one gets no
                    // records.
                    if (p->isChanged())
                        break;
                    if (s->kind() == eDNote)
                        c.setNoteNotation(*s, nullptr, transposition);
                    else if (s->kind() == eDRest)
                        c.setRestNotation(*s, nullptr);
                    else
                        c.convertAttribute(*s, *p);
                }
        for (const auto& p : score().getHeader().getHeaderParts())
            for (const auto& s : p->getSymbols())
                c.convertAttribute(*s, *p);
        // Runs after the binding, because whatever is put into the song earlier is cleared by it.
        if (beforeConversion)
            beforeConversion();
        const int result = c.convertScore(chosenPart);
        error = c.firstError();
        notice = c.untranslatedNotice(chosenPart);
        return result;
    }

    // Converts again into a song that already holds a record past every
    // tick, so that the records go in one by one, each after the last record
    // of its tick or earlier; expects the song given.
    void expectTheSongOfTheOneByOneInsertion(const std::vector<tagAEFORM>& song)
    {
        // The largest tick there is, so this record stays behind all that the conversion writes
        // and no insertion can simply append at the end. If a tick keeps its writing order both
        // ways, the two songs are equal byte for byte once this record is taken off.
        tagAEFORM last{};
        last.setKind(AeKind::Tempo);
        last.setTick(std::numeric_limits<std::int32_t>::max());
        ASSERT_EQ(convert(-1, 0, [&] { ASSERT_EQ(document->stream.MmsInsRec(&last), 0); }), 1);
        ASSERT_EQ(error, 0);
        std::vector<tagAEFORM> oneByOne = records();
        ASSERT_FALSE(oneByOne.empty());
        EXPECT_EQ(oneByOne.back().tick(), last.tick());
        oneByOne.pop_back();
        ASSERT_EQ(oneByOne.size(), song.size());
        std::size_t differing = 0;
        // Counts every differing record but reports the first five, so a wrong order in a long
        // song does not flood the output.
        for (std::size_t i = 0; i < song.size(); ++i)
            if (std::memcmp(oneByOne[i].bytes, song[i].bytes, tagAEFORM::kSize) != 0 && ++differing <= 5)
                ADD_FAILURE() << "record " << i << " differs";
        EXPECT_EQ(differing, 0u);
    }

    std::unique_ptr<ScoreBuilder> builder;
    int error = 0;
    std::string notice;
};

// ---- the SysEx writer ----

// The song store's own layout: the head names the first byte and the whole
// length, and the continuations hold the message from F0 on. The file writer
// and the player read it so.
TEST_F(ConvertTest, SysExIsWrittenAsAHeadAndTenByteContinuationsFromItsFirstByte)
{
    std::vector<std::uint8_t> message(26);
    message[0] = 0xF0;
    for (std::size_t i = 1; i < message.size(); ++i)
        message[i] = static_cast<std::uint8_t>(i);
    // The count passed is 25, the bytes after F0, so the head gives 26 as the whole length. 3 is
    // the track, 7 the phrase and 960 the tick, which the continuations repeat.
    ASSERT_EQ(TDStream::insertSysEx(document->stream, message.data(), 25, 3, 7, 960), 0);

    const auto all = records();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].kind(), AeKind::SysEx);
    EXPECT_EQ(all[0].flags(), AeFlag::MultiHead);
    EXPECT_EQ(all[0].u8(4), 0xF0);
    EXPECT_EQ(all[0].i32(8), 26);
    EXPECT_EQ(all[0].track(), 3);
    EXPECT_EQ(all[0].phraseId(), 7);
    EXPECT_EQ(all[0].tick(), 960);
    // 26 bytes split into 10 + 10 + 6; the last continuation fills its other four bytes with
    // zeros.
    const int sizes[] = {10, 10, 6};
    std::size_t next = 0;
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(all[i].flags(), AeFlag::Continuation);
        EXPECT_EQ(all[i].tick(), 960);
        for (int b = 0; b < 10; ++b)
            EXPECT_EQ(all[i].u8(4 + b), b < sizes[i - 1] ? message[next + b] : 0) << "record " << i << " byte " << b;
        next += static_cast<std::size_t>(sizes[i - 1]);
    }
}

TEST_F(ConvertTest, SysExRefusesABadStartAndANegativeCount)
{
    // The first byte must be F0, and the count after it must not be negative. Either fault is
    // refused before a record is written, so the song stays empty.
    const std::uint8_t noteOn[] = {0x90, 0x3C, 0x40};
    EXPECT_EQ(TDStream::insertSysEx(document->stream, noteOn, 2, 0, 0, 0), MmsStatus::BadData);
    const std::uint8_t start[] = {0xF0, 0xF7};
    EXPECT_EQ(TDStream::insertSysEx(document->stream, start, -1, 0, 0, 0), MmsStatus::BadData);
    EXPECT_TRUE(records().empty());
}

TEST_F(ConvertTest, FixedMessagesCarryTheirBytes)
{
    struct Case {
        int (*write)(CStream&, std::int32_t, std::uint16_t);
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {&TDStream::insertGMSystemOn, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
        {&TDStream::insertGSReset, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}},
        {&TDStream::insertXGSystemOn, {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}},
        {&TDStream::insertMasterVolume, {0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x60, 0xF7}},
        {&TDStream::insertMasterBalance, {0xF0, 0x7F, 0x7F, 0x04, 0x02, 0x00, 0x40, 0xF7}},
    };
    for (const Case& c : cases) {
        document->stream.MmsClearStream();
        ASSERT_EQ(c.write(document->stream, 0, 0), 0);
        const auto all = records();
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all[0].u8(4), 0xF0);
        std::vector<std::uint8_t> got;
        // Skips the head and joins the continuations. Collecting stops at the expected length, so
        // padding is left out; a message that is too long shows up in the head's length instead.
        // The GS reset has 11 bytes and thus needs two continuations, 10 + 1.
        for (std::size_t i = 1; i < all.size(); ++i)
            for (int b = 0; b < 10 && got.size() < c.bytes.size(); ++b)
                got.push_back(all[i].u8(4 + b));
        EXPECT_EQ(all[0].i32(8), static_cast<std::int32_t>(c.bytes.size()));
        EXPECT_EQ(got, c.bytes);
    }
}

// ---- the fixed records ----

TEST_F(ConvertTest, TitleLinesBecomeSequenceNameAndTextWithATrailingZero)
{
    score().getTextList(0) = {"Song", "Two"};
    ASSERT_EQ(convert(), 1);
    const auto names = recordsOfKind(AeKind::TextMetaFirst + 2);
    const auto texts = recordsOfKind(AeKind::TextMetaFirst);
    // The first title line becomes a sequence name and the second a text. Part names use the same
    // kind as the sequence name, so more than one may be found; the title's comes first.
    ASSERT_GE(names.size(), 1u);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(names[0].tick(), 0);
    EXPECT_EQ(names[0].track(), 0);
    EXPECT_EQ(names[0].i32(8), 5);  // "Song" and its zero byte
    EXPECT_EQ(texts[0].i32(8), 4);
}

TEST_F(ConvertTest, PartSetupWritesBankProgramAndControllers)
{
    ScPartType& type = *score().getPartType(0);
    // Bank 130 is sent as two seven-bit halves, 130 = 1 x 128 + 2, which is why bytes 8 and 9 hold
    // 1 and 2.
    type.m_sound[ScPartType::Bank] = {0, 130};
    // Programs count from 1 in the part and from 0 in the song: 1 is written as 0, and 0 means
    // that no program change is written.
    type.m_sound[ScPartType::Program] = {0, 1};
    type.m_sound[ScPartType::Reverb] = {0, 40};
    ASSERT_EQ(convert(), 1);

    const auto controllers = recordsOfKind(AeKind::ControlChange);
    ASSERT_EQ(controllers.size(), 3u);  // bank, reverb, volume in that order
    EXPECT_EQ(controllers[0].u8(4), 0);
    EXPECT_EQ(controllers[0].u8(8), 1);
    EXPECT_EQ(controllers[0].u8(9), 2);
    EXPECT_EQ(controllers[1].u8(4), 91);
    EXPECT_EQ(controllers[2].u8(4), 7);
    EXPECT_EQ(controllers[2].u8(8), 100);
    const auto programs = recordsOfKind(AeKind::ProgramChange);
    ASSERT_EQ(programs.size(), 1u);
    EXPECT_EQ(programs[0].u8(4), 0);
    EXPECT_EQ(programs[0].track(), 1);

    type.m_sound[ScPartType::Program] = {0, 0};
    ASSERT_EQ(convert(), 1);
    EXPECT_TRUE(recordsOfKind(AeKind::ProgramChange).empty());
}

TEST_F(ConvertTest, PanGoesInSignedAsTheSongKeepsItAndOtherValuesStayDataBytes)
{
    // The song keeps the pan controller as the sent value less 64, which is
    // the -64 to 63 of the part; out-of-range values from a file are held in.
    const struct {
        int pan;
        int stored;
    } cases[] = {{-64, -64}, {0, 0}, {63, 63}, {70, 63}, {-100, -64}};
    ScPartType& type = *score().getPartType(0);
    // Volume 200 does not fit a data byte and is held at 127, which shows that the volume is
    // limited as an unsigned value while the pan beside it is signed.
    type.m_sound[ScPartType::Volume] = {0, 200};
    for (const auto& c : cases) {
        type.m_sound[ScPartType::Pan] = {0, c.pan};
        ASSERT_EQ(convert(), 1);
        const auto controllers = recordsOfKind(AeKind::ControlChange);
        ASSERT_EQ(controllers.size(), 2u);  // volume, then pan
        EXPECT_EQ(controllers[0].u8(8), 127) << c.pan;
        EXPECT_EQ(controllers[1].u8(4), 10);
        // Read as a signed byte: the byte for -64 would be 192 if read unsigned.
        EXPECT_EQ(controllers[1].i8(8), c.stored) << c.pan;
    }
}

// Two parts on channel 1 would otherwise send their volumes to the same place, the later one
// overriding the earlier. Both names are written, but one controller.
TEST_F(ConvertTest, APartSharingChannelAndPortGetsOnlyItsName)
{
    auto builder2 = std::make_unique<ScoreBuilder>(std::vector<int>{kStaffPart, kStaffPart});
    builder2->measure({{}, {}});
    for (int i = 0; i < 2; ++i) {
        ScPartType& t = *builder2->score().getPartType(i);
        t.m_track = 2 + i;
        t.m_channel = 1;
        t.m_sound[ScPartType::Volume] = {0, 90};
    }
    document->score = &builder2->score();
    ASSERT_EQ(convert(), 1);
    // The document must not keep pointing at a score that dies with this test body.
    document->score = &score();
    EXPECT_EQ(recordsOfKind(AeKind::TextMetaFirst + 2).size(), 2u);
    EXPECT_EQ(recordsOfKind(AeKind::ControlChange).size(), 1u);
}

TEST_F(ConvertTest, TheSongEndsWithTheEndNoteAndEndsOfTrack)
{
    builder->measure({{}});
    score().getMeasure(2).getPart(0)->setFlags(0);
    note(part(0), 0, 4, 0, 1920, 0);
    note(part(1), 0, 4, 0, 1920, 0);
    ASSERT_EQ(convert(), 1);
    const auto notes = recordsOfKind(AeKind::Note);
    // The two whole notes and the end note. The last measure is empty and starts at 2 x 1920 =
    // 3840, where a middle C of velocity 1 and 480 ticks is put; the ends of track follow at 3840
    // + 480 = 4320, one for track 0 and one for the part's track.
    ASSERT_EQ(notes.size(), 3u);
    const tagAEFORM& end = notes.back();
    EXPECT_EQ(end.tick(), 3840);
    EXPECT_EQ(end.noteNumber(), 60);
    EXPECT_EQ(end.velocity(), 1);
    EXPECT_EQ(end.gate(), 480);
    EXPECT_EQ(end.track(), 1);
    const auto ends = recordsOfKind(AeKind::EndOfTrack);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].tick(), 4320);
    EXPECT_EQ(ends[0].track(), 0);
    EXPECT_EQ(ends[1].track(), 1);
}

TEST_F(ConvertTest, ARecordOfKindZeroIsNotInserted)
{
    Convert c(true);
    c.setDocument(*document);
    ScMMSRecord empty;
    // The call still reports 1, but the stream is left as it was.
    EXPECT_EQ(c.tdo2mms(&empty), 1);
    EXPECT_TRUE(records().empty());
}

// ---- the conversion ----

TEST_F(ConvertTest, APickupQuarterMovesTheSecondMeasureTo480)
{
    note(part(0), 0, 4, 0, 480);
    Convert c(true);
    c.setDocument(*document);
    c.layoutMeasureTicks();
    // The first measure holds one quarter, so it lasts 480 ticks instead of a full 1920, and the
    // second starts there.
    EXPECT_EQ(score().getMeasure(1).getStartOffset(), 480);
}

// A part-measure left untranslated sounds as a rest of its measure's length
// (its time signature's, else the measure's before it), and the conversion
// names it.
TEST_F(ConvertTest, AnUntranslatedPartMeasureLastsItsMeasureInSilence)
{
    builder->measure({{}}).measure({{}});
    for (int m = 2; m < 4; ++m)
        part(m).setFlags(0);
    note(part(0), 0, 4, 0, 960);
    part(0).setFlags(ScPart::kChangedFlag);
    // The 1440 ticks of the time signature, three quarters, count for the first measure, not the
    // 960 of the note in it. The second has no length of its own and takes 1440 from the measure
    // before, hence the starts at 1440 and 2880.
    part(0).getStartMode().m_measure_steps = 1440;
    note(part(1), 0, 4, 0, 480);
    part(1).setFlags(ScPart::kChangedFlag);
    note(part(2), 2, 4, 0, 1440);
    note(part(3), 4, 4, 0, 1440);
    ASSERT_EQ(convert(), 1);
    EXPECT_EQ(score().getMeasure(1).getStartOffset(), 1440);
    EXPECT_EQ(score().getMeasure(2).getStartOffset(), 2880);
    EXPECT_EQ(score().getMeasure(3).getStartOffset(), 4320);
    const auto notes = recordsOfKind(AeKind::Note);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.front().tick(), 2880) << "the E of the third measure sounds first";
    EXPECT_EQ(notice, "Measures that are not translated play as rests: part 1 measure 1, part 1 measure 2");
    // A second conversion names the same two measures once: the notice is built anew, not added
    // to.
    ASSERT_EQ(convert(), 1);
    EXPECT_EQ(notice, "Measures that are not translated play as rests: part 1 measure 1, part 1 measure 2");
    for (int m = 0; m < 4; ++m)
        part(m).setFlags(0);
    ASSERT_EQ(convert(), 1);
    EXPECT_EQ(notice, "");
}

TEST_F(ConvertTest, ALyricPartOrNoMeasuresConvertsNothing)
{
    // Two ways to have nothing to convert: the chosen part is a lyric part, or the score has no
    // measure. Both return 0 where a finished conversion returns 1.
    score().getPartType(0)->m_kind = kLyricPart;
    Convert c(true);
    c.setDocument(*document);
    EXPECT_EQ(c.convertScore(0), 0);

    ScoreBuilder empty({kStaffPart});
    document->score = &empty.score();
    Convert d(true);
    d.setDocument(*document);
    EXPECT_EQ(d.convertScore(-1), 0);
    document->score = &score();
}

TEST_F(ConvertTest, RecordsOfTickZeroKeepTheirOrder)
{
    score().getTextList(0) = {"T"};
    note(part(0), 0, 4, 0, 480);
    ASSERT_EQ(convert(), 1);
    std::vector<std::uint8_t> kinds;
    // Continuations are passed over, so a text or SysEx message counts once, by its head.
    for (const tagAEFORM& r : records())
        if (r.tick() == 0 && !r.hasFlag(AeFlag::Continuation))
            kinds.push_back(r.kind());
    // The two names are the title line's and the part's. The score has no key sign; the conversion
    // adds a default key signature.
    const std::vector<std::uint8_t> expected{AeKind::TextMetaFirst + 2, AeKind::TextMetaFirst + 2,
                                             AeKind::ControlChange, AeKind::KeySignature, AeKind::SysEx,
                                             AeKind::Note};
    EXPECT_EQ(kinds, expected);
}

// Several tracks meet at one tick: the tempo that the layout writes first,
// the set-up, SysEx and text events, the notes of every part, a text event
// among them and the end note. Each record goes after the last one of its
// tick or earlier, so a tick keeps the order the records were written in;
// the same song results when the records go one by one into a song that
// already holds one record past them all.
TEST_F(ConvertTest, RecordsOfOneTickKeepTheOrderTheyWereWrittenInOverEveryTrack)
{
    const auto tempo = [](int column) { return makeSymbolCode(eDTempoNote, 0, column); };
    builder = std::make_unique<ScoreBuilder>(std::vector<int>(3, kStaffPart));
    // Tempo sign 4 is a quarter and sign 1 the equals sign, so the header reads quarter = 60.
    builder->header({tempo(4), tempo(1), codes::digit(6), codes::digit(0)});
    builder->measure({{}, {}, {}}).measure({{}, {}, {}});
    score().getTextList(0) = {"T"};
    // Tracks and channels all differ, so each part gets a full set-up of its own. Part p plays
    // steps p and p + 1 as quarters and then step p as a half, so the second measure starts at 960
    // and the notes of all parts meet at the same ticks.
    for (int p = 0; p < 3; ++p) {
        ScPartType& type = *score().getPartType(p);
        type.m_track = p + 2;
        type.m_channel = p + 1;
        type.m_sound[ScPartType::Volume] = {0, 100};
        for (int m = 0; m < 2; ++m)
            part(m, p).setFlags(0);
        note(part(0, p), p, 4, 0, 480);
        note(part(0, p), p + 1, 4, 480, 480);
        note(part(1, p), p, 4, 0, 960);
    }
    // Words after the last measure's note of the second part: no carrier and
    // no measure after, so at that measure's start.
    sign(part(1, 1), eDExpress, 0, 0);
    sign(part(1, 1), eDLetter, 0, 0);
    sign(part(1, 1), eDExpress, 0, 1);
    document->score = &score();
    ASSERT_EQ(convert(), 1);
    ASSERT_EQ(error, 0);
    const std::vector<tagAEFORM> song = records();

    using Event = std::tuple<std::int32_t, std::uint8_t, std::uint8_t>;  // tick, kind, track
    constexpr std::uint8_t kName = AeKind::TextMetaFirst + 2;
    // At tick 960 the order is by part, with the words right after the note of their part. The
    // last note there is the end note, at the start of the last measure, and the ends of track
    // come 480 later, at 1440, for track 0 and the three part tracks.
    const std::vector<Event> expected{
        {0, AeKind::Tempo, 0},       {0, kName, 0},          {0, kName, 1},         {0, AeKind::ControlChange, 1},
        {0, kName, 2},               {0, AeKind::ControlChange, 2}, {0, kName, 3},  {0, AeKind::ControlChange, 3},
        {0, AeKind::KeySignature, 0}, {0, AeKind::SysEx, 0}, {0, AeKind::Note, 1}, {0, AeKind::Note, 2},
        {0, AeKind::Note, 3},        {480, AeKind::Note, 1}, {480, AeKind::Note, 2}, {480, AeKind::Note, 3},
        {960, AeKind::Note, 1},      {960, AeKind::Note, 2}, {960, AeKind::Words, 2}, {960, AeKind::Note, 3},
        {960, AeKind::Note, 1},      {1440, AeKind::EndOfTrack, 0}, {1440, AeKind::EndOfTrack, 1},
        {1440, AeKind::EndOfTrack, 2}, {1440, AeKind::EndOfTrack, 3}};
    std::vector<Event> events;
    // Points at the latest record that is not a continuation, so a continuation can be checked
    // against its own head. It points into song, which must not change during the loop.
    const tagAEFORM* head = nullptr;
    for (const tagAEFORM& r : song) {
        if (!r.hasFlag(AeFlag::Continuation)) {
            events.emplace_back(r.tick(), r.kind(), r.track());
            head = &r;
            continue;
        }
        ASSERT_NE(head, nullptr);
        EXPECT_TRUE(head->hasFlag(AeFlag::MultiHead)) << "a continuation right after its head";
        EXPECT_EQ(r.tick(), head->tick());
    }
    EXPECT_EQ(events, expected);
    // Index 4 passes three notes at tick 0 and the first part's at 480; the second part plays step
    // 1 + 1 = 2 there.
    EXPECT_EQ(recordsOfKind(AeKind::Note)[4].noteNumber(), 64) << "the second part's E at 480";

    expectTheSongOfTheOneByOneInsertion(song);
}

// A metronome mark in every measure: the layout writes them all before the
// conversion writes the rest, so the records come out of tick order, far
// back over many measures when the measures are short.
TEST_F(ConvertTest, RecordsWrittenOutOfTickOrderGiveTheSongOfTheOneByOneInsertion)
{
    const auto tempo = [](int column) { return makeSymbolCode(eDTempoNote, 0, column); };
    // Measures of two quarters last 960 ticks, those of one quarter 480. The shorter ones come in
    // a longer run, so more tempo records lie ahead when the first notes are written.
    for (const auto& [measures, notes] : {std::pair{400, 2}, {1000, 1}}) {
        SCOPED_TRACE(measures);
        builder = std::make_unique<ScoreBuilder>(std::vector<int>(2, kStaffPart));
        for (int m = 0; m < measures; ++m) {
            ScoreBuilder::Codes first{tempo(4), tempo(1), codes::digit(6), codes::digit(m % 10)};
            ScoreBuilder::Codes second;
            for (int n = 0; n < notes; ++n) {
                first.push_back(codes::note(n, 2));
                second.push_back(codes::note(n + 4, 2));
            }
            builder->measure({first, second});
        }
        for (int p = 0; p < 2; ++p) {
            score().getPartType(p)->m_track = p + 2;
            score().getPartType(p)->m_channel = p + 1;
        }
        for (const auto& measure : score().getMeasures())
            for (const auto& p : measure->parts()) {
                p->setFlags(0);
                int index = 0;
                for (const auto& s : p->getSymbols())
                    if (s->kind() == eDNote) {
                        // The signs need a pitch and a time, so these are filled in as a
                        // translation would: the row is the pitch, and the notes follow one
                        // another at 480 ticks. index counts notes alone, because the metronome
                        // signs before them take no time.
                        auto& n = static_cast<SyNote&>(*s);
                        n.m_note_pitch_octave.setPitch(s->row());
                        n.m_note_pitch_octave.setOctave(4);
                        n.setStartStep(480.0 * index++);
                        n.setDuration(480);
                        n.setPlayLength(480);
                    }
            }
        document->score = &score();
        ASSERT_EQ(convert(), 1);
        ASSERT_EQ(error, 0);
        const std::vector<tagAEFORM> song = records();
        const auto tempos = recordsOfKind(AeKind::Tempo);
        ASSERT_EQ(tempos.size(), static_cast<std::size_t>(measures));
        // The last measure starts after all the others: 399 x 960 = 383040 in the first case, 999
        // x 480 = 479520 in the second.
        EXPECT_EQ(tempos.back().tick(), (measures - 1) * notes * 480);
        // The extra one is the end note: 400 x 2 x 2 + 1 = 1601 and 1000 x 1 x 2 + 1 = 2001.
        EXPECT_EQ(recordsOfKind(AeKind::Note).size(), static_cast<std::size_t>(measures * notes * 2 + 1));
        expectTheSongOfTheOneByOneInsertion(song);
    }
}

TEST_F(ConvertTest, ASecondConversionStartsFromAnEmptySong)
{
    note(part(0), 0, 4, 0, 480);
    ASSERT_EQ(convert(), 1);
    const std::size_t first = records().size();
    ASSERT_EQ(convert(), 1);
    EXPECT_EQ(records().size(), first);
    // One clearing for each binding, which is why the second song is no longer than the first.
    EXPECT_EQ(document->clears, 2);
}

TEST_F(ConvertTest, TheConverterLinkLastsWhileTheConverterLives)
{
    {
        // Made with false, the converter leaves the song alone when it is bound. The inner block
        // ends its life, and its end must take the link out of the score, or the score would point
        // at a converter that is gone.
        Convert c(false);
        c.setDocument(*document);
        EXPECT_EQ(score().getConverter(), &c);
        EXPECT_EQ(document->clears, 0);
    }
    EXPECT_EQ(score().getConverter(), nullptr);
}

// ---- notes ----

TEST_F(ConvertTest, MiddleCOnChannelOneSoundsAtThePartVolume)
{
    note(part(0), 0, 4, 0, 480);
    ASSERT_EQ(convert(), 1);
    const auto notes = recordsOfKind(AeKind::Note);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].line(), 0);
    EXPECT_EQ(notes[0].track(), 1);
    EXPECT_EQ(notes[0].noteNumber(), 60);
    EXPECT_EQ(notes[0].velocity(), 100);
    EXPECT_EQ(notes[0].gate(), 480);
    EXPECT_EQ(notes[0].tick(), 0);
}

TEST_F(ConvertTest, VelocityStaysAValidNoteOn)
{
    note(part(0), 0, 4, 0, 480);
    // A note-on with velocity 0 means note-off in MIDI, so volume 0 is raised to 1; 200 is held at
    // 127, and 64 passes through.
    for (const auto& [volume, velocity] : {std::pair{0, 1}, {200, 127}, {64, 64}}) {
        score().getPartType(0)->m_sound[ScPartType::Volume] = {0, volume};
        ASSERT_EQ(convert(), 1);
        EXPECT_EQ(recordsOfKind(AeKind::Note)[0].velocity(), velocity) << "volume " << volume;
    }
}

TEST_F(ConvertTest, TranspositionMovesTheNoteAndStaysInRange)
{
    note(part(0), 0, 4, 0, 480);
    ASSERT_EQ(convert(-1, 2), 1);
    EXPECT_EQ(recordsOfKind(AeKind::Note)[0].noteNumber(), 62);
    // 60 + 100 = 160 lies beyond the MIDI range and is held at 127.
    ASSERT_EQ(convert(-1, 100), 1);
    EXPECT_EQ(recordsOfKind(AeKind::Note)[0].noteNumber(), 127);
}

TEST_F(ConvertTest, KeyOfThreeSharpsRaisesFCAndGButNotD)
{
    // Kind 0 means sharps, kind 1 flats. Three sharps raise F from 65 to 66, C from 60 to 61 and G
    // from 67 to 68; D stays 62.
    part(0).getStartMode().m_key_count = 3;
    part(0).getStartMode().m_key_kind = 0;
    note(part(0), 3, 4, 0, 120);    // F
    note(part(0), 0, 4, 120, 120);  // C
    note(part(0), 4, 4, 240, 120);  // G
    note(part(0), 1, 4, 360, 120);  // D
    ASSERT_EQ(convert(), 1);
    const auto notes = recordsOfKind(AeKind::Note);
    ASSERT_GE(notes.size(), 4u);
    EXPECT_EQ(notes[0].noteNumber(), 66);
    EXPECT_EQ(notes[1].noteNumber(), 61);
    EXPECT_EQ(notes[2].noteNumber(), 68);
    EXPECT_EQ(notes[3].noteNumber(), 62);
}

TEST_F(ConvertTest, KeyOfFourFlatsLowersBEAAndD)
{
    part(0).getStartMode().m_key_count = 4;
    part(0).getStartMode().m_key_kind = 1;
    // B, E, A, D and C in octave 4. The four flats lower 71 to 70, 64 to 63, 69 to 68 and 62 to
    // 61; the C is the control and stays 60.
    const int steps[] = {6, 2, 5, 1, 0};
    const int expected[] = {70, 63, 68, 61, 60};
    for (int i = 0; i < 5; ++i)
        note(part(0), steps[i], 4, i * 120, 120);
    ASSERT_EQ(convert(), 1);
    const auto notes = recordsOfKind(AeKind::Note);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(notes[static_cast<std::size_t>(i)].noteNumber(), expected[i]) << "note " << i;
}

// An accidental holds for the later notes of its pitch and octave in its
// part-measure, a key sign there ends the accidentals before it, and neither
// reaches the next measure. A note asked for out of order (a chord member
// after later notes, another measure between) reads the same.
TEST_F(ConvertTest, AccidentalsAndKeySignsHoldForTheLaterNotesOfTheirPartMeasure)
{
    part(0).getStartMode().m_key_count = 1;
    part(0).getStartMode().m_key_kind = 0;
    // Adds a note behind all signs already in the part-measure, leaving 120 ticks for each of
    // them, so the notes never overlap. A column of 0 or more attaches an accidental of that kind
    // to the note; -1 leaves it without one.
    const auto notated = [&](int measure, int step, int octave, int column = -1) {
        const double start = 120.0 * part(measure).getSymbolCount();
        SyNote& n = note(part(measure), step, octave, start, 120);
        if (column >= 0)
            n.detail().m_note_state.m_on_words.push_back(entry(eDKeysign, 0, column));
        return &n;
    };
    constexpr int kSharp = 0;
    constexpr int kNatural = 2;
    // The entries of a braced list are evaluated in order, so the notes enter the score as listed;
    // the comma expression puts the key sign into the part-measure just before its note.
    const std::pair<SyNote*, int> expected[] = {
        {notated(0, 3, 4), 66},           // F sharp by the key
        {notated(0, 2, 4, kSharp), 65},   // E sharp
        {notated(0, 2, 4), 65},           // E sharp still
        {notated(0, 2, 5), 76},           // E an octave up: no accidental
        {notated(0, 3, 4, kNatural), 65}, // F natural
        {notated(0, 3, 4), 65},           // F natural still, against the key
        {(sign(part(0), eDKey, 1, 1), notated(0, 2, 4)), 63},  // two flats: E flat, the sharp ended
        {notated(0, 6, 4), 70},           // B flat
        {notated(1, 2, 4), 64},           // the next measure: E
        {notated(1, 0, 4), 60},
        {notated(1, 1, 4), 62},
        {notated(1, 2, 4), 64},
    };
    ASSERT_EQ(convert(), 1);
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(expected[i].first->m_mms.record().noteNumber(), expected[i].second) << "note " << i;

    // A fresh converter is asked in a jumbled order, going back and forth between the two
    // measures. The pitch must depend on what stands before the note in its part-measure, not on
    // which note was asked before.
    Convert c(true);
    c.setDocument(*document);
    for (const std::size_t i : {2u, 11u, 6u, 8u, 5u, 3u, 0u}) {
        int accidental = 0;
        int number = 0;
        c.notePitch(*expected[i].first, -1, 0, accidental, number);
        EXPECT_EQ(number, expected[i].second) << "note " << i << " asked out of order";
    }
}

// A chord's octave doubling sounds with its note's sign, and the sign holds
// for the later notes of the doubled octave in the part-measure; an octave
// the chord does not double keeps its own pitch.
TEST_F(ConvertTest, AnOctaveDoublingCarriesItsNotesSignToTheLaterNotesOfItsOctave)
{
    constexpr int kF = 3;
    SyNote& chord = note(part(0), kF, 4, 0, 120);
    chord.detail().m_note_state.m_on_words.push_back(entry(eDKeysign, 0, 0));  // sharp
    chord.detail().m_note_state.m_state_bits |= SNoteAttrMode::ChordContinues;
    SyNotePitchOctave doubled;
    doubled.setPitch(kF);
    doubled.setOctave(5);
    chord.addChordPitch(doubled);
    SyNote& sameOctave = note(part(0), kF, 4, 120, 120);
    SyNote& doubledOctave = note(part(0), kF, 5, 240, 120);
    SyNote& otherOctave = note(part(0), kF, 6, 360, 120);
    SyNote& nextMeasure = note(part(1), kF, 5, 0, 120);
    ASSERT_EQ(convert(), 1);
    // Chord members keep their records in m_mms_links, apart from the note's own m_mms. F is 65 in
    // octave 4 and 77 in octave 5, so 66 and 78 carry the sharp, while 89 in octave 6 and 77 in
    // the next measure do not.
    const auto& members = chord.detail().m_mms_links;
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0]->record().noteNumber(), 78);  // F sharp 5
    EXPECT_EQ(chord.m_mms.record().noteNumber(), 66);
    EXPECT_EQ(sameOctave.m_mms.record().noteNumber(), 66);
    EXPECT_EQ(doubledOctave.m_mms.record().noteNumber(), 78);
    EXPECT_EQ(otherOctave.m_mms.record().noteNumber(), 89);
    EXPECT_EQ(nextMeasure.m_mms.record().noteNumber(), 77);
}

TEST_F(ConvertTest, TiedNotesSoundAsOneAcrossTheBarLine)
{
    SyNote& first = note(part(0), 0, 4, 0, 480);
    sign(part(0), eDTie, 0, 0);
    SyNote& second = note(part(1), 0, 4, 0, 240);
    // The later note stores the id of its head. The first note takes both lengths, 480 + 240 =
    // 720, and the second adds no note to the song.
    second.detail().m_note_state.m_tie_head = first.m_id;
    ASSERT_EQ(convert(), 1);
    const auto notes = recordsOfKind(AeKind::Note);
    ASSERT_EQ(notes.size(), 2u);  // the tied pair and the end note
    EXPECT_EQ(notes[0].gate(), 720);
}

// A doubled tie: the sign after the first note and before the last; the
// notes between carry none, yet the four sound as one.
TEST_F(ConvertTest, ADoubledTieSoundsAsOneNoteOverTheNotesWithoutASign)
{
    SyNote& first = note(part(0), 0, 4, 0, 960);
    sign(part(0), eDTie, 1, 0);
    SyNote& second = note(part(0), 0, 4, 960, 960);
    second.detail().m_note_state.m_tie_head = first.m_id;
    SyNote& third = note(part(1), 0, 4, 0, 960);
    third.detail().m_note_state.m_tie_head = second.m_id;
    sign(part(1), eDTie, 0, 0);
    SyNote& fourth = note(part(1), 0, 4, 960, 960);
    fourth.detail().m_note_state.m_tie_head = third.m_id;
    ASSERT_EQ(convert(), 1);
    const auto notes = recordsOfKind(AeKind::Note);
    ASSERT_EQ(notes.size(), 2u);  // the tied four and the end note
    // 4 x 960 = 3840, both measures in full; it is the chain of tie heads that joins the notes,
    // not the signs.
    EXPECT_EQ(notes[0].gate(), 3840);
}

// Each part keeps its own ties, and each voice of a measure its own; a tie
// goes on through a whole measure into the last one, but not past a measure
// it skips, and a tie head naming a note listed later in the measure joins
// nothing. A converter bound again follows the ties as they are then.
TEST_F(ConvertTest, TiesJoinTheNotesOfTheirOwnPartAndVoiceOnly)
{
    builder = std::make_unique<ScoreBuilder>(std::vector<int>{kStaffPart, kStaffPart});
    builder->measure({{}, {}}).measure({{}, {}}).measure({{}, {}});
    for (const auto& m : score().getMeasures())
        for (const auto& p : m->parts())
            p->setFlags(0);
    for (int p = 0; p < 2; ++p) {
        score().getPartType(p)->m_track = p + 2;
        score().getPartType(p)->m_channel = p + 1;
    }
    document->score = &score();
    const auto tie = [](const SyNote& from, SyNote& to) { to.detail().m_note_state.m_tie_head = from.m_id; };

    // One voice is held through all three measures while b1 and b2 are tied beside it in the
    // first: 960 + 960 + 480 = 2400 and 480 + 480 = 960.
    SyNote& a1 = note(part(0, 0), 0, 4, 0, 960);
    SyNote& b1 = note(part(0, 0), 2, 4, 0, 480);
    SyNote& b2 = note(part(0, 0), 2, 4, 480, 480);
    tie(b1, b2);
    SyNote& a2 = note(part(1, 0), 0, 4, 0, 960);
    tie(a1, a2);
    SyNote& a3 = note(part(2, 0), 0, 4, 0, 480);
    tie(a2, a3);
    SyNote& c1 = note(part(0, 1), 4, 3, 0, 960);
    SyNote& early = note(part(1, 1), 4, 3, 0, 120);
    SyNote& d1 = note(part(1, 1), 4, 3, 240, 480);
    // early stands before d1 in the measure yet names it as its head, so d1 gains nothing from it
    // and sounds 480 + 240 = 720 with d2.
    tie(d1, early);
    SyNote& d2 = note(part(1, 1), 4, 3, 720, 240);
    tie(d1, d2);
    SyNote& e1 = note(part(2, 1), 4, 3, 0, 480);
    // This tie goes from the first measure to the third and skips the second, so c1 keeps its own
    // 960.
    tie(c1, e1);
    ASSERT_EQ(convert(), 1);

    // A note with a tie head has gate 0 even when it lengthens no other note, as early and e1
    // show.
    const std::pair<const SyNote*, int> expected[] = {
        {&a1, 2400}, {&a2, 0}, {&a3, 0}, {&b1, 960}, {&b2, 0}, {&c1, 960}, {&early, 0}, {&d1, 720}, {&d2, 0}, {&e1, 0}};
    for (const auto& [n, gate] : expected)
        EXPECT_EQ(n->m_mms.record().gate(), gate) << "note of measure " << n->m_id.getMeasureNo() << " part "
                                                  << n->m_id.getPartIndex() << " serial " << n->m_id.m_serial;

    Convert c(true);
    c.setDocument(*document);
    EXPECT_EQ(c.tiedDuration(a1), 2400);
    a3.detail().m_note_state.m_tie_head.clear();
    // The change to a3 counts once the document is bound again; without a3 the chain is 960 + 960
    // = 1920.
    c.setDocument(*document);
    EXPECT_EQ(c.tiedDuration(a1), 1920);
}

TEST_F(ConvertTest, AChordTiedToAChordGivesNoEmptyNotes)
{
    auto chord = [&](ScPart& p) -> SyNote& {
        SyNote& n = note(p, 0, 4, 0, 480);
        n.detail().m_note_state.m_state_bits |= SNoteAttrMode::ChordContinues;
        SyNotePitchOctave third;
        third.setPitch(2);
        third.setOctave(4);
        n.addChordPitch(third);
        return n;
    };
    SyNote& first = chord(part(0));
    sign(part(0), eDTie, 0, 0);
    SyNote& second = chord(part(1));
    second.detail().m_note_state.m_tie_head = first.m_id;
    ASSERT_EQ(convert(), 1);
    const auto notes = recordsOfKind(AeKind::Note);
    // Both notes last 480 + 480 = 960. The second chord must put nothing into the song, neither
    // for its main note nor for its member, or notes of length 0 would appear there.
    ASSERT_EQ(notes.size(), 3u);  // E and C of the first chord (members first), and the end note
    EXPECT_EQ(notes[0].noteNumber(), 64);
    EXPECT_EQ(notes[0].gate(), 960);
    EXPECT_EQ(notes[1].noteNumber(), 60);
    EXPECT_EQ(notes[1].gate(), 960);
}

TEST_F(ConvertTest, RestsCarryTheirLengthOnTheirTrack)
{
    auto* rest = static_cast<SyRest*>(part(0).createSymbol(entry(eDRest, 0, 2)));
    rest->setStartStep(0);
    rest->setDuration(480);
    rest->setPlayLength(480);
    ASSERT_EQ(convert(), 1);
    const auto rests = recordsOfKind(AeKind::Rest);
    ASSERT_EQ(rests.size(), 1u);
    EXPECT_EQ(rests[0].gate(), 480);
    EXPECT_EQ(rests[0].track(), 1);
    // MmsGetDurId takes a pointer to a record that is not const, hence the cast; 480 ticks give
    // the id 4.
    EXPECT_EQ(CStream::MmsGetDurId(const_cast<tagAEFORM*>(&rests[0])), 4);
}

TEST_F(ConvertTest, TransposeMovesEverySongNoteWithinRange)
{
    note(part(0), 0, 4, 0, 480);
    // 12 x 10 + 7 = 127, so adding 5 has nowhere to go and this note stays, while middle C moves
    // from 60 to 65.
    note(part(0), 4, 9, 480, 480);  // G9, the highest note
    ASSERT_EQ(convert(), 1);
    // Bound with false, so the song just converted is kept for transpose() to work on.
    Convert c(false);
    c.setDocument(*document);
    c.transpose(5);
    const auto notes = recordsOfKind(AeKind::Note);
    EXPECT_EQ(notes[0].noteNumber(), 65);
    EXPECT_EQ(notes[1].noteNumber(), 127);
    EXPECT_EQ(document->updates, 1);
}

} // namespace

namespace {

TEST_F(ConvertTest, BindingForAConversionDropsEveryOldSongRecord)
{
    SyNote& n = note(part(0), 0, 4, 0, 480);
    // Plays the part of an earlier conversion: a record on the note, the mark of a sign gathered
    // into another, and a chord member's record. All three must be gone after binding, or they
    // would pass for results of the new conversion.
    n.m_mms.record().setKind(AeKind::Note);
    n.m_mms.setLinkedWord(1);
    n.detail().m_mms_links.push_back(std::make_unique<ScMMSRecord>());
    Convert c(true);
    c.setDocument(*document);
    EXPECT_FALSE(n.m_mms.isSet());
    EXPECT_EQ(n.m_mms.linkedWord(), 0);
    EXPECT_TRUE(n.detail().m_mms_links.empty());
}

} // namespace

namespace {

// ---- texts gathered from several signs ----

TEST_F(ConvertTest, TextsMarkersAndWordRunsGatherTheSignsThatFollow)
{
    const SymbolCode open = makeSymbolCode(eDExpress, 0, 0);
    const SymbolCode close = makeSymbolCode(eDExpress, 0, 1);
    const SymbolCode markOpen = makeSymbolCode(eDPracticeNumber, 0, 0);
    const SymbolCode markClose = makeSymbolCode(eDPracticeNumber, 0, 1);
    const SymbolCode blank = makeSymbolCode(eDSpace, 0, 0);
    const SymbolCode dot3 = makeSymbolCode(eDDelimiter, 0, 0);
    const auto letter = [](int column) { return makeSymbolCode(eDLetter, 0, column); };
    const auto finger = [](int column) { return makeSymbolCode(eDFinger, 0, column); };
    struct Case {
        const char* name;
        ScoreBuilder::Codes codes;  // after one quarter note in the first part-measure
        bool inHeader;
        std::uint8_t kind;          // of the first sign's record; 0 for none
        std::string text;           // its payload, or for a word its bytes 8-13 up to the first zero
    };
    // A text needs its closing sign and a place in the music; a run of finger numbers needs a
    // following sign that ends it. Lacking that, the first sign gets no record. A run holds six
    // characters, so the last of 1234512 is lost. A marker's payload counts its zero byte, which
    // is why its text is built with a length of 2.
    const Case cases[] = {
        {"words", {open, letter(0), letter(1), blank, dot3, close}, false, AeKind::Words, "ab ."},
        {"words never closed", {open, letter(0), letter(1)}, false, 0, ""},
        {"words in a header line", {open, letter(0), close}, true, 0, ""},
        {"marker", {markOpen, letter(2), markClose}, false, AeKind::TextMetaFirst + 5, std::string("c\0", 2)},
        {"word run", {finger(1), finger(2), letter(0)}, false, AeKind::Word, "12"},
        {"word run of seven", {finger(1), finger(2), finger(3), finger(4), finger(5), finger(1), finger(2), letter(0)},
         false, AeKind::Word, "123451"},
        {"word run at the end", {finger(1), finger(2)}, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        builder = std::make_unique<ScoreBuilder>(std::vector<int>{kStaffPart});
        ScoreBuilder::Codes music{codes::note(0, 2)};
        if (c.inHeader)
            builder->header(c.codes);
        else
            music.insert(music.end(), c.codes.begin(), c.codes.end());
        builder->measure({music}).measure({{}});
        for (const auto& m : score().getMeasures())
            m->getPart(0)->setFlags(0);
        // The quarter gets an octave and a length so that the measure lasts 480 ticks; the tick
        // expected below depends on it.
        auto& quarter = static_cast<SyNote&>(*part(0).getSymbol(0));
        quarter.m_note_pitch_octave.setOctave(4);
        quarter.setDuration(480);
        quarter.setPlayLength(480);
        document->score = &score();
        ScPart& signs = c.inHeader ? *score().getHeader().getHeaderParts().front() : part(0);
        // In the music the quarter note comes first, so the signs start at index 1; a header line
        // starts with them.
        const int firstSign = c.inHeader ? 0 : 1;
        ASSERT_EQ(convert(), 1);

        Symbol& first = *signs.getSymbol(firstSign);
        EXPECT_EQ(first.m_mms.record().kind(), c.kind);
        if (c.kind == AeKind::Word) {
            const auto* bytes = reinterpret_cast<const char*>(first.m_mms.record().bytes + 8);
            // Six text bytes have no closing zero when they are full, so strnlen stops at six.
            EXPECT_EQ(std::string(bytes, strnlen(bytes, 6)), c.text);
        } else if (c.kind != 0) {
            const auto* bytes = reinterpret_cast<const char*>(first.m_mms.payload());
            EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(first.m_mms.payloadSize())), c.text);
            EXPECT_EQ(recordsOfKind(c.kind).size(), 1u);
        }
        if (c.kind != 0) {
            // The measure ends at 480, and the sign goes one tick before that, so it still falls
            // inside its own measure.
            EXPECT_EQ(first.m_mms.record().tick(), 479);  // no carrier after it: the end of its measure
        }
        // Every sign gathered, the one that ends a run included, gives no record of its own.
        for (int i = firstSign + 1; !c.inHeader && i < signs.getSymbolCount(); ++i) {
            // This holds for the music cases without a record too: signs behind an unclosed
            // opening or an unfinished run are marked as gathered all the same.
            EXPECT_EQ(signs.getSymbol(i)->m_mms.linkedWord(), 1) << i;
            EXPECT_EQ(signs.getSymbol(i)->m_mms.record().kind(), 0) << i;
        }
    }
}

TEST_F(ConvertTest, ASignOfAnEmptyMeasureStaysAtItsStart)
{
    sign(part(0), eDFermata, 0, 0);
    ASSERT_EQ(convert(), 1);
    // With no length in the measure, one tick before its end would be -1; the sign must stay at 0
    // instead, and no record may have a negative tick.
    EXPECT_EQ(part(0).getSymbol(0)->m_mms.record().tick(), 0);
    for (const tagAEFORM& r : records())
        EXPECT_GE(r.tick(), 0);
}

// ---- signs of the header lines ----

TEST_F(ConvertTest, MetronomeMarksGiveTheTempoInQuarterNotes)
{
    const auto number = [](int d) { return makeSymbolCode(eDNumber, 0, d); };
    const auto tempo = [](int column) { return makeSymbolCode(eDTempoNote, 0, column); };
    struct Case {
        ScoreBuilder::Codes codes;
        double expected;
    };
    // The mark is turned into quarters per minute: a dotted quarter is 1.5 quarters, 60 x 1.5 =
    // 90; a half is two, 40 x 2 = 80; a range gives its middle, (60 + 72) / 2 = 66.
    const Case cases[] = {
        {{tempo(4), tempo(0), tempo(1), number(6), number(0)}, 90.0},             // dotted quarter = 60
        {{tempo(3), tempo(1), number(4), number(0)}, 80.0},                       // half = 40
        {{tempo(4), tempo(1), number(6), number(0), tempo(2), number(7), number(2)}, 66.0},  // quarter = 60-72
    };
    for (const Case& c : cases) {
        // Drops the header line of the case before, which would otherwise add a second tempo.
        builder->score().getHeader().getHeaderParts().clear();
        builder->header(c.codes);
        ASSERT_EQ(convert(), 1);
        const auto tempos = recordsOfKind(AeKind::Tempo);
        ASSERT_EQ(tempos.size(), 1u);
        EXPECT_DOUBLE_EQ(tempos[0].f64(4), c.expected);
        EXPECT_EQ(tempos[0].tick(), 0);
        EXPECT_EQ(records().front().kind(), AeKind::Tempo);  // before everything else of its tick
    }
}

TEST_F(ConvertTest, HeaderSignsOfAnyLineLandAtTheStart)
{
    // The first line holds a mere space, so the key and the time signature stand on the second
    // one; being on a later line must not move them off tick 0.
    builder->header({codes::Space});
    builder->header({makeSymbolCode(eDKey, 2, 0), findTimeSignatureEntry(3, 8)->code});
    ASSERT_EQ(convert(), 1);
    const auto keys = recordsOfKind(AeKind::KeySignature);
    ASSERT_EQ(keys.size(), 1u);  // the header's own key: no default one
    EXPECT_EQ(keys[0].tick(), 0);
    EXPECT_EQ(keys[0].i8(4), 0);
    const auto times = recordsOfKind(AeKind::TimeSignature);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_EQ(times[0].tick(), 0);
    EXPECT_EQ(times[0].u8(8), 3);
    EXPECT_EQ(times[0].u16(10), 240);
    for (const tagAEFORM& r : records())
        EXPECT_GE(r.tick(), 0);
}

TEST_F(ConvertTest, TimeSignatureBeatLengthFollowsTheDenominator)
{
    // The beat length is a whole note's 1920 ticks divided by the denominator, for example 1920 /
    // 16 = 120.
    for (const auto& [beatType, length] : {std::pair{2, 960}, {4, 480}, {8, 240}, {16, 120}, {32, 60}}) {
        const DiWord* time = findTimeSignatureEntry(2, beatType);
        // A denominator for which the dictionary has no such sign is passed over.
        if (!time)
            continue;
        builder->score().getHeader().getHeaderParts().clear();
        builder->header({time->code});
        ASSERT_EQ(convert(), 1);
        const auto times = recordsOfKind(AeKind::TimeSignature);
        ASSERT_EQ(times.size(), 1u);
        EXPECT_EQ(times[0].u16(10), length) << "2/" << beatType;
    }
}

} // namespace
