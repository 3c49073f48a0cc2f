/*
 * Turns a file image into stream records in two passes: the header and the chunk bounds of the
 * tracks are checked, then the tracks are merged through a heap keyed by time and track number.
 * Events become records in m_batch, which flush appends to the stream when it is full, before a
 * multi-record event and at the end of the read. A record is known by its save position, so a
 * later note-off or controller half can still change it through amend, either in the batch or,
 * once stored, in applyAmends.
 */
#include "libs/dwmms/CSongLd.h"

#include "libs/dwmms/CGlobal.h"
#include "libs/dwmms/CSong.h"
#include "libs/dwmms/CStream.h"
#include "libs/dwmms/MmsStatus.h"
#include "libs/dwmms/MmsUtil.h"
#include "libs/dwmms/SongStatus.h"
#include "libs/dwmms/tagAEFORM.h"
#include "platform/files/BinaryFile.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// Marks a track with nothing left to read. The merge takes only times below it, so a track whose
// time adds up past it ends as well, and the casts of a time to a 32-bit tick stay in range.
constexpr double kTrackEnded = 2147483647.0;

// Meta events whose data length is fixed: type and length.
struct FixedMeta {
    std::uint8_t type;
    std::uint8_t length;
};
// readMeta indexes the data of these types directly, so it refuses any other length before it
// touches a byte.
constexpr FixedMeta kFixedMetas[] = {
    { 0x00, 2 }, { 0x20, 1 }, { 0x21, 1 }, { 0x2F, 0 }, { 0x51, 3 }, { 0x54, 5 }, { 0x58, 4 }, { 0x59, 2 },
};

int fixedMetaLength(std::uint8_t type)
{
    for (const FixedMeta& m : kFixedMetas) {
        if (m.type == type)
            return m.length;
    }
    return -1;
}

// The controller whose record carries a paired controller, and which half it is.
bool pairOf(std::uint8_t number, std::uint8_t& pairNumber, bool& msbHalf)
{
    // A pair goes by the number of its MSB controller: 0 and 32 are bank select, 6 and 38 data
    // entry, 99 and 98 the NRPN, 101 and 100 the RPN. Other numbers, such as 7, answer false and
    // leave both outputs as they were.
    switch (number) {
    case 0: case 6: case 99: case 101:
        pairNumber = number;
        msbHalf = true;
        return true;
    case 32: pairNumber = 0; msbHalf = false; return true;
    case 38: pairNumber = 6; msbHalf = false; return true;
    case 98: pairNumber = 99; msbHalf = false; return true;
    case 100: pairNumber = 101; msbHalf = false; return true;
    default: return false;
    }
}

tagAEFORM recordOf(std::uint8_t kind, std::uint8_t line, std::uint16_t track, double time)
{
    tagAEFORM r{};
    r.setKind(kind);
    r.setLine(line);
    // One byte is enough because readTracks refuses more than 256 tracks.
    r.setTrack(static_cast<std::uint8_t>(track));
    // The fraction is dropped from the record only; the track's time keeps it, so rounding does
    // not add up. With division 1000 the factor is 0.48, and three deltas of 1 give 0.48, 0.96 and
    // 1.44, stored as ticks 0, 0 and 1.
    r.setTick(static_cast<std::int32_t>(time));
    return r;
}

bool readByte(const std::uint8_t* data, std::uint32_t length, std::uint32_t& offset,
              std::uint8_t& out)
{
    if (offset >= length)
        return false;
    out = data[offset++];
    return true;
}

// A variable-length number of at most four bytes inside the chunk.
bool readNumber(const std::uint8_t* data, std::uint32_t length, std::uint32_t& offset, std::uint32_t& out)
{
    // Seven bits a byte, high bits first, and a set top bit says that another byte follows: 81 48
    // gives (1 << 7) | 0x48 = 200. It fails when the chunk runs out or the fourth byte still has
    // its top bit set; callers look at the offset to choose the fault.
    out = 0;
    for (int i = 0; i < 4; ++i) {
        std::uint8_t b = 0;
        if (!readByte(data, length, offset, b))
            return false;
        out = (out << 7) | (b & 0x7F);
        if (!(b & 0x80))
            return true;
    }
    return false;
}

} // namespace

