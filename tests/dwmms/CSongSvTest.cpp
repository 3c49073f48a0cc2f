/*
 * Checks how the writer turns a stream of records into Standard MIDI File bytes, and how those
 * bytes read back. A test fills a stream, either record by record or by loading a MIDI image, then
 * saves it through CSongSv. The result is compared with literal bytes, or loaded through CSongLd
 * into a second stream whose records are compared with the first. The fixture holds both stream
 * and song pairs, so a test normally fills the first pair before it calls write, and reads into
 * the second. Two value checks work on the conversion functions alone, without a stream.
 */
#include "SmfFixture.h"
#include "StoreFixture.h"

#include "libs/dwmms/CSong.h"
#include "libs/dwmms/CSongLd.h"
#include "libs/dwmms/CSongSv.h"
#include "libs/dwmms/MmsUtil.h"
#include "libs/dwmms/SongStatus.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The tempo record keeps beats per minute as a double at byte 4, the same offset where a pitch
// bend keeps its cents. The round-trip test further down relies on that shared offset.
tagAEFORM tempo(long tick, double bpm)
{
    tagAEFORM r = rec(AeKind::Tempo, tick);
    r.setF64(4, bpm);
    return r;
}

// The bytes of the first track's events, its header left out.
Bytes firstTrackEvents(const Bytes& file)
{
    // 22 is the 14-byte MThd chunk plus the 8 bytes of track tag and length. The slice runs to the
    // end of the file, so it is one track's events just for a single-track file.
    if (file.size() < 22)
        return {};
    return Bytes(file.begin() + 22, file.end());
}

} // namespace

class SmfWriter : public StoreTest {
protected:
    // With both arguments left at -1 the saver picks format and division itself; for a song that
    // was loaded from a file, the note-off test below expects the source's own header back. A
    // mismatch in status is reported, but the bytes gathered so far are still returned.
    Bytes write(short format = -1, short division = -1, int expected = 0)
    {
        CSongSv sv;
        sv.AttachSong(&song);
        EXPECT_EQ(sv.AttachStream(&stream), 0);
        Bytes out;
        EXPECT_EQ(sv.SaveSMF(out, format, division), expected);
        return out;
    }
    // Reads a written file into `back`; the read's status.
    int readBack(const Bytes& file)
    {
        CSongLd ld;
        ld.AttachStream(&back);
        ld.AttachSong(&backSong);
        return ld.ReadImage(file.data(), file.size());
    }

    CStream stream;
    CSong song;
    CStream back;
    CSong backSong;
};

// 480 stream ticks make a quarter note, so at division 96 times shrink by five: 480 becomes 96
// (0x60) and the gate of 240 becomes 48 (0x30). The first note ends at 720, which leaves 240
// ticks, again 0x30, before the note at 960. The tempo is 60,000,000 / 120 = 500,000 microseconds,
// or 07 A1 20.
TEST_F(SmfWriter, DeltasAreConvertedToTheDivisionAndNoteOffsFollowTheirGates)
{
    insertAt(stream, tempo(0, 120.0));
    insertAt(stream, note(480, 60, 240));
    insertAt(stream, note(960, 62, 0));
    const Bytes file = write(0, 96);
    const Bytes header = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k' };
    ASSERT_GE(file.size(), header.size());
    EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
    const Bytes expected = {
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tempo
        0x60, 0x90, 60, 100,                       // 96 later
        0x30, 0x80, 60, 0x40,                      // 48 later
        0x30, 0x90, 62, 100,
        0x00, 0x80, 62, 0x40,                      // gate 0: off at once
        0x00, 0xFF, 0x2F, 0x00,
    };
    EXPECT_EQ(firstTrackEvents(file), expected);
    // Byte 21 is the lowest of the four big-endian length bytes. The 27 expected bytes fit in it.
    EXPECT_EQ(file[21], expected.size());
}

