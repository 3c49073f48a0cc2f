/*
 * Turns incoming MIDI messages into records of the attached stream while recording is on.
 * RecMessage takes the record lock and passes each entry to the short or the long path, which
 * stores the port, line and tick in members that the RecMsg methods then read, so these must run
 * after that setup. A note is inserted at its note-on and gets its gate later, when the note-off
 * finds its save position in the table of pending notes. Locks are taken in one order: the record
 * lock, then the stream.
 */
#include "libs/dwmms/CSongRec.h"

#include "libs/dwmms/CStream.h"
#include "libs/dwmms/MmsStatus.h"
#include "libs/dwmms/SongStatus.h"

#include <algorithm>
#include <mutex>

CSongRec::~CSongRec() = default;

void CSongRec::StartRec()
{
    // Without a stream recording stays off.
    if (!m_pStream.load())
        return;
    std::scoped_lock lock(m_recordLock);
    m_running[0] = m_running[1] = 0;
    std::fill(std::begin(m_bendRange), std::end(m_bendRange), 2);
    m_recording.store(true);
}

void CSongRec::StopRec()
{
    std::scoped_lock lock(m_recordLock);
    m_recording.store(false);
}

int CSongRec::RecMessage(tagAEXRECLIST* entry)
{
    if (!entry)
        return 0;
    std::scoped_lock lock(m_recordLock);
    // Tested under the lock, so a message that waited while StopRec ran is dropped. The mutex is
    // not recursive: nothing called from here may take it again.
    if (!m_recording.load())
        return 0;
    if (entry->header)
        return RecLongMsg(entry->port, entry->ms, entry->header);
    return RecShortMsg(entry->port, entry->ms, entry->message);
}

// The time since recording started counted at 120 beats per minute from the
// engine's shown position.
void CSongRec::setTick(std::int32_t ms)
{
    // 480 ticks pass in 500 ms, so 250 ms adds 240 ticks. The product is 64-bit because ms * 480
    // would overflow 32 bits after about 74 minutes.
    m_tick = static_cast<std::int32_t>(sqx_GetExpTick() + static_cast<std::int64_t>(ms) * 480 / 500);
    sqx_SetRecTick(m_tick);
}

int CSongRec::RecShortMsg(std::uint16_t port, std::int32_t ms, std::uint32_t message)
{
    if (port > 1)
        return 0;
    std::uint8_t b0 = message & 0xFF;
    std::uint8_t b1 = (message >> 8) & 0xFF;
    std::uint8_t b2 = (message >> 16) & 0xFF;
    // Channel statuses are remembered per port, 0xF0 to 0xF7 clear the memory, and 0xF8 and above
    // leave it alone. After 0x90 on a port, the bytes 0x40 0x50 become 0x90 0x40 0x50. Data bytes
    // with no remembered status are dropped.
    if ((b0 & 0x80) && b0 < 0xF0) {
        m_running[port] = b0;
    } else if (b0 >= 0xF0 && b0 <= 0xF7) {
        m_running[port] = 0;
    } else if (b0 < 0x80) {
        if (!m_running[port])
            return 0;
        b2 = b1;
        b1 = b0;
        b0 = m_running[port];
    }
    m_status = b0;
    m_data1 = b1;
    m_data2 = b2;
    m_port = port;
    setTick(ms);
    m_line = static_cast<std::uint8_t>(port * 16 + (b0 & 0x0F));
    if (b0 >= 0xF0)
        return 0;
    switch (b0 & 0xF0) {
    // A note-on with velocity 0 is a note-off in MIDI.
    case 0x90: return b2 > 0 ? RecMsgNote() : RecMsgOff();
    case 0x80: return RecMsgOff();
    case 0xA0: return RecMsgPlPres();
    case 0xB0: return b1 >= 120 ? RecMsgMode() : RecMsgCont();
    case 0xC0: return RecMsgProg();
    case 0xD0: return RecMsgChPres();
    default: return RecMsgPitch();
    }
}