CSongLd::~CSongLd() = default;

int CSongLd::ReadPhrase(const char* path)
{
    if (!path)
        return SongStatus::FileError;
    std::vector<std::uint8_t> image;
    try {
        switch (platform::readBinaryFile(path, kMaxFileSize, image)) {
        case platform::FileRead::Ok: break;
        case platform::FileRead::TooLarge: return SongStatus::NoMemory;
        default: return SongStatus::FileError;
        }
    } catch (const std::bad_alloc&) {
        return SongStatus::NoMemory;
    }
    return ReadImage(image.data(), image.size());
}

int CSongLd::ReadImage(const std::uint8_t* data, std::size_t size)
{
    if (!m_pStream || !m_song)
        return SongStatus::NoStream;
    if (size > kMaxFileSize)
        return SongStatus::NoMemory;
    // Save positions are worked out from m_stored, so the stream must not change under the read;
    // the lock is held to the end.
    std::scoped_lock lock(*m_pStream);
    CGlobal::BulkLock pool;
    reset();
    // Counting goes on from the records already in the stream: with 10 there, the first one read
    // gets position 11.
    m_stored = m_pStream->MmsSaveRecCount();
    std::size_t offset = 0;
    int rc = readHeader(data, size, offset);
    try {
        if (rc == MmsStatus::Ok)
            rc = readTracks(data, size, offset);
        if (rc == MmsStatus::Ok)
            rc = mergeTracks();
        if (rc == MmsStatus::Ok)
            rc = closeOpenNotes();
    } catch (const std::bad_alloc&) {
        rc = SongStatus::NoMemory;
    }
    // The records read so far stay, with what was learnt of them.
    if (const int stored = flush(); rc == MmsStatus::Ok)
        rc = stored;
    applyAmends();
    // The tracks point into the caller's image, which need not outlive this call.
    m_tracks.clear();
    m_pStream->MmsSeekTop();
    return rc;
}

int CSongLd::refuse(Fault fault)
{
    m_fault = fault;
    return SongStatus::BadFile;
}

int CSongLd::cutOff(const CPhLoad& t)
{
    return refuse({ Fault::EventCutOff, t.fileOffset + t.eventStart, t.index });
}

int CSongLd::badEvent(const CPhLoad& t)
{
    return refuse({ Fault::BadEvent, t.fileOffset + t.eventStart, t.index });
}

void CSongLd::reset()
{
    m_fault = {};
    m_tracks.clear();
    m_notes.clear();
    // Slot 0 is a valid entry, so an empty bucket holds -1.
    m_sounding.assign(kNoteBuckets, -1);
    m_freeNotes.clear();
    m_amends.clear();
    m_batch.clear();
    m_stored = 0;
    m_conts = {};
    m_lines = {};
    // The stream's cursor may stand anywhere when a read begins; toBottom moves it unless a flush
    // has come first.
    m_cursorAway = true;
}

int CSongLd::readHeader(const std::uint8_t* data, std::size_t size, std::size_t& offset)
{
    if (size < 4 || std::memcmp(data, "MThd", 4) != 0)
        return refuse({ Fault::NotMidi });
    if (size < 14)
        return refuse({ Fault::HeaderCutOff, size });
    // At least 14 bytes are known to be there, so the words at 8, 10 and 12 can be read and size -
    // 8 cannot wrap.
    const unsigned long headerLength = GetLongBE(data + 4);
    if (headerLength < 6)
        return refuse({ Fault::BadHeader, 4 });
    if (headerLength > size - 8)
        return refuse({ Fault::HeaderCutOff, size });
    m_song->m_format = static_cast<short>(GetWordBE(data + 8));
    m_song->m_trackCount = static_cast<short>(GetWordBE(data + 10));
    m_song->m_read = 1;
    if (data[12] & 0x80) {
        m_song->m_smpte = static_cast<short>(data[12] & 0x7F);
    } else {
        const unsigned short division = GetWordBE(data + 12);
        // Division 0 would make every time infinite.
        if (division == 0)
            return refuse({ Fault::BadHeader, 12 });
        // The top bit is clear here, so the value is 1 to 32767 and fits the short.
        m_song->m_division = static_cast<short>(division);
    }
    // A longer header keeps its further fields to itself; its length says where the tracks begin.
    offset = 8 + headerLength;
    return MmsStatus::Ok;
}

