// The insertion of events from the insertion dialogs: notes by count and
// rhythm, current values and defaults, the order at an occupied tick, the
// system exclusive messages byte for byte, cursor steps, undo, and the
// presses that insert nothing.

#include "midiedit/core/MidiViewFixture.h"

#include "libs/dwmms/CStream.h"
#include "libs/dwmms/tagAEFORM.h"
#include "midiedit/insert/CInsData.h"
#include "midiedit/insert/InsertIds.h"
#include "midiedit/insert/InsertTexts.h"

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Feeds CInsData the requests an insertion dialog would send and checks what each press leaves
// behind. A request names a group and a control, and the insertion turns it into records in the
// song, one undo entry and, for most kinds, a new current event in the document. The tests read
// these back from the song, doc->undo and doc->currentRecord. Tables whose rows need an empty song
// rebuild the document for each row; the others let the insertions pile up and choose rows that do
// not disturb one another.
class InsDataTest : public MidiSongTest {
protected:
    // step is the length in ticks that all notes of the press share, not the length of one, and
    // gate is the percentage of its own share that each note sounds. count is either a number of
    // equal notes or a rhythm of parts joined by colons.
    CGraphUpd noteRequest(const std::string& count, std::int32_t step, std::int32_t gate, std::int32_t tick = 0)
    {
        CGraphUpd request;
        request.eventGroup = InsertGroup::Note;
        request.controlId = InsertId::InsertNote;
        request.insertTick = tick;
        request.step = step;
        request.gate = gate;
        request.durationId = 4;
        request.countText = count;
        return request;
    }
    static CGraphUpd buttonRequest(std::uint16_t group, std::uint16_t id, std::int32_t tick = 0)
    {
        CGraphUpd request;
        request.eventGroup = group;
        request.controlId = id;
        request.insertTick = tick;
        return request;
    }
    // The seek comes first because MmsInsRec is given no position beside the record, and one lock
    // covers both so that the place found is still the place used. The record is taken by value
    // since the insertion wants a pointer it may write through.
    void addRecord(tagAEFORM r)
    {
        std::scoped_lock lock(doc->song);
        long t = r.tick();
        doc->song.MmsSeekTickLast(&t);
        doc->song.MmsInsRec(&r);
    }
    static tagAEFORM controller(std::int32_t tick, std::uint8_t line, std::uint8_t number, std::uint8_t value)
    {
        tagAEFORM r{};
        r.setKind(AeKind::ControlChange);
        r.setLine(line);
        r.setU8(4, number);
        r.setU8(8, value);
        r.setTick(tick);
        return r;
    }
    // The whole message of every system exclusive event, in stream order.
    std::vector<Bytes> sysExMessages()
    {
        std::vector<Bytes> out;
        const std::vector<tagAEFORM> all = songRecords(doc->song);
        for (std::size_t i = 0; i < all.size(); ++i) {
            // Anything but the head of a message is passed over here, including the continuation
            // pieces that the inner loop has already gathered for the head before them.
            if (all[i].kind() != AeKind::SysEx || !all[i].hasFlag(AeFlag::MultiHead))
                continue;
            Bytes payload;
            const long length = all[i].payloadLength();
            for (std::size_t j = i + 1; j < all.size() && all[j].hasFlag(AeFlag::Continuation); ++j)
                for (int b = 0; b < tagAEFORM::kChunkSize; ++b)
                    payload.push_back(all[j].u8(tagAEFORM::kPayloadOffset + b));
            // The pieces are read in whole chunks, so the last one may bring bytes beyond the
            // message; the length in the head cuts them off.
            payload.resize(static_cast<std::size_t>(length));
            // The head carries the first byte when the pieces hold only the rest.
            if (payload.empty() || payload.front() != 0xF0)
                payload.insert(payload.begin(), all[i].u8(tagAEFORM::kPayloadOffset));
            out.push_back(payload);
        }
        return out;
    }
};

