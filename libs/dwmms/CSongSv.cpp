#include "libs/dwmms/CSongSv.h"

#include "libs/dwmms/CGlobal.h"
#include "libs/dwmms/CSong.h"
#include "libs/dwmms/CStream.h"
#include "libs/dwmms/MmsStatus.h"
#include "libs/dwmms/MmsUtil.h"
#include "libs/dwmms/SongStatus.h"
#include "libs/dwmms/tagAEFORM.h"
#include "platform/files/BinaryFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <new>

namespace {

// Key and velocity values above 127 fold into the top octave.
std::uint8_t foldData(std::uint8_t v)
{
    return v > 127 ? static_cast<std::uint8_t>((v - 116) % 12 + 116) : v;
}

std::uint8_t pairLsbOf(std::uint8_t controller)
{
    switch (controller) {
    case 0: return 32;
    case 6: return 38;
    case 99: return 98;
    default: return 100;  // 101
    }
}

bool isPairMsb(std::uint8_t controller)
{
    return controller == 0 || controller == 6 || controller == 99 || controller == 101;
}

bool isSysExStatus(std::uint8_t byte)
{
    return byte == 0xF0 || byte == 0xF7;
}

constexpr std::uint32_t kLargestDelta = 0x0FFFFFFF;  // what four bytes of a variable-length number hold

} // namespace

CSongSv::CSongSv() = default;
CSongSv::~CSongSv() = default;

// Every event is copied, also those the view filter hides at the moment: a
// save must not depend on what a window shows.
int CSongSv::AttachStream(CStream* source)
{
    m_copy.clear();
    m_attached = false;
    if (!source)
        return SongStatus::NoStream;
    std::scoped_lock lock(*source);  // no edit may come between the copied records
    source->MmsCopyOut(m_copy, CStream::kDataMask);
    // The rebuild that takes the timing deviations out is needed only when a
    // record carries one, or when the records are out of tick order.
    bool rebuild = false;
    long lastTick = LONG_MIN;
    for (tagAEFORM& r : m_copy) {
        r.setFlags(static_cast<std::uint8_t>(r.flags() & ~AeFlag::Hidden));
        rebuild = rebuild || r.deviation() != 0 || r.tick() < lastTick;
        lastTick = r.tick();
    }
    m_attached = true;
    if (!rebuild)
        return MmsStatus::Ok;
    CStream rebuilt;
    return copyRebuilt(rebuilt);
}

// The copy goes through a stream of its own, which sorts the records by their
// times with the deviations taken in, and comes back from it.
int CSongSv::copyRebuilt(CStream& stream)
{
    std::scoped_lock lock(stream);
    CGlobal::BulkLock pool;
    int rc = stream.MmsAppendRecs(m_copy.data(), static_cast<long>(m_copy.size()));
    if (rc == MmsStatus::Ok)
        rc = stream.MmsCancelDeviation();
    m_copy.clear();
    if (rc != MmsStatus::Ok) {
        m_attached = false;
        return rc;
    }
    stream.MmsCopyOut(m_copy, CStream::kDataMask);
    return MmsStatus::Ok;
}

int CSongSv::WritePhrase(const char* path, short format, short division)
{
    if (!path)
        return SongStatus::FileError;
    std::vector<std::uint8_t> bytes;
    int rc = MmsStatus::Ok;
    try {
        rc = SaveSMF(bytes, format, division);
    } catch (const std::bad_alloc&) {
        rc = SongStatus::NoMemory;
    }
    // A file that could not be produced whole would lose the song it replaces.
    if (rc != MmsStatus::Ok)
        return rc;
    return platform::writeBinaryFileAtomic(path, bytes) ? MmsStatus::Ok : SongStatus::FileError;
}

int CSongSv::SaveSMF(std::vector<std::uint8_t>& out, short format, short division)
{
    if (!m_attached || !m_song)
        return SongStatus::NoStream;
    m_division = division < 1 ? m_song->m_division : division;
    if (m_division < 1)
        m_division = 480;
    m_format = format < 0 ? m_song->m_format : format;

    int largestTrack = 0;
    bool manyTracks = false;
    int firstTrack = -1;
    for (const tagAEFORM& r : m_copy) {
        largestTrack = std::max<int>(largestTrack, r.track());
        if (firstTrack >= 0 && firstTrack != r.track())
            manyTracks = true;
        firstTrack = r.track();
    }
    if (manyTracks)
        m_format = 1;

    out.clear();
    m_factor = 480.0 / m_division;
    const int tracks = m_format == 1 ? largestTrack + 1 : 1;
    m_song->m_trackCount = static_cast<short>(tracks);
    const std::uint8_t header[] = { 'M', 'T', 'h', 'd', 0, 0, 0, 6 };
    out.insert(out.end(), std::begin(header), std::end(header));
    out.resize(out.size() + 6);
    PutWordBE(&out[8], static_cast<unsigned long>(m_format));
    PutWordBE(&out[10], static_cast<unsigned long>(tracks));
    PutWordBE(&out[12], static_cast<unsigned long>(m_division));

    if (m_format == 2)
        return SongStatus::FormatTwo;
    if (m_format != 0 && m_format != 1)
        return SongStatus::UnknownFormat;
    std::vector<TrackOut> outs(static_cast<std::size_t>(tracks));
    const int rc = writeTracks(outs);
    for (TrackOut& t : outs) {
        m_track = &t;
        closeTrack(out);
    }
    m_track = nullptr;
    return rc;
}