int CSongLd::readTracks(const std::uint8_t* data, std::size_t size, std::size_t offset)
{
    const unsigned count = GetWordBE(data + 10);
    // A record keeps its track in one byte: a file with more tracks is refused, not folded.
    if (count > kMaxTracks)
        return SongStatus::TooManyTracks;
    // Scales delta times to 480 ticks a quarter note: division 96 gives 5.0, so a delta of 24 adds
    // 120 ticks.
    const double factor = 480.0 / (m_song->m_division > 0 ? m_song->m_division : 480);
    // A chunk takes at least 8 bytes, so the size of the file limits what a false track count can
    // reserve.
    m_tracks.reserve(std::min<std::size_t>(count, size / 8));
    for (unsigned i = 0; i < count; ++i) {
        if (size - offset < 8)
            return refuse({ Fault::TracksMissing, size, i, count, i });
        if (std::memcmp(data + offset, "MTrk", 4) != 0)
            return refuse({ Fault::NoTrackChunk, offset, i });
        const unsigned long length = GetLongBE(data + offset + 4);
        offset += 8;
        // offset never passes size, neither here nor in readHeader, so size - offset cannot wrap.
        if (length > size - offset)
            return refuse({ Fault::TrackCutOff, size, i, length, size - offset });
        CPhLoad t;
        t.data = data + offset;
        t.fileOffset = offset;
        t.length = static_cast<std::uint32_t>(length);
        t.index = static_cast<std::uint16_t>(i);
        t.factor = factor;
        offset += length;
        m_tracks.push_back(t);
        // The first delta is read now, since mergeTracks needs a start time for each track.
        if (int rc = readDelta(m_tracks.back()); rc != MmsStatus::Ok)
            return rc;
    }
    return MmsStatus::Ok;
}

int CSongLd::readDelta(CPhLoad& t)
{
    // A track whose data runs out between events simply ends, even without an end-of-track event.
    if (t.offset >= t.length) {
        t.time = kTrackEnded;
        return MmsStatus::Ok;
    }
    std::uint32_t delta = 0;
    t.eventStart = t.offset;
    if (!readNumber(t.data, t.length, t.offset, delta))
        return t.offset >= t.length ? cutOff(t) : badEvent(t);
    t.time += t.factor * delta;
    return MmsStatus::Ok;
}

namespace {

// A track's place in the merge: its time, then its index. Times are never
// negative, so the bits of the double order as the values do.
using MergeKey = unsigned __int128;

MergeKey mergeKey(double time, std::uint16_t index)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &time, sizeof bits);
    // Time in the high bits, index in the low 16: at equal times track 2 comes before track 5, and
    // mergeTracks gets the index back by cutting the key to 16 bits.
    return MergeKey(bits) << 16 | index;
}

// The top of a min-heap took a later key: it goes down to its place. Most
// often it stays (the track's next event has the same time) or goes far down
// (it had the earliest time of all): the path of smaller children is followed
// to a leaf and the key climbs back from there.
void siftTop(std::vector<MergeKey>& heap, MergeKey key)
{
    const std::size_t n = heap.size();
    if ((n < 2 || key <= heap[1]) && (n < 3 || key <= heap[2])) {
        heap[0] = key;
        return;
    }
    // In the heap 10, 20, 30, 40 the new key 35 lets 20 and then 40 move up; from the leaf it
    // climbs back above 40, which leaves 20, 35, 30, 40.
    std::size_t hole = 0;
    for (std::size_t child = 1; child < n; child = 2 * hole + 1) {
        if (child + 1 < n && heap[child + 1] < heap[child])
            ++child;
        heap[hole] = heap[child];
        hole = child;
    }
    while (hole > 0) {
        const std::size_t parent = (hole - 1) / 2;
        if (!(key < heap[parent]))
            break;
        heap[hole] = heap[parent];
        hole = parent;
    }
    heap[hole] = key;
}

} // namespace