TEST_F(SmfWriter, RecordsBecomeTheirMessages)
{
    struct Case {
        const char* name;
        tagAEFORM record;
        Bytes bytes;
    };
    // One bank record carries both halves, byte 8 for controller 0 and byte 9 for controller 32
    // (0x20), and so becomes two messages. Its line, 3, comes out as the channel in 0xB3.
    tagAEFORM bank = rec(AeKind::ControlChange, 0, 3);
    bank.setU8(4, 0);
    bank.setU8(8, 1);
    bank.setU8(9, 2);
    // Pan is held as a signed offset from the centre: -64 is written as 0 and 63 as 127.
    tagAEFORM panLeft = rec(AeKind::ControlChange, 0);
    panLeft.setU8(4, 10);
    panLeft.setI8(8, -64);
    tagAEFORM panRight = panLeft;
    panRight.setI8(8, 63);
    // Cents at byte 4 are measured against the range in semitones at byte 12. 200 cents over a
    // range of 2 is a full bend, 8192 + 8191 = 16383, sent as 7F 7F with the low seven bits first.
    tagAEFORM bendUp = rec(AeKind::PitchBend, 0);
    bendUp.setF64(4, 200.0);
    bendUp.setU8(12, 2);
    tagAEFORM bendDown = bendUp;
    bendDown.setF64(4, -200.0);
    // Byte 10 holds the beat's length in ticks, where the file wants a power of two: 240 ticks is
    // an eighth of a 1920-tick whole note, so the denominator byte is 3.
    tagAEFORM timeSig = rec(AeKind::TimeSignature, 0);
    timeSig.setU8(8, 6);
    timeSig.setU16(10, 240);
    timeSig.setU8(12, 36);
    timeSig.setU8(13, 8);
    tagAEFORM mode = rec(AeKind::ChannelMode, 0, 1);
    mode.setU8(4, 123);
    const Case cases[] = {
        { "bank select pair", bank, { 0x00, 0xB3, 0x00, 0x01, 0x00, 0xB3, 0x20, 0x02 } },
        { "pan hard left", panLeft, { 0x00, 0xB0, 0x0A, 0x00 } },
        { "pan hard right", panRight, { 0x00, 0xB0, 0x0A, 0x7F } },
        { "bend up", bendUp, { 0x00, 0xE0, 0x7F, 0x7F } },
        { "bend down", bendDown, { 0x00, 0xE0, 0x01, 0x00 } },  // -8191, as the reader takes 0x0000
        { "time signature", timeSig, { 0x00, 0xFF, 0x58, 0x04, 6, 3, 36, 8 } },
        { "mode message", mode, { 0x00, 0xB1, 123, 0 } },
    };
    for (const Case& c : cases) {
        // The cases share the fixture's stream, so the previous record has to go before the next
        // is written.
        stream.MmsClearStream();
        insertAt(stream, c.record);
        Bytes expected = c.bytes;
        expected.insert(expected.end(), { 0x00, 0xFF, 0x2F, 0x00 });
        EXPECT_EQ(firstTrackEvents(write(0, 480)), expected) << c.name;
    }
}

// The length after F0 counts the bytes that follow it, the closing F7 included, so the eight bytes
// given are written with length 7. A meta without data still gets its length byte, 0.
TEST_F(SmfWriter, SysExAndMetasCarryTheirPayloads)
{
    unsigned char sysex[] = { 0xF0, 0x41, 0x10, 0x42, 0x12, 0x00, 0x00, 0xF7 };
    tagAEFORM head = rec(AeKind::SysEx, 0);
    head.setU8(4, 0xF0);
    // Inserts go after the cursor. From the bottom, the three records at tick 0 keep the order in
    // which they are inserted here, which the expected bytes depend on.
    stream.MmsSeekBottom();
    ASSERT_EQ(stream.MmsInsSysEx(&head, sysex, 8), 0);
    tagAEFORM name = rec(AeKind::TextMetaFirst + 2, 0);
    name.setU8(4, 3);
    ASSERT_EQ(stream.MmsInsMeta(&name, nullptr, 0), 0);
    tagAEFORM program = rec(AeKind::ProgramChange, 0);
    program.setU8(4, 7);
    ASSERT_EQ(stream.MmsInsRec(&program), 0);
    const Bytes expected = {
        0x00, 0xF0, 0x07, 0x41, 0x10, 0x42, 0x12, 0x00, 0x00, 0xF7,
        0x00, 0xFF, 0x03, 0x00,
        0x00, 0xC0, 0x07,
        0x00, 0xFF, 0x2F, 0x00,
    };
    EXPECT_EQ(firstTrackEvents(write(0, 480)), expected);
}

