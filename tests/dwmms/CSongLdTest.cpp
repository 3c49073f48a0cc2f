/*
 * Builds small Standard MIDI Files as byte vectors, hands them to CSongLd and checks the records,
 * song values, return codes and fault details that come out. Most tests go through the fixture's
 * read(), which attaches a stream and a song to a fresh reader, and then look at the stream
 * through events(). The stream lives as long as the test and a read adds to what it already holds,
 * so a test that reads several files either clears it in between or counts the older records too.
 * Expected times are in store ticks, 480 to a quarter note, whatever the division of the file.
 */
#include "SmfFixture.h"
#include "StoreFixture.h"

#include "libs/dwmms/CSong.h"
#include "libs/dwmms/CSongLd.h"
#include "libs/dwmms/SongStatus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>

class SmfReader : public StoreTest {
protected:
    // Returns the reader's status and keeps nothing else of the reader, so a test that needs
    // fault() afterwards must make its own CSongLd. The stream is not cleared here: records of an
    // earlier read stay in front of the new ones.
    int read(const Bytes& file)
    {
        CSongLd ld;
        ld.AttachStream(&stream);
        ld.AttachSong(&song);
        return ld.ReadImage(file.data(), file.size());
    }
    // Gives a copy of the records without the continuation records that carry SysEx and text
    // bytes, so one event counts as one entry. allRecords() is the one to use when the payload
    // bytes matter.
    std::vector<tagAEFORM> events() { return eventRecords(stream); }

    CStream stream;
    CSong song;
};

TEST_F(SmfReader, HeaderValuesGoIntoTheSong)
{
    ASSERT_EQ(read(smfFile(1, 96, { track({}), track({}) })), 0);
    EXPECT_EQ(song.m_read, 1);
    EXPECT_EQ(song.m_format, 1);
    EXPECT_EQ(song.m_trackCount, 2);
    EXPECT_EQ(song.m_division, 96);
    EXPECT_EQ(song.m_smpte, 0);

    CSong smpte;
    CSongLd ld;
    ld.AttachStream(&stream);
    ld.AttachSong(&smpte);
    // The division is written as 0 only as a placeholder. It occupies bytes 12 and 13 of the file,
    // after the 8-byte chunk head, the format and the track count, and is overwritten below.
    Bytes file = smfFile(0, 0, { track({}) });
    file[12] = 0xE7;  // -25 frames per second
    file[13] = 40;
    ASSERT_EQ(ld.ReadImage(file.data(), file.size()), 0);
    // A division whose top bit is set means SMPTE timing. The song keeps that first byte without
    // the top bit: 0xE7 & 0x7F = 0x67. The division then reads 480, not the 40 ticks per frame of
    // the second byte.
    EXPECT_EQ(smpte.m_smpte, 0x67);
    EXPECT_EQ(smpte.m_division, 480);
}

TEST_F(SmfReader, TracksAreMergedInTimeThenTrackOrderAtTheStoreResolution)
{
    // Division 96: a delta of 96 is a quarter note, 480 ticks.
    const Bytes t0 = track({ 0x60, 0xC0, 0x05, 0x00, 0xC0, 0x06 });
    // The second delta, 0x30, is 48 file ticks. Scaled by 480 / 96 = 5 it becomes 240, so this
    // track's events fall at 480 and 720.
    const Bytes t1 = track({ 0x60, 0xC1, 0x07, 0x30, 0xC1, 0x08 });
    ASSERT_EQ(read(smfFile(1, 96, { t0, t1 })), 0);
    const auto recs = events();
    ASSERT_EQ(recs.size(), 4u);
    // Three events share tick 480. Both of track 0 come before the one of track 1, since an event
    // with delta 0 still belongs to its track's turn.
    const int ticks[] = { 480, 480, 480, 720 };
    const int programs[] = { 5, 6, 7, 8 };
    const int tracks[] = { 0, 0, 1, 1 };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(recs[i].kind(), AeKind::ProgramChange);
        EXPECT_EQ(recs[i].tick(), ticks[i]) << i;
        EXPECT_EQ(recs[i].u8(4), programs[i]) << i;
        EXPECT_EQ(recs[i].track(), tracks[i]) << i;
        EXPECT_EQ(recs[i].line(), tracks[i]) << i;
    }
}