// Tracks are taken in time order; events of equal time come in track order.
// The order is a heap, so that a file of many tracks cannot make the merge
// take quadratic time; the track just read goes back in with one sift.
int CSongLd::mergeTracks()
{
    std::vector<MergeKey> order;
    order.reserve(m_tracks.size());
    for (const CPhLoad& t : m_tracks) {
        if (t.time < kTrackEnded)
            order.push_back(mergeKey(t.time, t.index));
    }
    const auto later = std::greater<MergeKey>();
    // siftTop relies on the layout made here, with the children of i at 2i + 1 and 2i + 2.
    std::make_heap(order.begin(), order.end(), later);
    while (!order.empty()) {
        // m_tracks does not grow during the merge, so the reference stays valid.
        CPhLoad& t = m_tracks[static_cast<std::uint16_t>(order.front())];
        if (int rc = readEvent(t); rc != MmsStatus::Ok)
            return rc;
        // An end-of-track event has set the time to kTrackEnded; bytes after it in the chunk are
        // not read.
        if (t.time < kTrackEnded) {
            if (int rc = readDelta(t); rc != MmsStatus::Ok)
                return rc;
        }
        if (t.time < kTrackEnded) {
            siftTop(order, mergeKey(t.time, t.index));
            continue;
        }
        // The front still holds the key of the event just read, so the heap is in order and
        // pop_heap can take it off.
        std::pop_heap(order.begin(), order.end(), later);
        order.pop_back();
    }
    return MmsStatus::Ok;
}

int CSongLd::readEvent(CPhLoad& t)
{
    std::uint8_t byte = 0;
    t.eventStart = t.offset;
    if (!readByte(t.data, t.length, t.offset, byte)) {
        t.time = kTrackEnded;
        return cutOff(t);
    }
    // A channel status is kept for later events that begin with a data byte; F0 to F7 clear it and
    // FF leaves it. After 90 3C 40, a delta followed by 3E 40 is a note-on for key 62 on the same
    // channel.
    if (byte & 0x80) {
        t.status = byte;
        if (byte < 0xF0)
            t.running = byte;
        else if (byte <= 0xF7)
            t.running = 0;
        if (byte < 0xF0) {
            std::uint8_t first = 0;
            if (!readByte(t.data, t.length, t.offset, first))
                return cutOff(t);
            return readChannelMessage(t, byte, first);
        }
    } else {
        // running is 0 before the first channel status and after a SysEx, so a data byte here
        // belongs to no message.
        if (!t.running)
            return badEvent(t);
        t.status = t.running;
        return readChannelMessage(t, t.running, byte);
    }
    if (byte == 0xF0 || byte == 0xF7)
        return readSysEx(t, byte);
    if (byte == 0xFF)
        return readMeta(t);
    return badEvent(t);
}

int CSongLd::readChannelMessage(CPhLoad& t, std::uint8_t status, std::uint8_t first)
{
    const std::uint8_t kind = status & 0xF0;
    std::uint8_t second = 0;
    // Program change and channel pressure carry one data byte; the other kinds need a second.
    if (kind != 0xC0 && kind != 0xD0 && !readByte(t.data, t.length, t.offset, second))
        return cutOff(t);
    const auto line = static_cast<std::uint8_t>(t.port * 16 + (status & 0x0F));
    switch (kind) {
    case 0x90:
        // A note-on with velocity 0 counts as a note-off; passing the kind 90 on lets the note's
        // record show which form ended it.
        if (second > 0)
            return noteOn(t, line, first, second);
        return noteOff(t, line, first, kind, 0);
    case 0x80:
        return noteOff(t, line, first, kind, second);
    case 0xA0: {
        tagAEFORM r = recordOf(AeKind::PolyPressure, line, t.index, t.time);
        r.setU8(4, first);
        r.setU8(8, second);
        return insert(r);
    }
    case 0xB0:
        return controller(t, line, first, second);
    case 0xC0: {
        tagAEFORM r = recordOf(AeKind::ProgramChange, line, t.index, t.time);
        r.setU8(4, first);
        return insert(r);
    }
    case 0xD0: {
        tagAEFORM r = recordOf(AeKind::ChannelPressure, line, t.index, t.time);
        r.setU8(8, first);
        return insert(r);
    }
    default: {  // 0xE0
        // The range last set on this line by data entry, or 2 until then. It is stored beside the
        // bend, whose centre is 64 << 7 = 8192.
        const std::uint8_t range = m_lines[line].bendRange;
        tagAEFORM r = recordOf(AeKind::PitchBend, line, t.index, t.time);
        r.setF64(4, smfBendCents((second << 7) | (first & 0x7F), range));
        r.setU8(12, range);
        return insert(r);
    }
    }
}