int CSongRec::RecLongMsg(std::uint16_t port, std::int32_t ms, MIDIHDR* header)
{
    if (port > 1 || !header)
        return 0;
    // A long message ends running status, just as a short one from 0xF0 to 0xF7 does.
    m_running[port] = 0;
    m_port = port;
    setTick(ms);
    return RecMsgSysEx(header);
}

tagAEFORM CSongRec::record(std::uint8_t kind) const
{
    tagAEFORM r{};
    r.setKind(kind);
    r.setLine(m_line);
    r.setTrack(static_cast<std::uint8_t>(m_port));
    r.setTick(m_tick);
    return r;
}

int CSongRec::RecMsgNote()
{
    // The slot is found before anything is inserted, so with all 64 taken the note is refused
    // rather than left in the stream with no way to get its gate.
    PendNote* slot = std::find_if(std::begin(m_pend), std::end(m_pend), [](const PendNote& p) { return p.pos == 0; });
    if (slot == std::end(m_pend))
        return SongStatus::TooManyNotes;
    tagAEFORM r = record(AeKind::Note);
    r.setNoteNumber(m_data1);
    r.setVelocity(m_data2);
    CStream* stream = m_pStream.load();
    if (!stream)
        return SongStatus::NoStream;
    // Held across the insert and the position query, so the position belongs to this record.
    // InsertRec locks the stream again, which relies on its lock being recursive.
    std::scoped_lock lock(*stream);
    if (int rc = InsertRec(&r); rc != MmsStatus::Ok)
        return rc;
    *slot = { m_port, m_line, m_data1, stream->MmsCurSaveRecPos() };
    return MmsStatus::Ok;
}

int CSongRec::RecMsgOff()
{
    // If the same key sounds twice, one note-off closes one note, the one in the lowest slot.
    for (PendNote& p : m_pend) {
        if (p.pos == 0 || p.key != m_data1 || p.line != m_line || p.port != m_port)
            continue;
        CStream* stream = m_pStream.load();
        if (!stream)
            return SongStatus::NoStream;
        std::scoped_lock lock(*stream);
        tagAEFORM* r = nullptr;
        // The stream may have changed since the note-on, so the record must still be a note of
        // this key. A note at tick 960 released at 1200 gets gate 240.
        if (stream->MmsReadSaveRec(p.pos, &r) == MmsStatus::Ok && r->kind() == AeKind::Note &&
            r->noteNumber() == p.key)
            r->setGate(m_tick - r->tick());
        // The slot is freed even if the record no longer matched.
        p = {};
        return MmsStatus::Ok;
    }
    // No pending note fits, so the release is kept as a record of its own.
    return NoteErrOn(m_port, m_line, m_data1, m_tick);
}

int CSongRec::NoteErrOn(std::uint16_t port, std::uint8_t line, std::uint8_t key, std::int32_t tick)
{
    tagAEFORM r{};
    r.setKind(AeKind::NoteOffOnly);
    r.setLine(line);
    r.setTrack(static_cast<std::uint8_t>(port));
    r.setTick(tick);
    r.setNoteNumber(key);
    return InsertRec(&r);
}

// Gives a pending note that got no note-off a fixed gate and frees its slot. A bad or free slot,
// or no stream, changes nothing and also returns 0.
int CSongRec::NoteErrOff(int slot)
{
    CStream* stream = m_pStream.load();
    if (slot < 0 || slot >= kPendingSlots || m_pend[slot].pos == 0 || !stream)
        return 0;
    std::scoped_lock lock(*stream);
    tagAEFORM* r = nullptr;
    if (stream->MmsReadSaveRec(m_pend[slot].pos, &r) == MmsStatus::Ok && r->kind() == AeKind::Note) {
        r->setKind(AeKind::NoteOnOnly);
        r->setGate(1920);
    }
    m_pend[slot] = {};
    return 0;
}