TEST_F(SmfReader, EventsOfEqualTimeComeInTrackOrderWhateverTheFirstTimes)
{
    const Bytes five0 = track({ 0x05, 0xC0, 0x01 });
    const Bytes five1 = track({ 0x05, 0xC0, 0x02 });
    // This track starts first, at 3, and reaches 5 with its second event (3 + 2). By then it has
    // already been served once, which must not put it ahead of tracks 0 and 1 at time 5.
    const Bytes three = track({ 0x03, 0xC0, 0x03, 0x02, 0xC0, 0x04 });
    ASSERT_EQ(read(smfFile(1, 480, { five0, five1, three })), 0);
    std::vector<int> tracks;
    for (const tagAEFORM& r : events())
        tracks.push_back(r.track());
    // Track 2 alone at 3, then tracks 0, 1 and 2 at 5. A merge that stayed with the track it
    // served last would give 2, 2, 0, 1 instead.
    EXPECT_EQ(tracks, (std::vector<int>{ 2, 0, 1, 2 }));
}

TEST_F(SmfReader, NotesGetTheirGatesAndUnpairedHalvesKeepTheirOwnKinds)
{
    const Bytes t = track({
        0x00, 0x90, 0x3C, 0x40,  // note on C4
        0x00, 0x3E, 0x40,        // running status: note on D4
        0x78, 0x90, 0x3C, 0x00,  // 120 later: C4 off by velocity 0
        0x78, 0x80, 0x3E, 0x10,  // 240: D4 off
        0x00, 0x80, 0x40, 0x00,  // off without an on
        0x00, 0x91, 0x43, 0x50,  // never ended
    });
    ASSERT_EQ(read(smfFile(0, 480, { t })), 0);
    const auto recs = events();
    // Six channel events make four records: each of the two completed notes takes an on and an
    // off, while the stray off and the unended on stand alone.
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_EQ(recs[0].kind(), AeKind::Note);
    EXPECT_EQ(recs[0].noteNumber(), 0x3C);
    EXPECT_EQ(recs[0].gate(), 120);
    // D4 began at 0 by running status and ended at 120 + 120 = 240. It stays behind C4 although it
    // ended later, because a record's place follows the start of its note.
    EXPECT_EQ(recs[1].kind(), AeKind::Note);
    EXPECT_EQ(recs[1].noteNumber(), 0x3E);
    EXPECT_EQ(recs[1].velocity(), 0x40);
    EXPECT_EQ(recs[1].gate(), 240);
    EXPECT_EQ(recs[2].kind(), AeKind::NoteOffOnly);
    EXPECT_EQ(recs[2].noteNumber(), 0x40);
    EXPECT_EQ(recs[2].tick(), 240);
    EXPECT_EQ(recs[3].kind(), AeKind::NoteOnOnly);
    // A note without an end gets a gate of 1920 ticks, four quarter notes, along with a kind of
    // its own that tells it from a real Note of that length.
    EXPECT_EQ(recs[3].gate(), 1920);
    EXPECT_EQ(recs[3].line(), 1);
}

TEST_F(SmfReader, ControllerHalvesArePairedIntoOneRecord)
{
    struct Case {
        const char* name;
        Bytes events;
        // The controller is the number of the MSB half even when only the LSB arrived: controller
        // 32 is expected as 0 with its 2 in the second value. Pan is stored relative to its
        // centre, so 0x40 becomes 64 - 64 = 0.
        std::vector<std::array<int, 4>> expected;  // controller, value, second value, kind
    };
    // In the case of separated halves the delta 0x83 0x61 is 3 * 128 + 97 = 481 ticks, one more
    // than a quarter note. The late LSB no longer completes the first record but gets a second
    // one, which repeats the MSB value 1 beside its own 2.
    const Case cases[] = {
        { "volume", { 0x00, 0xB0, 0x07, 0x64 }, { { 7, 100, 0, AeKind::ControlChange } } },
        { "pan centre", { 0x00, 0xB0, 0x0A, 0x40 }, { { 10, 0, 0, AeKind::ControlChange } } },
        { "bank pair", { 0x00, 0xB0, 0x00, 0x01, 0x00, 0xB0, 0x20, 0x02 }, { { 0, 1, 2, AeKind::ControlChange } } },
        { "lone LSB", { 0x00, 0xB0, 0x20, 0x02 }, { { 0, 0, 2, AeKind::ControlChange } } },
        { "halves a bar apart",
          { 0x00, 0xB0, 0x00, 0x01, 0x83, 0x61, 0xB0, 0x20, 0x02 },
          { { 0, 1, 0, AeKind::ControlChange }, { 0, 1, 2, AeKind::ControlChange } } },
        { "mode message", { 0x00, 0xB0, 0x7B, 0x00 }, { { 123, 0, 0, AeKind::ChannelMode } } },
    };
    for (const Case& c : cases) {
        // Without this the records of the earlier cases would still be in the stream, and both the
        // count and the indexes below would be off.
        stream.MmsClearStream();
        ASSERT_EQ(read(smfFile(0, 480, { track(c.events) })), 0) << c.name;
        const auto recs = events();
        ASSERT_EQ(recs.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < recs.size(); ++i) {
            EXPECT_EQ(recs[i].kind(), c.expected[i][3]) << c.name;
            EXPECT_EQ(recs[i].u8(4), c.expected[i][0]) << c.name;
            EXPECT_EQ(recs[i].u8(8), c.expected[i][1]) << c.name;
            EXPECT_EQ(recs[i].u8(9), c.expected[i][2]) << c.name;
        }
    }
}