TEST_F(InsDataTest, NotesByCountAndRhythm)
{
    struct Case {
        const char* count;
        std::int32_t step, gate, tick;
        Notes expected;  // tick, note, gate
    };
    // With 2:1 the 480 ticks fall into three parts of 160, giving notes of 320 and 160. In 3:1 at
    // 75 percent the shares are 360 and 120, so the gates are 270 and 90. One percent of 50 ticks
    // is half a tick, yet the gate is 1 and not 0. In 2:0:1 the part after the 0 makes no note but
    // still counts in the sum: 480 x 2 / 3 is 320, where dropping it would give 480.
    const Case cases[] = {
        {"2:1", 480, 100, 0, {{0, 60, 320}, {320, 60, 160}}},
        {"3", 480, 90, 0, {{0, 60, 144}, {160, 60, 144}, {320, 60, 144}}},
        {"1", 50, 1, 0, {{0, 60, 1}}},
        {"1", 480, 75, 960, {{960, 60, 360}}},
        {"3:1", 480, 75, 0, {{0, 60, 270}, {360, 60, 90}}},
        {"1:1:1:1", 480, 100, 0, {{0, 60, 120}, {120, 60, 120}, {240, 60, 120}, {360, 60, 120}}},
        {"2:0:1", 480, 100, 0, {{0, 60, 320}}},  // parts stop at the first 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Each row needs a new document: notes of an earlier row would show up among the expected
        // ones, add to the undo count and supply a velocity in place of the default.
        TearDown();
        SetUp();
        CInsData insertion;
        ASSERT_EQ(insertion.insert(noteRequest(c.count, c.step, c.gate, c.tick), &*doc), InsertResult::Inserted);
        EXPECT_EQ(notes(doc->song), c.expected);
        const auto records = songRecordsOfKind(doc->song, AeKind::Note);
        for (const tagAEFORM& r : records) {
            EXPECT_EQ(r.phraseId(), records.front().phraseId());
            EXPECT_EQ(r.velocity(), 72);  // the default of a song without notes
            // MmsGetDurId takes a pointer to a non-const record, hence the cast for a mere read.
            // The 4 is the durationId that noteRequest puts in.
            EXPECT_EQ(CStream::MmsGetDurId(const_cast<tagAEFORM*>(&r)), 4);
        }
        EXPECT_EQ(doc->undo.entryCount(), 1);
        EXPECT_TRUE(doc->modified);
        EXPECT_EQ(doc->recordChanges, 1);  // the last note becomes the current event
        EXPECT_EQ(doc->currentRecord, records.back());
    }
}

TEST_F(InsDataTest, OneUndoTakesBackEveryNoteOfAPress)
{
    addNote(doc->song, 0, 48);
    TestMidiView view(*doc);
    CInsData insertion;
    ASSERT_EQ(insertion.insert(noteRequest("2:1", 480, 100, 480), &*doc), InsertResult::Inserted);
    ASSERT_EQ(notes(doc->song).size(), 3u);
    // The insertion has set this flag and sent hints already; resetting both lets the checks below
    // see only what the undo does.
    doc->modified = false;
    view.hints.clear();
    EXPECT_EQ(insertion.undoLast(&*doc, &view), 0);  // an insertion restores no events of its own
    EXPECT_EQ(notes(doc->song), (Notes{{0, 48, 480}}));
    EXPECT_TRUE(doc->modified);
    EXPECT_EQ(view.oldSet.cursorTick, 480);  // back where the notes were inserted
    EXPECT_NE(std::find(view.hints.begin(), view.hints.end(), MidiHint::BeatMap), view.hints.end());
    EXPECT_EQ(view.hints.back(), MidiHint::ContentsChanged);
    // Both notes of the press were one entry, so nothing is left to undo. The note at tick 0 came
    // in through the fixture and has no entry.
    EXPECT_EQ(insertion.undoLast(&*doc, &view), CInsData::kNothingUndone);
}