// Every track is written in one walk over the stream: each event goes to its
// track (every event to the one track of format 0), after the note-offs of that
// track that are due by its tick. The file's time of every track starts at the
// song's first event.
int CSongSv::writeTracks(std::vector<TrackOut>& tracks)
{
    const long firstTick = m_copy.empty() ? 0 : m_copy.front().tick();
    // Room for what each track will hold, about: no record writes more than 8 bytes but SysEx and metas.
    std::vector<std::size_t> records(tracks.size(), 0);
    for (const tagAEFORM& r : m_copy)
        ++records[tracks.size() == 1 ? 0 : std::min<std::size_t>(r.track(), tracks.size() - 1)];
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        TrackOut& t = tracks[i];
        t.lastTick = firstTick;
        t.fileTick = static_cast<long>(firstTick / m_factor);
        t.endTick = firstTick;
        t.bytes.resize(records[i] * 8 + 16);
    }
    m_queued = 0;
    for (m_next = 0; m_next < m_copy.size();) {
        const tagAEFORM& r = m_copy[m_next++];
        if (r.hasFlag(AeFlag::Continuation))
            continue;
        TrackOut& t = tracks[tracks.size() == 1 ? 0 : std::min<std::size_t>(r.track(), tracks.size() - 1)];
        if (t.ended)
            continue;
        m_track = &t;
        tagAEFORM record = r;
        if (int w = writePendingOffs(record.tick()); w != MmsStatus::Ok)
            return w;
        if (int w = writeEvent(record); w != MmsStatus::Ok)
            return w;
    }
    for (TrackOut& t : tracks) {
        m_track = &t;
        if (int w = writePendingOffs(LONG_MAX); w != MmsStatus::Ok)
            return w;
    }
    return MmsStatus::Ok;
}

// The note-offs of the current track due at or before a tick: a note-off and a
// record of the same tick, the note-off first.
int CSongSv::writePendingOffs(long upTo)
{
    auto& pending = m_track->pending;
    while (!pending.empty() && pending.front().tick <= upTo) {
        std::pop_heap(pending.begin(), pending.end(), offLater);
        const CPendNote off = pending.back();
        pending.pop_back();
        if (int rc = writeDelta(off.tick); rc != MmsStatus::Ok)
            return rc;
        std::uint8_t* at = room(3);
        at[0] = static_cast<std::uint8_t>(off.status | (off.line & 15));
        at[1] = off.key;
        at[2] = off.velocity;
    }
    return MmsStatus::Ok;
}

// The track's chunk: its events, a delta to its last tick and the end of track.
void CSongSv::closeTrack(std::vector<std::uint8_t>& out)
{
    TrackOut& t = *m_track;
    if (writeDelta(std::max(t.endTick, t.lastTick)) == MmsStatus::Ok) {
        put(0xFF);
        put(0x2F);
        put(0x00);
    }
    const std::uint8_t head[] = { 'M', 'T', 'r', 'k', 0, 0, 0, 0 };
    out.insert(out.end(), std::begin(head), std::end(head));
    PutLongBE(&out[out.size() - 4], static_cast<unsigned long>(t.used));
    out.insert(out.end(), t.bytes.begin(), t.bytes.begin() + static_cast<std::ptrdiff_t>(t.used));
    t.bytes = {};
    t.used = 0;
}

int CSongSv::writeDelta(long tick)
{
    TrackOut& t = *m_track;
    const double delta = std::trunc(tick / m_factor - static_cast<double>(t.fileTick));
    if (delta < 0 || delta > kLargestDelta)
        return MmsStatus::BadStructure;
    t.lastTick = tick;
    t.fileTick += static_cast<long>(delta);
    putNumber(static_cast<std::uint32_t>(delta));
    return MmsStatus::Ok;
}

void CSongSv::grow(std::size_t n)
{
    TrackOut& t = *m_track;
    t.bytes.resize(std::max(2 * t.bytes.size(), t.used + n));
}