TEST_F(SmfReader, BendRangeSetThroughRpnZeroScalesLaterPitchBends)
{
    const Bytes t = track({
        0x00, 0xE0, 0x7F, 0x7F,                                        // +8191 with range 2
        0x00, 0xB0, 0x65, 0x00, 0x00, 0xB0, 0x64, 0x00, 0x00, 0xB0, 0x06, 0x0C,  // RPN 0 = 12
        0x00, 0xE0, 0x7F, 0x7F,                                        // +8191 with range 12
        0x00, 0xE0, 0x00, 0x40,                                        // centre
        0x00, 0xE1, 0x00, 0x00,                                        // raw 0 on another line
    });
    ASSERT_EQ(read(smfFile(0, 480, { t })), 0);
    // The RPN controllers leave records of their own between the bends, so the bends are picked
    // out by kind before they are counted.
    std::vector<tagAEFORM> bends;
    for (const tagAEFORM& r : events()) {
        if (r.kind() == AeKind::PitchBend)
            bends.push_back(r);
    }
    ASSERT_EQ(bends.size(), 4u);
    // Bends are stored in cents together with the range in semitones that was in force. The raw
    // value 0x3FFF is 16383 - 8192 = 8191, the highest upward step, and must give exactly 2 * 100
    // = 200, so upward values are divided by 8191.
    EXPECT_NEAR(bends[0].f64(4), 200.0, 1e-9);
    EXPECT_EQ(bends[0].u8(12), 2);
    // The same bytes as the first bend now mean 12 * 100 = 1200 cents. The first record keeps its
    // 200, since a new range acts only on bends that follow it.
    EXPECT_NEAR(bends[1].f64(4), 1200.0, 1e-9);
    EXPECT_EQ(bends[1].u8(12), 12);
    EXPECT_EQ(bends[2].f64(4), 0.0);
    EXPECT_NEAR(bends[3].f64(4), -200.0, 1e-9);
}