TEST_F(InsDataTest, NotesTakeTheCurrentNoteOrTheKeyboardsNote)
{
    tagAEFORM earlier{};
    earlier.setKind(AeKind::Note);
    earlier.setLine(3);
    earlier.setTrack(5);
    earlier.setNoteNumber(67);
    earlier.setVelocity(90);
    earlier.setGate(480);
    // The flag is set so that the check on the new note can show it is not copied along with key,
    // velocity and track.
    earlier.setFlags(AeFlag::Selected);
    addRecord(earlier);
    doc->line = 3;
    CInsData insertion;
    ASSERT_EQ(insertion.insert(noteRequest("1", 240, 100, 480), &*doc), InsertResult::Inserted);
    auto records = songRecordsOfKind(doc->song, AeKind::Note);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].noteNumber(), 67);
    EXPECT_EQ(records[1].velocity(), 90);
    EXPECT_EQ(records[1].track(), 5);  // the found note's track
    EXPECT_EQ(records[1].flags() & AeFlag::Selected, 0);
    // The length comes from the request, 100 percent of 240, and not from the 480 of the note
    // found.
    EXPECT_EQ(records[1].gate(), 240);

    // Velocity 100, key 62, line 4, track 2; then the keyboard's track 0xFF keeps the note's own.
    CGraphUpd packed = noteRequest("1", 480, 100, 960);
    packed.packedNote = (2 << 24) | (4 << 16) | (62 << 8) | 100;
    ASSERT_EQ(insertion.insert(packed, &*doc), InsertResult::Inserted);
    packed.insertTick = 1440;
    packed.packedNote = static_cast<std::int32_t>((0xFFu << 24) | (4u << 16) | (64u << 8) | 80u);
    ASSERT_EQ(insertion.insert(packed, &*doc), InsertResult::Inserted);
    records = songRecordsOfKind(doc->song, AeKind::Note);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(std::make_tuple(records[2].noteNumber(), records[2].velocity(), records[2].line(), records[2].track()),
        std::make_tuple(62, 100, 4, 2));
    EXPECT_EQ(std::make_tuple(records[3].noteNumber(), records[3].velocity(), records[3].line(), records[3].track()),
        std::make_tuple(64, 80, 4, 5));
}

TEST_F(InsDataTest, ControllersTakeTheCurrentValueOrTheDefault)
{
    addRecord(controller(0, 1, 7, 64));    // volume on line 1
    addRecord(controller(960, 0, 7, 30));  // after the insert tick
    doc->track = 6;
    struct Case {
        std::uint16_t id;
        std::uint8_t line;
        std::uint8_t number;
        std::uint8_t value;
    };
    // All rows insert into the same song at tick 480, so no pair of line and number may appear
    // twice, or a row could find the value an earlier one inserted. A pan of 0 is the centre, as
    // that value is signed.
    const Case cases[] = {
        {2059, 0, 7, 100},  // Volume: no earlier volume on line 0
        {2059, 1, 7, 64},   // the earlier volume of line 1
        {2023, 0, 11, 127}, // Expression
        {2044, 0, 91, 40},  // Reverb
        {2039, 0, 10, 0},   // PanPot
        {2036, 0, 1, 0},    // Moduration
    };
    CInsData insertion;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        doc->line = c.line;
        ASSERT_EQ(insertion.insert(buttonRequest(InsertGroup::Controller, c.id, 480), &*doc), InsertResult::Inserted);
        const tagAEFORM& made = doc->currentRecord;
        EXPECT_EQ(made.kind(), AeKind::ControlChange);
        EXPECT_EQ(made.line(), c.line);
        EXPECT_EQ(made.track(), 6);
        EXPECT_EQ(made.tick(), 480);
        EXPECT_EQ(made.u8(4), c.number);
        EXPECT_EQ(made.u8(8), c.value);
    }
    CGraphUpd other = buttonRequest(InsertGroup::Controller, InsertId::OtherCC, 480);
    other.controllerNumber = 74;
    ASSERT_EQ(insertion.insert(other, &*doc), InsertResult::Inserted);
    EXPECT_EQ(doc->currentRecord.u8(4), 74);
    // Six rows and the free controller make seven entries; the two volumes put in by addRecord
    // make none.
    EXPECT_EQ(doc->undo.entryCount(), 7);
}