int CSongRec::RecMsgCont()
{
    const std::uint8_t c = m_data1;
    tagAEFORM r = record(AeKind::ControlChange);
    r.setU8(4, c);
    // The low halves of paired controllers go to offset 9, other values to offset 8. Controller 10
    // is stored around its centre: 64 becomes 0 and 127 becomes 63.
    if ((c >= 32 && c <= 63) || c == 98 || c == 100)
        r.setU8(9, m_data2);
    else if (c <= 101)
        r.setU8(8, c == 10 ? static_cast<std::uint8_t>(m_data2 - 64) : m_data2);
    return InsertRec(&r);  // 102-119 carry no value
}

int CSongRec::RecMsgMode()
{
    tagAEFORM r = record(AeKind::ChannelMode);
    r.setU8(4, m_data1);
    r.setU8(8, m_data2);
    return InsertRec(&r);
}

int CSongRec::RecMsgProg()
{
    tagAEFORM r = record(AeKind::ProgramChange);
    r.setU8(4, m_data1);
    return InsertRec(&r);
}

int CSongRec::RecMsgPlPres()
{
    tagAEFORM r = record(AeKind::PolyPressure);
    r.setU8(4, m_data1);
    r.setU8(8, m_data2);
    return InsertRec(&r);
}

int CSongRec::RecMsgChPres()
{
    tagAEFORM r = record(AeKind::ChannelPressure);
    r.setU8(8, m_data1);
    return InsertRec(&r);
}

int CSongRec::RecMsgPitch()
{
    const int raw = ((m_data2 & 0x7F) << 7) | (m_data1 & 0x7F);
    // Raw 0 is raised to -8191 so that both ends reach the full range: with range 2, raw 0 gives
    // -200, 8192 gives 0 and 16383 gives 200.
    const int v = raw == 0 ? -8191 : raw - 8192;
    const int range = m_bendRange[m_line & 31];
    tagAEFORM r = record(AeKind::PitchBend);
    r.setF64(4, static_cast<double>(v) * range * 100.0 / 8191.0);
    r.setU8(12, static_cast<std::uint8_t>(range));
    return InsertRec(&r);
}

// The SysEx takes the line of the most recent short message recorded.
int CSongRec::RecMsgSysEx(MIDIHDR* header)
{
    // Never reads past the buffer, whatever recorded length the header states.
    const long count = std::min<long>(header->dwBytesRecorded, header->dwBufferLength);
    if (count <= 0 || !header->lpData)
        return 0;
    tagAEFORM head{};
    head.setKind(AeKind::SysEx);
    head.setLine(m_line);
    head.setTrack(static_cast<std::uint8_t>(m_port));
    head.setTick(m_tick);
    head.setU8(4, static_cast<std::uint8_t>(header->lpData[0]));
    return InsertSysEx(&head, reinterpret_cast<unsigned char*>(header->lpData), count);
}

int CSongRec::InsertRec(tagAEFORM* r)
{
    CStream* stream = m_pStream.load();
    if (!stream)
        return SongStatus::NoStream;
    // Seek and insert share one lock; otherwise another thread could move the position between
    // them.
    std::scoped_lock lock(*stream);
    long tick = r->tick();
    stream->MmsSeekTickLast(&tick);
    return stream->MmsInsRec(r);
}

int CSongRec::InsertSysEx(tagAEFORM* head, unsigned char* bytes, long count)
{
    CStream* stream = m_pStream.load();
    if (!stream)
        return SongStatus::NoStream;
    std::scoped_lock lock(*stream);
    long tick = head->tick();
    stream->MmsSeekTickLast(&tick);
    return stream->MmsInsSysEx(head, bytes, count);
}

// Maps either half of a controller pair to the other: 7 gives 39 and 39 gives 7. A controller
// without a partner, such as 64, is returned unchanged.
int CSongRec::GetContPair(int controller)
{
    if (controller >= 32 && controller <= 63)
        return controller - 32;
    if (controller >= 0 && controller <= 31)
        return controller + 32;
    switch (controller) {
    case 98: return 99;
    case 99: return 98;
    case 100: return 101;
    case 101: return 100;
    default: return controller;
    }
}