TEST_F(SmfReader, MetaAndSystemExclusiveEventsBecomeTheirRecords)
{
    const Bytes t = track({
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,              // 120 bpm
        0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08,        // 3/4
        0x00, 0xFF, 0x59, 0x02, 0xFD, 0x01,                    // three flats, minor
        0x00, 0xFF, 0x54, 0x05, 0x61, 0x02, 0x03, 0x04, 0x05,  // rate 3, 1 h
        0x00, 0xFF, 0x03, 0x04, 'S', 'o', 'n', 'g',            // track name
        0x00, 0xF0, 0x07, 0x41, 0x10, 0x42, 0x12, 0x00, 0x00, 0xF7,
        0x00, 0xFF, 0x21, 0x01, 0x01,                          // port B from here
        0x00, 0x92, 0x3C, 0x40, 0x10, 0x82, 0x3C, 0x00,
        0x00, 0xFF, 0x0A, 0x00,                                // unknown meta, empty
    });
    ASSERT_EQ(read(smfFile(0, 480, { t })), 0);
    // The position matters to callers that go on to read the stream, since nothing after ReadImage
    // has moved it here.
    EXPECT_EQ(stream.MmsCurSaveRecPos(), 0);  // left at the top
    const auto recs = events();
    ASSERT_EQ(recs.size(), 9u);
    EXPECT_EQ(recs[0].kind(), AeKind::Tempo);
    // The three data bytes are 0x07A120 = 500,000 microseconds per quarter note, and 60,000,000 /
    // 500,000 = 120.
    EXPECT_DOUBLE_EQ(recs[0].f64(4), 120.0);
    EXPECT_EQ(recs[1].kind(), AeKind::TimeSignature);
    EXPECT_EQ(recs[1].u8(8), 3);
    // The length of one beat in ticks. The file gives the denominator as a power of two, 2 for a
    // quarter, so it is 1920 / 4 = 480.
    EXPECT_EQ(recs[1].u16(10), 480);
    EXPECT_EQ(recs[1].u8(12), 0x18);
    EXPECT_EQ(recs[1].u8(13), 8);
    EXPECT_EQ(recs[2].kind(), AeKind::KeySignature);
    EXPECT_EQ(recs[2].i8(4), -3);
    EXPECT_EQ(recs[2].u8(5), 1);
    EXPECT_EQ(recs[3].kind(), AeKind::SmpteOffset);
    // The first data byte 0x61 packs two values: the rate in bits 5 and 6 (0x61 >> 5 = 3) and the
    // hour in the low five bits (0x61 & 0x1F = 1).
    EXPECT_EQ(recs[3].u8(6), 3);
    EXPECT_EQ(recs[3].u8(7), 1);
    EXPECT_EQ(recs[3].u8(11), 5);
    // Text metas have one kind for each type, counted from type 1, so type 3 lies 2 above the
    // first. The type itself is also kept in byte 4.
    EXPECT_EQ(recs[4].kind(), AeKind::TextMetaFirst + 2);
    EXPECT_EQ(recs[4].u8(4), 3);
    EXPECT_EQ(recs[4].payloadLength(), 4);
    EXPECT_EQ(recs[5].kind(), AeKind::SysEx);
    EXPECT_EQ(recs[5].u8(4), 0xF0);
    // The file's length byte says 7 because it does not count the leading 0xF0. The record counts
    // it, hence 8.
    EXPECT_EQ(recs[5].payloadLength(), 8);
    EXPECT_EQ(recs[6].kind(), AeKind::PortSelect);
    EXPECT_EQ(recs[7].kind(), AeKind::Note);
    // Port B shifts the lines by 16, so channel 2 becomes 16 + 2 = 18. A meta event has no channel
    // and gets the first line of the port, 16, as the last record shows.
    EXPECT_EQ(recs[7].line(), 18);
    EXPECT_EQ(recs[7].gate(), 16);
    EXPECT_EQ(recs[8].kind(), AeKind::OtherMeta);
    EXPECT_EQ(recs[8].u8(4), 0x0A);
    EXPECT_EQ(recs[8].line(), 16);

    // The SysEx is stored whole, first byte included, in one continuation record.
    const auto all = allRecords(stream);
    const auto head = std::find_if(all.begin(), all.end(), [](const tagAEFORM& r) { return r.kind() == AeKind::SysEx; });
    ASSERT_NE(head + 1, all.end());
    const std::uint8_t expected[] = { 0xF0, 0x41, 0x10, 0x42, 0x12, 0x00, 0x00, 0xF7 };
    EXPECT_TRUE((head + 1)->hasFlag(AeFlag::Continuation));
    // Payload starts at byte 4 of a continuation record.
    EXPECT_EQ(std::memcmp(&(head + 1)->bytes[4], expected, 8), 0);
}

TEST_F(SmfReader, TracksBeyondWhatARecordCanNameAreRefusedNotFolded)
{
    // Each track sounds one note named after its number.
    const auto tracks = [](int count) {
        std::vector<Bytes> out;
        // The key is the track number modulo 128, so tracks 0 and 128 sound the same key on the
        // same line at the same time. Only the track number tells which note an off belongs to.
        for (int i = 0; i < count; ++i)
            out.push_back(track({ 0x00, 0x90, static_cast<std::uint8_t>(i % 128), 0x40, 0x60, 0x80,
                                  static_cast<std::uint8_t>(i % 128), 0x40 }));
        return out;
    };
    ASSERT_EQ(read(smfFile(1, 480, tracks(256))), 0);
    const auto notes = events();
    ASSERT_EQ(notes.size(), 256u);
    // 255 is the highest track number a record can hold, so 256 tracks is the largest file
    // accepted.
    EXPECT_EQ(notes.back().track(), 255);
    EXPECT_EQ(notes.back().noteNumber(), 255 % 128);

    stream.MmsClearStream();
    EXPECT_EQ(read(smfFile(1, 480, tracks(300))), SongStatus::TooManyTracks);
    // The refusal comes before any record is stored. Stored modulo 256, track 256 would pass for
    // track 0.
    EXPECT_EQ(stream.MmsSaveRecCount(), 0);
}