TEST_F(InsDataTest, ChannelModeAndMetaRecords)
{
    // Values other than 0 make it visible which kinds take the document's line and track and which
    // are put on 0.
    doc->line = 2;
    doc->track = 3;
    struct Case {
        std::uint16_t group, id;
        std::uint8_t kind, line, track, controller;
    };
    // The last column is byte 4 of the record, whose meaning depends on the kind: the mode number,
    // the text type, or for a tempo the first byte of a double, which is 0 for 120.0 stored low
    // byte first.
    const Case cases[] = {
        {InsertGroup::ChannelMessage, 2348, AeKind::ProgramChange, 2, 3, 0},
        {InsertGroup::ChannelMessage, 2346, AeKind::PitchBend, 2, 3, 0},
        {InsertGroup::ChannelMessage, 2063, AeKind::ChannelMode, 2, 3, 123},
        {InsertGroup::ChannelMessage, 2067, AeKind::ChannelMode, 2, 3, 127},
        {InsertGroup::Meta, 2260, AeKind::Tempo, 0, 3, 0},
        {InsertGroup::Meta, 2262, AeKind::TimeSignature, 0, 3, 0},
        {InsertGroup::Meta, 2250, AeKind::EndOfTrack, 0, 3, 0},
        {InsertGroup::Meta, 2254, AeKind::TextMetaFirst + 4, 0, 0, 5},  // Lyric: an empty text of type 5
    };
    CInsData insertion;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(insertion.insert(buttonRequest(c.group, c.id, 240), &*doc), InsertResult::Inserted);
        const tagAEFORM& made = doc->currentRecord;
        EXPECT_EQ(made.kind(), c.kind);
        EXPECT_EQ(made.line(), c.line);
        EXPECT_EQ(made.track(), c.track);
        EXPECT_EQ(made.u8(4), c.controller);
        EXPECT_EQ(made.tick(), 240);
    }
    // This reads the record of the last row, so the lyric has to stay at the end of the table.
    EXPECT_EQ(doc->currentRecord.payloadLength(), 0);
    EXPECT_DOUBLE_EQ(songRecordsOfKind(doc->song, AeKind::Tempo).at(0).f64(4), 120.0);
}

TEST_F(InsDataTest, EventsAtAnOccupiedTickComeAfterTheRecordsThere)
{
    addNote(doc->song, 480, 60);
    addNote(doc->song, 480, 64);
    addNote(doc->song, 960, 67);
    CInsData insertion;
    // The volume must land behind both notes at 480, and the program change after it behind the
    // volume too, while the note at 960 remains last.
    ASSERT_EQ(insertion.insert(buttonRequest(InsertGroup::Controller, 2059, 480), &*doc), InsertResult::Inserted);
    ASSERT_EQ(insertion.insert(buttonRequest(InsertGroup::ChannelMessage, 2348, 480), &*doc), InsertResult::Inserted);
    std::vector<std::pair<int, std::int32_t>> order;
    for (const tagAEFORM& r : songRecords(doc->song))
        order.emplace_back(r.kind(), r.tick());
    const std::vector<std::pair<int, std::int32_t>> expected{{AeKind::Note, 480}, {AeKind::Note, 480},
        {AeKind::ControlChange, 480}, {AeKind::ProgramChange, 480}, {AeKind::Note, 960}};
    EXPECT_EQ(order, expected);
}