int CSongLd::noteOn(const CPhLoad& t, std::uint8_t line, std::uint8_t key, std::uint8_t velocity)
{
    tagAEFORM r = recordOf(AeKind::Note, line, t.index, t.time);
    r.setNoteNumber(key);
    r.setVelocity(velocity);
    // The record goes in first, because lastPos() below must name it. A successful flush inside
    // insert does not disturb that: the batch empties and m_stored grows by the same count.
    if (int rc = insert(r); rc != MmsStatus::Ok)
        return rc;
    std::uint32_t slot = 0;
    if (!m_freeNotes.empty()) {
        std::pop_heap(m_freeNotes.begin(), m_freeNotes.end(), std::greater<>());
        slot = m_freeNotes.back();
        m_freeNotes.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(m_notes.size());
        // This may move the vector's elements, so link, which can point into them, is taken only
        // afterwards.
        m_notes.emplace_back();
    }
    // Into its bucket's list, in slot order.
    std::int32_t* link = &m_sounding[noteBucket(t.index, line, key)];
    while (*link >= 0 && static_cast<std::uint32_t>(*link) < slot)
        link = &m_notes[static_cast<std::size_t>(*link)].nextSame;
    m_notes[slot] = CPendNote{ t.index, line, key, lastPos(), *link };
    *link = static_cast<std::int32_t>(slot);
    return MmsStatus::Ok;
}

int CSongLd::noteOff(const CPhLoad& t, std::uint8_t line, std::uint8_t key, std::uint8_t status,
                     std::uint8_t velocity)
{
    const auto tick = static_cast<std::int32_t>(t.time);
    // link points at the index that leads to the slot, in the bucket or in the previous slot's
    // nextSame, so unlinking is one assignment. When a key sounds twice, in slots 0 and 1, the
    // first note-off ends slot 0 and the next one slot 1.
    for (std::int32_t* link = &m_sounding[noteBucket(t.index, line, key)]; *link >= 0;
         link = &m_notes[static_cast<std::size_t>(*link)].nextSame) {
        const auto slot = static_cast<std::uint32_t>(*link);
        CPendNote& note = m_notes[slot];
        // Different notes can share a bucket, so the full identity is compared.
        if (note.track != t.index || note.line != line || note.key != key)
            continue;
        amend({ note.pos, Amend::Gate, tick, 0, 0, status, velocity });
        *link = note.nextSame;
        note = {};
        m_freeNotes.push_back(slot);
        std::push_heap(m_freeNotes.begin(), m_freeNotes.end(), std::greater<>());
        return MmsStatus::Ok;
    }
    // No such note is sounding, so the note-off is kept as a record of its own.
    tagAEFORM r = recordOf(AeKind::NoteOffOnly, line, t.index, t.time);
    r.setNoteNumber(key);
    return insert(r);
}

int CSongLd::controller(const CPhLoad& t, std::uint8_t line, std::uint8_t number, std::uint8_t value)
{
    std::uint8_t pairNumber = 0;
    bool msbHalf = false;
    if (pairOf(number, pairNumber, msbHalf))
        return CurrentCont(t, line, pairNumber, msbHalf, value);
    if (number >= 120) {
        // Controller 121 resets the controllers, so a pair left half finished must not be
        // completed by what follows.
        if (number == 121)
            clearLinePairs(line);
        tagAEFORM r = recordOf(AeKind::ChannelMode, line, t.index, t.time);
        r.setU8(4, number);
        r.setU8(8, value);
        return insert(r);
    }
    tagAEFORM r = recordOf(AeKind::ControlChange, line, t.index, t.time);
    r.setU8(4, number);
    // Controller 10 is pan, stored about its centre: 0, 64 and 127 become -64, 0 and 63 when the
    // byte is read as signed.
    r.setU8(8, number == 10 ? static_cast<std::uint8_t>(value - 64) : value);
    return insert(r);
}