TEST_F(SmfReader, EveryNoteOfAHugeChordGetsItsGate)
{
    Bytes t;
    for (int key = 0; key < 100; ++key)
        t.insert(t.end(), { 0x00, 0x90, static_cast<std::uint8_t>(key), 0x40 });
    // The delta 0x83 0x60 is 3 * 128 + 96 = 480. Key 0 carries it, and the other 99 offs follow
    // with delta 0. A hundred sounding notes is more than the 64 slots of the recorder, so this
    // reader may not share that limit.
    t.insert(t.end(), { 0x83, 0x60, 0x80, 0, 0x40 });  // a quarter later
    for (int key = 1; key < 100; ++key)
        t.insert(t.end(), { 0x00, 0x80, static_cast<std::uint8_t>(key), 0x40 });
    ASSERT_EQ(read(smfFile(0, 480, { track(t) })), 0);
    const auto notes = events();
    ASSERT_EQ(notes.size(), 100u);
    for (const tagAEFORM& n : notes) {
        EXPECT_EQ(n.kind(), AeKind::Note);
        EXPECT_EQ(n.gate(), 480);
    }
}

// A note-off ends the first sounding note of its key, line and track in the
// order of the slots, and a note-on takes the first free slot: here the third
// C4 takes the slot the D4 left, before the second C4's.
TEST_F(SmfReader, NoteOffsEndTheFirstSoundingNoteInSlotOrder)
{
    const Bytes t = track({
        0x00, 0x90, 0x3C, 0x40,  // 0: C4 (first slot)
        0x00, 0x90, 0x3E, 0x40,  // 0: D4 (second slot)
        0x0A, 0x90, 0x3C, 0x41,  // 10: C4 again (third slot)
        0x0A, 0x80, 0x3E, 0x00,  // 20: D4 off: the second slot is free
        0x0A, 0x90, 0x3C, 0x42,  // 30: C4 a third time (second slot)
        0x0A, 0x80, 0x3C, 0x00,  // 40: ends the first C4
        0x0A, 0x80, 0x3C, 0x00,  // 50: ends the third C4, in the second slot
        0x0A, 0x80, 0x3C, 0x00,  // 60: ends the second C4
    });
    ASSERT_EQ(read(smfFile(0, 480, { t })), 0);
    const auto recs = events();
    ASSERT_EQ(recs.size(), 4u);
    // The last two rows prove the slot order. The second C4 runs from 10 to 60 (gate 50) and the
    // third from 30 to 50 (gate 20). Ending the oldest note first would give 40 and 30.
    const std::array<std::array<int, 4>, 4> expected = { {
        // key, velocity, tick, gate
        { 0x3C, 0x40, 0, 40 },
        { 0x3E, 0x40, 0, 20 },
        { 0x3C, 0x41, 10, 50 },
        { 0x3C, 0x42, 30, 20 },
    } };
    for (std::size_t i = 0; i < recs.size(); ++i) {
        EXPECT_EQ(recs[i].kind(), AeKind::Note) << i;
        EXPECT_EQ(recs[i].noteNumber(), expected[i][0]) << i;
        EXPECT_EQ(recs[i].velocity(), expected[i][1]) << i;
        EXPECT_EQ(recs[i].tick(), expected[i][2]) << i;
        EXPECT_EQ(recs[i].gate(), expected[i][3]) << i;
    }
}