void CSongSv::putBytes(const std::uint8_t* bytes, std::size_t n)
{
    std::uint8_t* at = room(n);
    for (std::size_t i = 0; i < n; ++i)
        at[i] = bytes[i];
}

void CSongSv::putNumber(std::uint32_t v)
{
    if (v < 0x80) {
        put(static_cast<std::uint8_t>(v));
        return;
    }
    unsigned char bytes[4];
    const unsigned short n = PutNumber(bytes, v);
    putBytes(bytes, n);
}

// Kept in note-off order: by tick, then by line. Any number of notes may sound at once.
int CSongSv::queueNoteOff(const tagAEFORM& r)
{
    CPendNote off{ r.track(), r.line(), foldData(r.noteNumber()), static_cast<long>(r.tick()) + r.gate(),
                   m_queued++ };
    // A note-off read from a file is written back as it was read.
    if (r.noteOffStatus() == 0x90) {
        off.status = 0x90;
        off.velocity = 0;
    } else if (r.noteOffStatus() == 0x80) {
        off.velocity = r.noteOffVelocity() & 0x7F;
    }
    m_track->pending.push_back(off);
    std::push_heap(m_track->pending.begin(), m_track->pending.end(), offLater);
    return MmsStatus::Ok;
}

int CSongSv::writeEvent(tagAEFORM& r)
{
    const auto ch = static_cast<std::uint8_t>(r.line() & 15);
    const std::uint8_t kind = r.kind();
    switch (kind) {
    case AeKind::Note:
        if (int rc = queueNoteOff(r); rc != MmsStatus::Ok)
            return rc;
        if (int rc = writeDelta(r.tick()); rc != MmsStatus::Ok)
            return rc;
        {
            std::uint8_t* at = room(3);
            at[0] = static_cast<std::uint8_t>(0x90 | ch);
            at[1] = foldData(r.noteNumber());
            at[2] = foldData(r.velocity());
        }
        return MmsStatus::Ok;
    case AeKind::SysEx:
        return writeMultiRecord(r, true);
    case AeKind::SequencerSpecific:
    case AeKind::OtherMeta:
        return writeMultiRecord(r, false);
    case AeKind::EndOfTrack:
        m_track->endTick = r.tick();
        m_track->ended = true;
        return MmsStatus::Ok;
    default:
        break;
    }
    if (kind >= AeKind::TextMetaFirst && kind <= AeKind::TextMetaLast)
        return writeMultiRecord(r, false);

    std::uint8_t bytes[8];
    int n = 0;
    switch (kind) {
    case AeKind::PolyPressure:
        bytes[n++] = 0xA0 | ch;
        bytes[n++] = r.u8(4) & 0x7F;
        bytes[n++] = r.u8(8) & 0x7F;
        break;
    case AeKind::ControlChange: {
        const std::uint8_t c = r.u8(4) & 0x7F;
        bytes[n++] = 0xB0 | ch;
        bytes[n++] = c;
        if (c == 10)
            bytes[n++] = static_cast<std::uint8_t>((r.i8(8) + 64) & 0x7F);
        else
            bytes[n++] = r.u8(8) & 0x7F;
        if (isPairMsb(c)) {
            if (int rc = writeDelta(r.tick()); rc != MmsStatus::Ok)
                return rc;
            putBytes(bytes, static_cast<std::size_t>(n));
            // The LSB half follows at once.
            n = 0;
            bytes[n++] = 0xB0 | ch;
            bytes[n++] = pairLsbOf(c);
            bytes[n++] = r.u8(9) & 0x7F;
        }
        break;
    }
    case AeKind::ProgramChange:
        bytes[n++] = 0xC0 | ch;
        bytes[n++] = r.u8(4) & 0x7F;
        break;
    case AeKind::ChannelPressure:
        bytes[n++] = 0xD0 | ch;
        bytes[n++] = r.u8(8) & 0x7F;
        break;
    case AeKind::PitchBend: {
        const int raw = smfBendValue(r.f64(4), r.u8(12));
        bytes[n++] = 0xE0 | ch;
        bytes[n++] = static_cast<std::uint8_t>(raw & 0x7F);
        bytes[n++] = static_cast<std::uint8_t>(raw >> 7);
        break;
    }
    case AeKind::Tempo: {
        const auto t = static_cast<std::uint32_t>(smfTempoMicros(r.f64(4)));
        const std::uint8_t tempo[] = { 0xFF, 0x51, 0x03, static_cast<std::uint8_t>(t >> 16),
                                       static_cast<std::uint8_t>(t >> 8), static_cast<std::uint8_t>(t) };
        n = static_cast<int>(std::size(tempo));
        std::copy(std::begin(tempo), std::end(tempo), bytes);
        break;
    }
    case AeKind::SmpteOffset:
        bytes[n++] = 0xFF;
        bytes[n++] = 0x54;
        bytes[n++] = 0x05;
        bytes[n++] = static_cast<std::uint8_t>((r.u8(6) << 5) | (r.u8(7) & 31));
        bytes[n++] = r.u8(8);
        bytes[n++] = r.u8(9);
        bytes[n++] = r.u8(10);
        bytes[n++] = r.u8(11);
        break;
    case AeKind::TimeSignature: {
        unsigned short power = 2;
        DenomZET2SMF(r.u16(10), &power);
        bytes[n++] = 0xFF;
        bytes[n++] = 0x58;
        bytes[n++] = 0x04;
        bytes[n++] = r.u8(8);
        bytes[n++] = static_cast<std::uint8_t>(power);
        bytes[n++] = r.u8(12);
        bytes[n++] = r.u8(13);
        break;
    }
    case AeKind::KeySignature:
        bytes[n++] = 0xFF;
        bytes[n++] = 0x59;
        bytes[n++] = 0x02;
        bytes[n++] = r.u8(4);
        bytes[n++] = r.u8(5);
        break;
    case AeKind::PortSelect:
        bytes[n++] = 0xFF;
        bytes[n++] = 0x21;
        bytes[n++] = 0x01;
        bytes[n++] = r.u8(4);
        break;
    case AeKind::ChannelMode:
        bytes[n++] = 0xB0 | ch;
        bytes[n++] = r.u8(4) & 0x7F;
        bytes[n++] = r.u8(8) & 0x7F;
        break;
    case AeKind::SequenceNumber:
        bytes[n++] = 0xFF;
        bytes[n++] = 0x00;
        bytes[n++] = 0x02;
        bytes[n++] = static_cast<std::uint8_t>(r.u16(4) >> 8);
        bytes[n++] = static_cast<std::uint8_t>(r.u16(4));
        break;
    case AeKind::ChannelPrefix:
        bytes[n++] = 0xFF;
        bytes[n++] = 0x20;
        bytes[n++] = 0x01;
        bytes[n++] = r.u8(4);
        break;
    default:
        return MmsStatus::Ok;  // score notation and empty records are not written
    }
    if (int rc = writeDelta(r.tick()); rc != MmsStatus::Ok)
        return rc;
    putBytes(bytes, static_cast<std::size_t>(n));
    return MmsStatus::Ok;
}