TEST_F(InsDataTest, SystemExclusiveMessagesByteForByte)
{
    struct Case {
        std::uint16_t id;
        std::uint32_t address, size;
        std::uint8_t data;
        Bytes expected;
    };
    // An address is sent as three bytes, high byte first: 0x40007F becomes 40 00 7F. The checksum
    // brings the sum of address and data or size up to a multiple of 128: BF leaves 63 and needs
    // 65, which is 41. A manual size counts the F0 and F7 as well, so 5 leaves three zero bytes
    // between them.
    const Case cases[] = {
        {2435, 0, 0, 0, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
        {2436, 0, 0, 0, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}},
        {2437, 0, 0, 0, {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}},
        {2438, 0, 0, 0, {0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x60, 0xF7}},
        {2439, 0, 0, 0, {0xF0, 0x7F, 0x7F, 0x04, 0x02, 0x00, 0x40, 0xF7}},
        // DT1 at 40 00 7F with 00 is the reset above: 40+00+7F+00 = BF, checksum 41.
        {2450, 0x40007F, 0, 0x00, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}},
        // DT1 at 40 01 30 with 02: 40+01+30+02 = 73, checksum 0D.
        {2450, 0x400130, 0, 0x02, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x30, 0x02, 0x0D, 0xF7}},
        // RQ1 of 00 00 01 at 40 00 00: 40+01 = 41, checksum 3F.
        {2451, 0x400000, 1, 0, {0xF0, 0x41, 0x10, 0x42, 0x11, 0x40, 0x00, 0x00, 0x00, 0x00, 0x01, 0x3F, 0xF7}},
        {2440, 0, 5, 0, {0xF0, 0x00, 0x00, 0x00, 0xF7}},
        {2440, 0, 0x10002, 0, {0xF0, 0xF7}},  // the low 16 bits are the length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        CGraphUpd request = buttonRequest(InsertGroup::SysEx, c.id, 120);
        request.sysExAddress = c.address;
        request.sysExSize = c.size;
        request.sysExData = c.data;
        CInsData insertion;
        ASSERT_EQ(insertion.insert(request, &*doc), InsertResult::Inserted);
        EXPECT_EQ(sysExMessages(), std::vector<Bytes>{c.expected});
        const auto heads = songRecordsOfKind(doc->song, AeKind::SysEx);
        ASSERT_EQ(heads.size(), 1u);
        EXPECT_EQ(heads[0].tick(), 120);
        EXPECT_EQ(doc->undo.entryCount(), 1);
        EXPECT_EQ(doc->recordChanges, 0);  // the current event stays
        EXPECT_EQ(insertion.undoLast(&*doc), 0);
        // Head and pieces must go together; a piece left behind would show here although the head
        // is gone.
        EXPECT_TRUE(songRecords(doc->song).empty());
    }
}

TEST_F(InsDataTest, StepsMoveEveryViewAndInsertNothing)
{
    TestMidiView list(*doc, MidiViewCore::kEventList);
    TestMidiView roll(*doc);
    list.gotoTick(960);
    CGraphUpd back = buttonRequest(InsertGroup::Step, InsertId::StepBack);
    back.step = 120;
    CInsData insertion;
    // The step is positive both ways and the control gives the direction: 960 - 120 is 840, and
    // 840 + 480 is 1320. The position was set through the list, yet the roll moves with it.
    EXPECT_EQ(insertion.insert(back, &*doc), InsertResult::Moved);
    EXPECT_EQ(list.oldSet.cursorTick, 840);
    EXPECT_EQ(roll.oldSet.cursorTick, 840);
    CGraphUpd forward = back;
    forward.controlId = InsertId::StepForward;
    forward.step = 480;
    EXPECT_EQ(insertion.insert(forward, &*doc), InsertResult::Moved);
    EXPECT_EQ(roll.oldSet.cursorTick, 1320);
    EXPECT_EQ(insertion.insert(buttonRequest(InsertGroup::Step, 2156), &*doc), InsertResult::Nothing);
    EXPECT_TRUE(songRecords(doc->song).empty());
    EXPECT_FALSE(doc->modified);
    EXPECT_EQ(doc->undo.entryCount(), 0);
}