// The highest track number in use sets the track count, so track 1 gets a chunk although it has no
// records. Without it the second note would read back on track 1 instead of 2. The count is also
// stored in the song.
TEST_F(SmfWriter, RecordsOfSeveralTracksMakeAFormatOneFile)
{
    insertAt(stream, note(0, 60, 480));
    tagAEFORM other = note(480, 64, 480);
    other.setTrack(2);
    insertAt(stream, other);
    const Bytes file = write(0, 480);
    EXPECT_EQ(file[9], 1);   // format 1 whatever was asked
    EXPECT_EQ(file[11], 3);  // tracks 0, 1 and 2
    EXPECT_EQ(song.m_trackCount, 3);

    ASSERT_EQ(readBack(file), 0);
    const auto recs = eventRecords(back);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[1].track(), 2);
    EXPECT_EQ(recs[1].tick(), 480);
    EXPECT_EQ(recs[1].gate(), 480);
}

// Records are compared rather than bytes, because the source uses running status (3E 50 has no
// status byte of its own) while the writer repeats the status. The delta 83 60 is 3 * 128 + 96 =
// 480 and 81 70 is 240, so the two notes last 480 and 240 ticks.
TEST_F(SmfWriter, WhatIsWrittenReadsBackAsTheSameRecords)
{
    const Bytes source = smfFile(1, 480, {
        track({ 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08,
                0x00, 0xFF, 0x03, 0x03, 'P', 'n', 'o' }),
        track({ 0x00, 0xB0, 0x00, 0x01, 0x00, 0xB0, 0x20, 0x02, 0x00, 0xC0, 0x05, 0x00, 0xB0, 0x07, 0x50,
                0x00, 0x90, 0x3C, 0x40, 0x83, 0x60, 0x3E, 0x50, 0x00, 0x80, 0x3C, 0x40, 0x81, 0x70, 0x80, 0x3E,
                0x40, 0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7, 0x00, 0xE0, 0x00, 0x50 }),
    });
    CSongLd ld;
    ld.AttachStream(&stream);
    ld.AttachSong(&song);
    ASSERT_EQ(ld.ReadImage(source.data(), source.size()), 0);
    const Bytes file = write();
    CStream back;
    CSong backSong;
    CSongLd again;
    again.AttachStream(&back);
    again.AttachSong(&backSong);
    ASSERT_EQ(again.ReadImage(file.data(), file.size()), 0);
    EXPECT_EQ(allRecords(back), allRecords(stream));
    EXPECT_EQ(backSong.m_trackCount, 2);
}

// A file opened and saved again keeps its note-offs: a note-on of velocity 0
// stays one, a note-off keeps its velocity. A note no file gave ends with the
// usual note-off of velocity 64.
TEST_F(SmfWriter, NoteOffsAreWrittenBackAsTheyWereRead)
{
    const Bytes events = {
        0x00, 0x90, 0x3C, 0x40, 0x83, 0x60, 0x90, 0x3C, 0x00,  // ended by a note-on of velocity 0
        0x00, 0x90, 0x3E, 0x40, 0x83, 0x60, 0x80, 0x3E, 0x05,  // by a note-off of velocity 5
        0x00, 0x90, 0x40, 0x40, 0x83, 0x60, 0x80, 0x40, 0x00,  // by a note-off of velocity 0
        0x00, 0xFF, 0x2F, 0x00,
    };
    const Bytes source = smfFile(0, 480, { events });
    CSongLd ld;
    ld.AttachStream(&stream);
    ld.AttachSong(&song);
    ASSERT_EQ(ld.ReadImage(source.data(), source.size()), 0);
    // The whole file is compared, header included, so format and division must also come back from
    // the loaded song.
    EXPECT_EQ(write(), source);

    stream.MmsClearStream();
    insertAt(stream, note(0, 60, 480));
    EXPECT_EQ(firstTrackEvents(write(0, 480)), (Bytes{ 0x00, 0x90, 0x3C, 0x64, 0x83, 0x60, 0x80, 0x3C, 0x40,
                                                       0x00, 0xFF, 0x2F, 0x00 }));
}