// One record per pair: a half that follows its partner on the same line
// within a quarter note completes the partner's record; else a new record
// carries the line's current value of the pair with the new half put in.
int CSongLd::CurrentCont(const CPhLoad& t, std::uint8_t line, std::uint8_t pairNumber, bool msbHalf,
                         std::uint8_t value)
{
    LinePairs& lp = m_lines[line];
    std::uint16_t& pair = pairNumber == 0 ? lp.bank : pairNumber == 6 ? lp.dataEntry : pairNumber == 99 ? lp.nrpn : lp.rpn;
    // The MSB is the high byte. From bank 0, MSB 1 at tick 0 makes a record with 1 and 0, and LSB
    // 3 up to tick 480 changes it to 1 and 3. At tick 481 the slot has lapsed, and a second record
    // with 1 and 3 goes in, as the line still remembers the MSB.
    pair = msbHalf ? static_cast<std::uint16_t>((value << 8) | (pair & 0xFF))
                   : static_cast<std::uint16_t>((pair & 0xFF00) | value);
    // A new parameter number closes the line's open data entry; otherwise the next LSB would
    // change the value meant for the previous parameter.
    if (pairNumber == 99 || pairNumber == 101) {
        lp.lastParameter = pairNumber;
        for (CPendCont& slot : m_conts) {
            if (slot.used && slot.line == line && slot.controller == 6)
                slot = {};
        }
    }
    // RPN 0 is the pitch-bend range; its data-entry MSB is the number of semitones that later
    // bends on this line are read with.
    if (pairNumber == 6 && msbHalf && lp.lastParameter == 101 && lp.rpn == 0)
        lp.bendRange = value;

    const long tick = static_cast<std::int32_t>(t.time);
    for (CPendCont& slot : m_conts) {
        if (!slot.used)
            continue;
        // Lapsed slots are cleared whatever their line. The loop runs to its end before a new slot
        // is sought, so the table is full only when 64 pairs are still open.
        if (slot.tick + 480 < tick) {
            slot = {};
            continue;
        }
        if (slot.line != line || slot.controller != pairNumber)
            continue;
        (msbHalf ? slot.msb : slot.lsb) = value;
        amend({ slot.pos, Amend::Pair, 0, slot.msb, slot.lsb });
        slot = {};
        if (lp.rpn == 0x7F7F)
            clearLinePairs(line);
        return MmsStatus::Ok;
    }
    const auto freeSlot = std::find_if(m_conts.begin(), m_conts.end(), [](const CPendCont& s) { return !s.used; });
    if (freeSlot == m_conts.end())
        return SongStatus::PairTableFull;
    tagAEFORM r = recordOf(AeKind::ControlChange, line, t.index, t.time);
    r.setU8(4, pairNumber);
    r.setU8(8, static_cast<std::uint8_t>(pair >> 8));
    r.setU8(9, static_cast<std::uint8_t>(pair));
    if (int rc = insert(r); rc != MmsStatus::Ok)
        return rc;
    *freeSlot = { true, line, pairNumber, r.u8(8), r.u8(9), lastPos(), tick };
    return MmsStatus::Ok;
}

void CSongLd::clearLinePairs(std::uint8_t line)
{
    for (CPendCont& slot : m_conts) {
        if (slot.used && slot.line == line)
            slot = {};
    }
    // Only the parameter numbers go back to 0; bank, data entry and bend range keep their values.
    m_lines[line].nrpn = 0;
    m_lines[line].rpn = 0;
}