// What a later event teaches about an earlier record (a note's gate, the other
// half of a controller pair, a note left sounding) reaches it however far back
// it lies: behind a SysEx or a meta event, thousands of records back, or after
// records the stream held before the read.
TEST_F(SmfReader, LaterEventsCompleteRecordsFarBack)
{
    Bytes t = {
        0x00, 0x90, 0x24, 0x40,                  // 0: C2, ended near the end
        0x00, 0xB0, 0x00, 0x01,                  // 0: bank MSB ...
        0x00, 0xF0, 0x03, 0x7E, 0x01, 0xF7,      // a SysEx between the halves
        0x00, 0xB0, 0x20, 0x05,                  // ... and its LSB
        0x00, 0x91, 0x30, 0x40,                  // 0: C3 on line 1, ended after the text below
        0x00, 0xFF, 0x01, 0x02, 'h', 'i',        // a text meta
        0x0A, 0x81, 0x30, 0x00,                  // 10: C3 off
    };
    for (int i = 0; i < 5000; ++i)              // 5000 short notes of 60 ticks: more than one batch of records
        t.insert(t.end(), { 0x00, 0x92, static_cast<std::uint8_t>(60 + i % 12), 0x50, 0x3C, 0x82,
                            static_cast<std::uint8_t>(60 + i % 12), 0x00 });
    t.insert(t.end(), { 0x00, 0x80, 0x24, 0x00,  // C2 off at 10 + 300,000
                        0x00, 0x93, 0x40, 0x40 });  // a note never ended
    const Bytes file = smfFile(0, 480, { track(t) });

    tagAEFORM before{};
    before.setKind(AeKind::ProgramChange);
    before.setU8(4, 9);
    ASSERT_EQ(stream.MmsInsRec(&before), 0);
    // The second pass reads the same file into the stream as the first pass left it. Its records
    // go to the end although their ticks start again at 0, and its completions must reach its own
    // records, not the equal ones of the first pass.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(read(file), 0) << pass;
        auto recs = events();
        // C2, the joined bank pair, the SysEx, C3, the text, the short notes and the unended note:
        // 5006 records. With the program change in front, the stream holds 5007 after the first
        // pass and 10013 after the second.
        const std::size_t perRead = 1 + 1 + 1 + 1 + 1 + 5000 + 1;
        ASSERT_EQ(recs.size(), 1 + (pass + 1) * perRead) << pass;
        EXPECT_EQ(recs[0].kind(), AeKind::ProgramChange);
        const tagAEFORM* r = &recs[1 + pass * perRead];
        EXPECT_EQ(r[0].kind(), AeKind::Note);
        EXPECT_EQ(r[0].noteNumber(), 0x24);
        // The off comes after 10 + 5000 * 60 = 300,010 ticks, and the note began at 0.
        EXPECT_EQ(r[0].gate(), 300010);
        EXPECT_EQ(r[1].kind(), AeKind::ControlChange);
        EXPECT_EQ(r[1].u8(8), 1);
        // The two bank halves share one record although a SysEx stood between them in the file, at
        // the same tick.
        EXPECT_EQ(r[1].u8(9), 5);
        EXPECT_EQ(r[2].kind(), AeKind::SysEx);
        EXPECT_EQ(r[3].kind(), AeKind::Note);
        EXPECT_EQ(r[3].line(), 1);
        EXPECT_EQ(r[3].gate(), 10);
        EXPECT_EQ(r[4].kind(), AeKind::TextMetaFirst);
        for (int i = 0; i < 5000; ++i) {
            ASSERT_EQ(r[5 + i].kind(), AeKind::Note) << i;
            EXPECT_EQ(r[5 + i].noteNumber(), 60 + i % 12) << i;
            EXPECT_EQ(r[5 + i].tick(), 10 + 60 * i) << i;
            EXPECT_EQ(r[5 + i].gate(), 60) << i;
        }
        EXPECT_EQ(r[5005].kind(), AeKind::NoteOnOnly);
        EXPECT_EQ(r[5005].gate(), 1920);
        EXPECT_EQ(r[5005].tick(), 300010);
    }
}