// A SysEx kept without its first byte, as earlier conversions stored the GM
// System On, is still written as a whole message: the head names that byte.
TEST_F(SmfWriter, ASysExKeptWithoutItsFirstByteIsWrittenWhole)
{
    unsigned char rest[] = { 0x7E, 0x7F, 0x09, 0x01, 0xF7 };
    tagAEFORM head = rec(AeKind::SysEx, 0);
    head.setU8(4, 0xF0);
    stream.MmsSeekBottom();
    ASSERT_EQ(stream.MmsInsSysEx(&head, rest, 5), 0);
    EXPECT_EQ(firstTrackEvents(write(0, 480)),
              (Bytes{ 0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x00, 0xFF, 0x2F, 0x00 }));
}

// Saving must not move a value: the writer's way back from cents and beats per
// minute is the exact inverse of the reader's way in.
TEST(SmfValues, EveryBendAndTempoComesBackAsItWasRead)
{
    // The comparison of doubles is exact. A raw 0 comes back as 1, since both read as the full
    // downward bend of -8191 steps. With range 0 the raw value need not return, just the cents.
    for (int range : { 0, 1, 2, 12, 24, 127 }) {
        for (int raw = 0; raw <= 16383; ++raw) {
            const double cents = smfBendCents(raw, range);
            const int written = smfBendValue(cents, range);
            ASSERT_EQ(smfBendCents(written, range), cents) << "bend " << raw << " range " << range;
            if (range > 0) {
                ASSERT_EQ(written, raw == 0 ? 1 : raw) << "bend " << raw << " range " << range;
            }
        }
    }
    // 16777215 is the largest value the three tempo bytes can hold. 0 is left out because it has
    // no finite tempo.
    for (unsigned long micros = 1; micros <= 16777215; ++micros)
        ASSERT_EQ(smfTempoMicros(smfTempoBpm(micros)), micros);
}