TEST_F(InsDataTest, PressesThatInsertNothingSayWhyAndLeaveTheSongAlone)
{
    struct Case {
        const char* name;
        CGraphUpd request;
        InsertResult result;
    };
    // A manual message needs room for its F0 and F7, so 2 is the shortest length and 1 is refused.
    CGraphUpd manualShort = buttonRequest(InsertGroup::SysEx, InsertId::ManualSysEx);
    manualShort.sysExSize = 1;
    // A 0 in front refuses the press since no note would come before it, unlike the 2:0:1 that
    // inserts one. From tick 0x7FFFFF00 only 255 ticks remain in a signed 32-bit number, so a step
    // of 2000 is refused before any note goes in.
    const Case cases[] = {
        {"count 0", noteRequest("0", 480, 100), InsertResult::BadCount},
        {"negative count", noteRequest("-2", 480, 100), InsertResult::BadCount},
        {"not a number", noteRequest("abc", 480, 100), InsertResult::BadCount},
        {"empty count", noteRequest("", 480, 100), InsertResult::BadCount},
        {"too many", noteRequest("10000", 480, 100), InsertResult::BadCount},
        {"rhythm of zeros", noteRequest("0:0", 480, 100), InsertResult::BadCount},
        {"rhythm starting with 0", noteRequest("0:1", 480, 100), InsertResult::BadCount},
        {"negative part", noteRequest("2:-1", 480, 100), InsertResult::BadCount},
        {"negative length", noteRequest("1", -480, 100), InsertResult::BadStep},
        {"beyond the last tick", noteRequest("2", 2000, 100, 0x7FFFFF00), InsertResult::BadStep},
        {"manual of 1 byte", manualShort, InsertResult::BadLength},
        {"SeqSpec", buttonRequest(InsertGroup::Meta, InsertId::SeqSpec), InsertResult::Nothing},
        {"unknown controller", buttonRequest(InsertGroup::Controller, 2020), InsertResult::Nothing},
        {"unknown group", buttonRequest(9, 2059), InsertResult::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->modified = false;
        CInsData insertion;
        EXPECT_EQ(insertion.insert(c.request, &*doc), c.result);
        EXPECT_TRUE(songRecords(doc->song).empty());
        EXPECT_FALSE(doc->modified);
        EXPECT_EQ(doc->undo.entryCount(), 0);
        // Only Nothing has no text: such a press passes silently, while the other refusals give
        // the user a reason.
        EXPECT_EQ(insertion.reasonText(c.result).empty(), c.result == InsertResult::Nothing);
    }
    CInsData unbound;
    EXPECT_EQ(unbound.insert(noteRequest("1", 480, 100)), InsertResult::NoDocument);
    EXPECT_EQ(unbound.undoLast(), CInsData::kNothingUndone);
    EXPECT_EQ(CInsData::reasonTextId(InsertResult::BadCount), insert_texts::kBadCount);
}

TEST_F(InsDataTest, ShowCurrentRecordAsksForTheShownPosition)
{
    addNote(doc->song, 0, 60);
    addNote(doc->song, 480, 62);
    {
        // The inner block ends the lock before showCurrentRecord is called.
        std::scoped_lock lock(doc->song);
        doc->song.MmsSeekShowRec(2);
    }
    struct Listener : MidiViewObserver {
        void OnUpdate(MidiViewObserver*, int hint, const CGraphUpd* request) override
        {
            if (hint == MidiHint::Request && request)
                seen.push_back(*request);
        }
        std::vector<CGraphUpd> seen;
    } listener;
    doc->hub.attach(listener);
    CInsData insertion;
    insertion.showCurrentRecord(&*doc);
    // The listener is a local that ends before the document does, so it must leave the hub first;
    // what it has seen stays readable.
    doc->hub.detach(listener);
    ASSERT_EQ(listener.seen.size(), 1u);
    EXPECT_EQ(listener.seen[0].kind, GraphRequest::GotoIndex);
    EXPECT_EQ(listener.seen[0].flags, GraphRequest::KeepVisible);
    EXPECT_EQ(listener.seen[0].index, 2);
}

} // namespace