// SysEx and metas carry their bytes in the continuation records after the head.
int CSongSv::writeMultiRecord(tagAEFORM& head, bool sysEx)
{
    if (!head.hasFlag(AeFlag::MultiHead))
        return MmsStatus::BadStructure;
    const long length = head.payloadLength();
    if (length < 0 || (sysEx && length < 1) || length > static_cast<long>(kLargestDelta))
        return MmsStatus::BadStructure;
    m_payload.clear();
    while (static_cast<long>(m_payload.size()) < length) {
        if (m_next >= m_copy.size())
            return MmsStatus::BadStructure;
        const tagAEFORM* c = &m_copy[m_next++];
        if (!c->hasFlag(AeFlag::Continuation) || c->kind() != head.kind())
            return MmsStatus::BadStructure;
        const long chunk = std::min<long>(tagAEFORM::kChunkSize, length - static_cast<long>(m_payload.size()));
        m_payload.insert(m_payload.end(), &c->bytes[tagAEFORM::kPayloadOffset],
                         &c->bytes[tagAEFORM::kPayloadOffset] + chunk);
    }
    if (int rc = writeDelta(head.tick()); rc != MmsStatus::Ok)
        return rc;
    if (sysEx && !isSysExStatus(m_payload[0])) {
        // A payload kept without its first byte (as songs converted by an
        // earlier version hold the GM System On): the head names that byte.
        // Written as it stands, it would make the whole file unreadable.
        put(isSysExStatus(head.u8(tagAEFORM::kPayloadOffset)) ? head.u8(tagAEFORM::kPayloadOffset) : 0xF0);
        putNumber(static_cast<std::uint32_t>(length));
        putBytes(m_payload.data(), m_payload.size());
    } else if (sysEx) {
        put(m_payload[0]);
        putNumber(static_cast<std::uint32_t>(length - 1));
        putBytes(m_payload.data() + 1, m_payload.size() - 1);
    } else {
        put(0xFF);
        put(head.u8(4));
        putNumber(static_cast<std::uint32_t>(length));
        putBytes(m_payload.data(), m_payload.size());
    }
    return MmsStatus::Ok;
}