TEST_F(SmfWriter, BendsAndTemposSurviveReadSaveRead)
{
    // The low seven bits go first: a raw 8192, the centre, is sent as 00 40. A delta of 1 gives
    // each bend its own tick, so the order of the records is settled.
    Bytes bends;
    for (int raw = 0; raw <= 16383; ++raw)
        bends.insert(bends.end(), { 0x01, 0xE0, static_cast<std::uint8_t>(raw & 0x7F), static_cast<std::uint8_t>(raw >> 7) });
    Bytes tempos;
    const auto addTempo = [&tempos](std::uint32_t micros) {
        tempos.insert(tempos.end(), { 0x01, 0xFF, 0x51, 0x03 });
        appendBE(tempos, micros, 3);
    };
    for (std::uint32_t micros : { 1u, 2u, 3u, 7u, 499999u, 500000u, 500001u, 16777214u, 16777215u })
        addTempo(micros);
    for (std::uint32_t micros = 11; micros < 16777215; micros += 997)
        addTempo(micros);
    const Bytes source = smfFile(1, 480, { track(tempos), track(bends) });
    CSongLd ld;
    ld.AttachStream(&stream);
    ld.AttachSong(&song);
    ASSERT_EQ(ld.ReadImage(source.data(), source.size()), 0);
    // Shows that no bend was dropped on loading, before the save is judged.
    ASSERT_EQ(stream.MmsGetNumEvent(AeKind::PitchBend), 16384);

    const Bytes file = write();
    CStream back;
    CSong backSong;
    CSongLd again;
    again.AttachStream(&back);
    again.AttachSong(&backSong);
    ASSERT_EQ(again.ReadImage(file.data(), file.size()), 0);
    const auto before = eventRecords(stream);
    const auto after = eventRecords(back);
    ASSERT_EQ(after.size(), before.size());
    // Byte 4 holds cents in a bend and beats per minute in a tempo, so one exact comparison serves
    // both kinds.
    for (std::size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(after[i].f64(4), before[i].f64(4)) << "record " << i << " of kind " << int(before[i].kind());
}

TEST_F(SmfWriter, AFailedWriteLeavesTheFileAsItWas)
{
    const auto dir = std::filesystem::temp_directory_path() / ("dwmms-sv-" + m_name.substr(1));
    std::filesystem::create_directories(dir);
    const auto path = dir / "song.mid";
    // The unnamed stream is closed at the end of this statement, so "old" is on disk before the
    // writer runs.
    std::ofstream(path) << "old";
    insertAt(stream, note(0, 60, 480));

    CSongSv sv;
    sv.AttachSong(&song);
    ASSERT_EQ(sv.AttachStream(&stream), 0);
    // Both unsuitable formats are refused with their own status before the existing file is
    // touched.
    EXPECT_EQ(sv.WritePhrase(path.c_str(), 2, 480), SongStatus::FormatTwo);
    EXPECT_EQ(sv.WritePhrase(path.c_str(), 5, 480), SongStatus::UnknownFormat);
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    EXPECT_EQ(sv.WritePhrase((dir / "no" / "such.mid").c_str(), 0, 480), SongStatus::FileError);

    ASSERT_EQ(sv.WritePhrase(path.c_str(), 0, 480), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // no temporary file left
    CStream back;
    CSong backSong;
    CSongLd ld;
    ld.AttachStream(&back);
    ld.AttachSong(&backSong);
    EXPECT_EQ(ld.ReadPhrase(path.c_str()), 0);
    EXPECT_EQ(eventRecords(back).size(), 1u);
    std::filesystem::remove_all(dir);
}

// Note i starts at tick i with gate 1000 - i, so the 100 note-offs fall together on tick 1000. The
// starts differ, which is why notes[i] can be matched by index after reading back.
TEST_F(SmfWriter, AnyNumberOfSoundingNotesIsWritten)
{
    // 100 notes sound together; their note-offs come by tick, then line, then as queued.
    for (int i = 0; i < 100; ++i)
        insertAt(stream, note(i, static_cast<std::uint8_t>(i), 1000 - i, static_cast<std::uint8_t>(i % 2)));
    const Bytes file = write(0, 480);
    ASSERT_EQ(readBack(file), 0);
    const auto notes = eventRecords(back);
    ASSERT_EQ(notes.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(notes[static_cast<std::size_t>(i)].noteNumber(), i);
        EXPECT_EQ(notes[static_cast<std::size_t>(i)].gate(), 1000 - i);
    }
}

// The four notes end at 480, where the volume change also stands. The wait 83 60 is therefore
// spent on the first note-off and the events after it have delta 0, with the controller last.
TEST_F(SmfWriter, NoteOffsOfOneTickGoByLineThenAsQueuedBeforeTheRecordsOfThatTick)
{
    insertAt(stream, note(0, 60, 480, 1));
    insertAt(stream, note(0, 61, 480, 0));
    insertAt(stream, note(0, 62, 480, 1));
    insertAt(stream, note(0, 63, 480, 0));
    tagAEFORM volume = rec(AeKind::ControlChange, 480);
    volume.setU8(4, 7);
    volume.setU8(8, 100);
    insertAt(stream, volume);
    const Bytes expected = {
        0x00, 0x91, 60, 100, 0x00, 0x90, 61, 100, 0x00, 0x91, 62, 100, 0x00, 0x90, 63, 100,
        0x83, 0x60, 0x80, 61, 0x40, 0x00, 0x80, 63, 0x40,  // line 0 first, in the order queued
        0x00, 0x81, 60, 0x40, 0x00, 0x81, 62, 0x40,
        0x00, 0xB0, 0x07, 100,
        0x00, 0xFF, 0x2F, 0x00,
    };
    EXPECT_EQ(firstTrackEvents(write(0, 480)), expected);
}

TEST_F(SmfWriter, TimingDeviationsAreWrittenIntoTheTimes)
{
    tagAEFORM late = note(0, 60, 480);
    late.setDeviation(96);
    insertAt(stream, late);
    const Bytes expected = { 0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0x40, 0x00, 0xFF, 0x2F, 0x00 };
    EXPECT_EQ(firstTrackEvents(write(0, 480)), expected);
}

TEST_F(SmfWriter, EventsHiddenByTheViewFilterAreWrittenToo)
{
    insertAt(stream, note(0, 60, 480));
    insertAt(stream, note(0, 64, 480, 1));
    tagAEFORM* r = nullptr;
    // The flag is set through the record's own pointer, which leaves the page's counts stale.
    // MmsRefreshSteps recounts them, so that the show view drops to one record while the writer
    // still has to find two.
    ASSERT_EQ(stream.MmsReadSaveRec(2, &r), 0);
    r->setFlags(AeFlag::Hidden);
    stream.MmsRefreshSteps();
    ASSERT_EQ(stream.MmsShowRecCount(), 1);
    const Bytes file = write(0, 480);
    ASSERT_EQ(readBack(file), 0);
    EXPECT_EQ(eventRecords(back).size(), 2u);
}