// Every damaged file is refused with -106, never read past its end, and the
// reader says what was wrong and where: the byte of the file (the track's
// data begin at 22 in a file of one track) and the track.
TEST_F(SmfReader, DamagedFilesSayWhatIsWrongAndWhereAndAreNeverReadPastTheirEnd)
{
    using F = CSongLd::Fault;
    const Bytes good = smfFile(0, 480, { track({ 0x00, 0x90, 0x3C, 0x40 }) });
    // The bytes become the chunk's data as they are. Unlike track(), this adds no end-of-track
    // event, so a case can stop in the middle of an event.
    auto withTrack = [](Bytes events) { return smfFile(0, 480, { events }); };
    Bytes chunkTooLong = good;
    // Byte 21 is the low byte of the track length, which fills bytes 18 to 21. The track really
    // has 8 bytes, the note-on and the end of track added by track(), so the file ends at 22 + 8 =
    // 30.
    chunkTooLong[21] = 0x40;  // track length beyond the file
    Bytes noTrack = good;
    noTrack[14] = 'X';
    Bytes divisionZero = good;
    divisionZero[12] = divisionZero[13] = 0;
    Bytes shortHeader = good;
    shortHeader[7] = 5;
    // Two tracks, the second from byte 26 on (its 12 bytes of data from 34), cut off inside it.
    const Bytes two = smfFile(1, 480, { track({}), track({ 0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40 }) });
    // The second track promises 12 bytes from byte 34 on, and the cut at 40 leaves 6 of them.
    const Bytes twoCut(two.begin(), two.begin() + 40);
    const Bytes secondDamaged = smfFile(1, 480, { track({}), { 0x00, 0x90, 0x3C } });
    struct Case {
        const char* name;
        Bytes file;
        F expected;
    };
    // Fields left out of an expected fault keep their defaults and are compared as well, so
    // expected and found must stay untouched where they do not apply. An event fault points at the
    // status byte: 22 + 1 = 23 for a first event after a one-byte delta. If the delta itself is at
    // fault it points at the delta's first byte, as in the cut-off delta at 22 + 3 = 25.
    const Case cases[] = {
        { "not a MIDI file", Bytes{ 'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0 }, { F::NotMidi, 0 } },
        { "header cut short", Bytes(good.begin(), good.begin() + 12), { F::HeaderCutOff, 12 } },
        { "header length below 6", shortHeader, { F::BadHeader, 4 } },
        { "division 0", divisionZero, { F::BadHeader, 12 } },
        { "track chunk missing", Bytes(good.begin(), good.begin() + 14), { F::TracksMissing, 14, 0, 1, 0 } },
        { "track chunk misnamed", noTrack, { F::NoTrackChunk, 14, 0 } },
        { "track longer than the file", chunkTooLong, { F::TrackCutOff, 30, 0, 0x40, 8 } },
        { "file cut off in its second track", twoCut, { F::TrackCutOff, 40, 1, 12, 6 } },
        { "second track ends inside a note", secondDamaged, { F::EventCutOff, 35, 1 } },
        { "five-byte delta", withTrack({ 0x81, 0x81, 0x81, 0x81, 0x01, 0xC0, 0x01 }), { F::BadEvent, 22 } },
        { "delta cut off", withTrack({ 0x00, 0xC0, 0x01, 0x81 }), { F::EventCutOff, 25 } },
        { "event cut off after delta", withTrack({ 0x00, 0xC0, 0x01, 0x00 }), { F::EventCutOff, 26 } },
        { "note cut off", withTrack({ 0x00, 0x90, 0x3C }), { F::EventCutOff, 23 } },
        { "data without running status", withTrack({ 0x00, 0x3C, 0x40 }), { F::BadEvent, 23 } },
        { "running status cleared by SysEx",
          withTrack({ 0x00, 0x90, 0x3C, 0x40, 0x00, 0xF0, 0x01, 0xF7, 0x00, 0x3C, 0x00 }), { F::BadEvent, 31 } },
        { "system common status", withTrack({ 0x00, 0xF2, 0x00, 0x00 }), { F::BadEvent, 23 } },
        { "real-time status", withTrack({ 0x00, 0xF8 }), { F::BadEvent, 23 } },
        { "SysEx longer than its track", withTrack({ 0x00, 0xF0, 0x7F, 0x41 }), { F::EventCutOff, 23 } },
        { "SysEx length cut off", withTrack({ 0x00, 0xF0, 0x81 }), { F::EventCutOff, 23 } },
        { "meta longer than its track", withTrack({ 0x00, 0xFF, 0x01, 0x10, 'a' }), { F::EventCutOff, 23 } },
        { "meta type cut off", withTrack({ 0x00, 0xFF }), { F::EventCutOff, 23 } },
        { "tempo of two bytes", withTrack({ 0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1 }), { F::BadEvent, 23 } },
        { "end of track with data", withTrack({ 0x00, 0xFF, 0x2F, 0x01, 0x00 }), { F::BadEvent, 23 } },
        { "time signature of three bytes", withTrack({ 0x00, 0xFF, 0x58, 0x03, 4, 2, 24 }), { F::BadEvent, 23 } },
        { "tempo of zero", withTrack({ 0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00 }), { F::BadEvent, 23 } },
    };
    for (const Case& c : cases) {
        stream.MmsClearStream();
        CSongLd ld;
        ld.AttachStream(&stream);
        ld.AttachSong(&song);
        // EXPECT, not ASSERT, so that one failing case does not hide the results of the rest.
        EXPECT_EQ(ld.ReadImage(c.file.data(), c.file.size()), SongStatus::BadFile) << c.name;
        const F& got = ld.fault();
        EXPECT_EQ(got.kind, c.expected.kind) << c.name;
        EXPECT_EQ(got.offset, c.expected.offset) << c.name;
        EXPECT_EQ(got.track, c.expected.track) << c.name;
        EXPECT_EQ(got.expected, c.expected.expected) << c.name;
        EXPECT_EQ(got.found, c.expected.found) << c.name;
    }
    stream.MmsClearStream();
    CSongLd ld;
    ld.AttachStream(&stream);
    ld.AttachSong(&song);
    EXPECT_EQ(ld.ReadImage(two.data(), two.size()), 0);
    // A successful read of the uncut two-track file leaves no fault, which shows that the cut
    // alone caused the failure above.
    EXPECT_EQ(ld.fault().kind, F::None);
}

TEST_F(SmfReader, RecordsBeforeAnErrorStayAndNothingAnotherMidiFileLacksIsInvented)
{
    // The track is given raw: a program change, then the undefined status 0xF4. The records are
    // not rolled back on an error, so a caller that wants none of a damaged file must clear the
    // stream itself.
    ASSERT_EQ(read(smfFile(0, 480, { Bytes{ 0x00, 0xC0, 0x01, 0x00, 0xF4 } })), SongStatus::BadFile);
    const auto recs = events();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].kind(), AeKind::ProgramChange);

    stream.MmsClearStream();
    ASSERT_EQ(read(Bytes{ 'M', 'T', 'h', 'X' }), SongStatus::BadFile);
    EXPECT_EQ(stream.MmsSaveRecCount(), 0);
}