int CSongLd::readSysEx(CPhLoad& t, std::uint8_t status)
{
    std::uint32_t length = 0;
    if (!readNumber(t.data, t.length, t.offset, length))
        return t.offset >= t.length ? cutOff(t) : badEvent(t);
    if (length > t.length - t.offset)
        return cutOff(t);
    // The status goes in front of the data, so F0 with three data bytes makes four bytes.
    m_scratch.assign(1, status);
    m_scratch.insert(m_scratch.end(), t.data + t.offset, t.data + t.offset + length);
    t.offset += length;
    tagAEFORM head = recordOf(AeKind::SysEx, static_cast<std::uint8_t>(t.port * 16), t.index, t.time);
    head.setU8(4, status);
    // Records waiting in the batch were read earlier, so they must reach the stream before this
    // one.
    if (int rc = toBottom(); rc != MmsStatus::Ok)
        return rc;
    const int rc = m_pStream->MmsInsSysEx(&head, m_scratch.data(), static_cast<long>(m_scratch.size()));
    // One event may take several records, so the count is asked for again; later positions depend
    // on it.
    m_stored = m_pStream->MmsSaveRecCount();
    return rc;
}

int CSongLd::readMeta(CPhLoad& t)
{
    std::uint8_t type = 0;
    std::uint32_t length = 0;
    if (!readByte(t.data, t.length, t.offset, type))
        return cutOff(t);
    if (!readNumber(t.data, t.length, t.offset, length))
        return t.offset >= t.length ? cutOff(t) : badEvent(t);
    if (length > t.length - t.offset)
        return cutOff(t);
    const int fixed = fixedMetaLength(type);
    if (fixed >= 0 && length != static_cast<std::uint32_t>(fixed))
        return badEvent(t);
    const std::uint8_t* d = t.data + t.offset;
    t.offset += length;
    const auto line = static_cast<std::uint8_t>(t.port * 16);
    tagAEFORM r{};
    switch (type) {
    case 0x00:
        r = recordOf(AeKind::SequenceNumber, line, t.index, t.time);
        r.setU16(4, static_cast<std::uint16_t>((d[0] << 8) | d[1]));
        break;
    case 0x20:
        r = recordOf(AeKind::ChannelPrefix, line, t.index, t.time);
        r.setU8(4, d[0]);
        break;
    case 0x21:
        r = recordOf(AeKind::PortSelect, line, t.index, t.time);
        r.setU8(4, d[0]);
        // Takes effect after this record, whose own line still comes from the old port.
        t.port = d[0];
        break;
    case 0x2F:
        r = recordOf(AeKind::EndOfTrack, line, t.index, t.time);
        // Set after recordOf, which still needs the real time.
        t.time = kTrackEnded;
        break;
    case 0x51: {
        // Microseconds per quarter note: 07 A1 20 is 500000, or 120 beats a minute.
        const unsigned long micros = (static_cast<unsigned long>(d[0]) << 16) | (d[1] << 8) | d[2];
        if (micros == 0)
            return badEvent(t);
        r = recordOf(AeKind::Tempo, line, t.index, t.time);
        r.setF64(4, smfTempoBpm(micros));
        break;
    }
    case 0x54:
        r = recordOf(AeKind::SmpteOffset, line, t.index, t.time);
        // The first byte holds the frame rate code above five bits of hours: 61 gives 3 and 1.
        r.setU8(6, d[0] >> 5);
        r.setU8(7, d[0] & 31);
        r.setU8(8, d[1]);
        r.setU8(9, d[2]);
        r.setU8(10, d[3]);
        r.setU8(11, d[4]);
        break;
    case 0x58: {
        unsigned short beatLength = 480;
        // d[1] is a power of two: 6/8 comes as 6 and 3.
        DenomSMF2ZET(d[1], &beatLength);  // an unknown power keeps the quarter note
        r = recordOf(AeKind::TimeSignature, line, t.index, t.time);
        r.setU8(8, d[0]);
        r.setU16(10, beatLength);
        r.setU8(12, d[2]);
        r.setU8(13, d[3]);
        break;
    }
    case 0x59:
        r = recordOf(AeKind::KeySignature, line, t.index, t.time);
        r.setU8(4, d[0]);
        r.setU8(5, d[1]);
        break;
    default: {
        std::uint8_t kind = AeKind::OtherMeta;
        // Types 1 to 7 map to consecutive kinds, so type 3 becomes TextMetaFirst + 2.
        if (type >= 1 && type <= 7)
            kind = static_cast<std::uint8_t>(AeKind::TextMetaFirst + type - 1);
        else if (type == 0x7F)
            kind = AeKind::SequencerSpecific;
        tagAEFORM head = recordOf(kind, line, t.index, t.time);
        head.setU8(4, type);
        return insertMeta(head, d, length);
    }
    }
    return insert(r);
}

int CSongLd::insertMeta(const tagAEFORM& head, const std::uint8_t* bytes, std::uint32_t length)
{
    m_scratch.assign(bytes, bytes + length);
    tagAEFORM h = head;
    if (int rc = toBottom(); rc != MmsStatus::Ok)
        return rc;
    const int rc = m_pStream->MmsInsMeta(&h, m_scratch.data(), static_cast<long>(length));
    m_stored = m_pStream->MmsSaveRecCount();
    return rc;
}

int CSongLd::closeOpenNotes()
{
    for (CPendNote& slot : m_notes) {
        // Positions count from 1, so 0 can mark a free slot.
        if (slot.pos != 0)
            amend({ slot.pos, Amend::OpenNote, 0, 0, 0 });
        slot = {};
    }
    std::fill(m_sounding.begin(), m_sounding.end(), -1);
    m_freeNotes.clear();
    return MmsStatus::Ok;
}

void CSongLd::applyAmend(tagAEFORM& r, const Amend& a)
{
    switch (a.what) {
    case Amend::Gate:
        // A note at tick 480 with its note-off at 720 gets gate 240.
        r.setGate(a.tick - r.tick());
        r.setNoteOff(a.offStatus, a.offVelocity);
        break;
    case Amend::Pair:
        if (r.kind() == AeKind::ControlChange) {
            r.setU8(8, a.msb);
            r.setU8(9, a.lsb);
        }
        break;
    case Amend::OpenNote:
        r.setKind(AeKind::NoteOnOnly);
        // Four quarter notes stand in for the length that no note-off gave.
        r.setGate(1920);
        break;
    }
}

void CSongLd::amend(const Amend& a)
{
    // With 4096 records stored, position 4097 is m_batch[0]; positions up to 4096 wait for
    // applyAmends.
    if (a.pos > m_stored && a.pos <= lastPos()) {
        applyAmend(m_batch[static_cast<std::size_t>(a.pos - m_stored - 1)], a);
        return;
    }
    m_amends.push_back(a);
}

// One walk down the stream: the changes in the order of their records.
void CSongLd::applyAmends()
{
    const auto byPos = [](const Amend& a, const Amend& b) { return a.pos < b.pos; };
    // Gates are noted when notes end, so a long note can come after a shorter one that began
    // later.
    if (!std::is_sorted(m_amends.begin(), m_amends.end(), byPos))
        std::stable_sort(m_amends.begin(), m_amends.end(), byPos);
    std::vector<long> positions;
    positions.reserve(m_amends.size());
    for (const Amend& a : m_amends)
        positions.push_back(a.pos);
    // i is an index into positions, which runs parallel to m_amends; the two must keep the same
    // order.
    m_pStream->MmsVisitSaveRecs(positions, [this](std::size_t i, tagAEFORM& r) {
        applyAmend(r, m_amends[i]);
    });
    m_amends.clear();
}

// Records are read in time order, so each goes to the end of the stream.
long CSongLd::lastPos() const
{
    return m_stored + static_cast<long>(m_batch.size());
}

int CSongLd::insert(tagAEFORM& r)
{
    m_batch.push_back(r);
    return m_batch.size() >= kBatchRecords ? flush() : MmsStatus::Ok;
}

int CSongLd::flush()
{
    if (m_batch.empty())
        return MmsStatus::Ok;
    const int rc = m_pStream->MmsAppendRecs(m_batch.data(), static_cast<long>(m_batch.size()));
    m_batch.clear();
    // Read back from the stream rather than added up, so that m_stored agrees with it after a
    // failed append too.
    m_stored = m_pStream->MmsSaveRecCount();
    // After an append the cursor counts as standing at the end, which spares toBottom a seek.
    m_cursorAway = false;
    return rc;
}

// The multi-record events go in through the stream's own insert, after the batch.
int CSongLd::toBottom()
{
    if (int rc = flush(); rc != MmsStatus::Ok)
        return rc;
    if (m_cursorAway) {
        m_pStream->MmsSeekBottom();
        m_cursorAway = false;
    }
    return MmsStatus::Ok;
}