TEST_F(SmfReader, MoreThanSixtyFourOpenControllerPairsAreRefused)
{
    Bytes events;
    for (int ch = 0; ch < 16; ++ch) {
        // These are MSB halves whose LSBs (98, 100, 32 and 38) never come. At delta 0 none of them
        // grows too old to wait, so 16 * 4 = 64 pairs stay open.
        for (std::uint8_t c : { 99, 101, 0, 6 }) {
            events.insert(events.end(), { 0x00, static_cast<std::uint8_t>(0xB0 | ch), c, 0x01 });
        }
    }
    events.insert(events.end(), { 0x00, 0xFF, 0x21, 0x01, 0x01, 0x00, 0xB0, 0x00, 0x01 });
    EXPECT_EQ(read(smfFile(0, 480, { track(events) })), SongStatus::PairTableFull);
}

TEST_F(SmfReader, FilesAreReadFromDiskAndMissingOnesReported)
{
    const auto dir = std::filesystem::temp_directory_path() / ("dwmms-smf-" + m_name.substr(1));
    std::filesystem::create_directories(dir);
    const auto path = dir / "song.mid";
    const Bytes file = smfFile(0, 480, { track({ 0x00, 0xC0, 0x09 }) });
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the reader opens it. Binary mode keeps the bytes free of newline translation.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

    CSongLd ld;
    ld.AttachStream(&stream);
    ld.AttachSong(&song);
    EXPECT_EQ(ld.ReadPhrase(path.c_str()), 0);
    EXPECT_EQ(events().size(), 1u);
    EXPECT_EQ(ld.ReadPhrase((dir / "missing.mid").c_str()), SongStatus::FileError);
    // A directory needs its own check because on Linux fopen can open one for reading, and the
    // failure shows only later. It must be reported like a missing file.
    EXPECT_EQ(ld.ReadPhrase(dir.c_str()), SongStatus::FileError);
    std::filesystem::remove_all(dir);
}
