/*
 * Translates a song stream's records into timed MIDI and tempo entries for the sequencer.
 * StackEvent takes the stacking position from the engine, puts the stream's cursor there, feeds
 * record after record to StackEventExe and hands the new position back, so the next call resumes
 * there. On a SysEx head, StackEventExe calls PrepareSysEx, which moves the same cursor on through
 * the continuation records; that shared cursor is why one lock covers the whole run.
 */
#include "libs/dwmms/CStackEvent.h"

#include "libs/dwmms/CCurStream.h"
#include "libs/dwmms/CQWORD.h"
#include "libs/dwmms/CStream.h"
#include "libs/dwmms/MmsStatus.h"
#include "libs/dwmms/SongStatus.h"
#include "libs/zetseq/ZetSeq32.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

namespace {

void queue(std::int32_t time, std::uint8_t kind, std::uint8_t line, std::uint16_t d1, std::uint16_t d2)
{
    tagAEXPLAYLIST e{};
    e.tick = time;
    e.kind = kind;
    e.line = line;
    e.data1 = d1;
    e.data2 = d2;
    sqx_InsPlayList(&e);
}

bool isPairMsb(int c)
{
    return c == 0 || c == 6 || c == 99 || c == 101;
}

// Meant for a controller that isPairMsb accepts: the default answers 100, the partner of 101.
int pairLsb(int c)
{
    switch (c) {
    case 0: return 32;
    case 6: return 38;
    case 99: return 98;
    default: return 100;
    }
}

// Cents to the 14-bit bend value around 0, with the record's range of 1 to 12 semitones.
int bendValue(double cents, int range)
{
    range = std::clamp(range == 0 ? 1 : range, 1, 12);
    // 100 cents with a range of 2 gives 100 * 8191 / 200 + 0.5 = 4096. NaN is tested before the
    // cast to int, which would be undefined for it.
    const double v = std::trunc(cents * 8191.0 / (range * 100.0) + 0.5);
    return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, -8192.0, 8191.0));
}

} // namespace

CStackEvent::~CStackEvent() = default;

int CStackEvent::StackEvent(std::int32_t n)
{
    if (n <= 0)
        return 0;
    if (!m_pStream)
        return SongStatus::NoStream;
    std::scoped_lock lock(*m_pStream);
    CCurStream guard(m_pStream);
    // A negative position means none is set: start before the first record at or after the
    // engine's tick.
    if (sqx_GetStackRec() < 0) {
        long tick = sqx_GetExpTick();
        m_pStream->MmsSeekTickTop(&tick);
        sqx_SetStackRec(static_cast<std::int32_t>(m_pStream->MmsCurSaveRecPos()));
    }
    m_pStream->MmsSeekSaveRec(sqx_GetStackRec());
    std::int32_t made = 0;
    while (sqx_IsListFree(32, 2)) {
        tagAEFORM* r = nullptr;
        if (m_pStream->MmsNextDataRec(&r) != MmsStatus::Ok) {
            sqx_SetBottomFlag(1);
            break;
        }
        made += StackEventExe(r);
        // A note or a controller pair can make two entries, so made may end at n + 1.
        if (made >= n)
            break;
    }
    // PrepareSysEx may have moved the cursor as well, so the position is read back from the
    // stream.
    sqx_SetStackRec(static_cast<std::int32_t>(m_pStream->MmsCurSaveRecPos()));
    sqx_IsListPanic();
    return 0;
}

std::int32_t CStackEvent::StackEventExe(tagAEFORM* r)
{
    const std::int32_t time = r->tick() + r->deviation();
    const std::uint8_t line = r->line();
    switch (r->kind()) {
    case AeKind::Empty:
        queue(time, AEX_KIND_EMPTY, line, 0, 0);
        return 1;
    case AeKind::Note: {
        std::int32_t made = 0;
        if (!CStream::MmsIsPendON(r)) {
            queue(time, 0x90, line, r->noteNumber(), r->velocity());
            ++made;
        }
        if (!CStream::MmsIsPendOFF(r)) {
            queue(time + r->gate(), 0x80, line, r->noteNumber(), 64);
            ++made;
        }
        return made;
    }
    case AeKind::PolyPressure:
        queue(time, 0xA0, line, r->u8(4), r->u8(8));
        return 1;
    case AeKind::ControlChange: {
        const int c = r->u8(4);
        if (isPairMsb(c)) {
            queue(time, 0xB0, line, static_cast<std::uint16_t>(c), r->u8(8));
            queue(time, 0xB0, line, static_cast<std::uint16_t>(pairLsb(c)), r->u8(9));
            return 2;
        }
        // Controller 10 is stored signed around 0: -64 becomes 0, 0 becomes 64 and 63 becomes 127.
        const int value = c == 10 ? r->i8(8) + 64 : r->u8(8);
        queue(time, 0xB0, line, static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(value & 0x7F));
        return 1;
    }
    case AeKind::ProgramChange:
        queue(time, 0xC0, line, r->u8(4), 0);
        return 1;
    case AeKind::ChannelPressure:
        queue(time, 0xD0, line, r->u8(8), 0);
        return 1;
    case AeKind::PitchBend: {
        const int v = bendValue(r->f64(4), r->u8(12));
        // Two 7-bit halves, low first; 8192 has no low bits, so v alone gives the low one. v =
        // 4096 gives 0 and 96, v = 0 gives 0 and 64.
        queue(time, 0xE0, line, static_cast<std::uint16_t>(v & 0x7F), static_cast<std::uint16_t>(((v + 8192) >> 7) & 0x7F));
        return 1;
    }
    case AeKind::SysEx:
        // Continuation records that arrive here without a head are passed over, and SysEx adds
        // nothing to the made count.
        if (r->hasFlag(AeFlag::MultiHead))
            PrepareSysEx(*r, time);
        return 0;
    case AeKind::Tempo: {
        tagAEXPLAYLIST e{};
        e.tick = time;
        e.kind = AEX_KIND_TEMPO;
        aexSetTempo(e, CQWORD(r->f64(4)));
        sqx_InsPlayList(&e);
        return 1;
    }
    default:
        return 0;
    }
}

int CStackEvent::PrepareSysEx(const tagAEFORM& head, std::int32_t time)
{
    // The length is handed on as 16 bits, so anything above 0xFFFF is refused before memory is
    // reserved.
    const long n = head.payloadLength();
    if (!m_pStream || n <= 0 || n > 0xFFFF)
        return 0;
    std::vector<char> bytes;
    try {
        bytes.reserve(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        return SongStatus::NoMemory;
    }
    while (static_cast<long>(bytes.size()) < n) {
        tagAEFORM* c = nullptr;
        // A record of another kind ends the message early, and nothing is sent.
        if (m_pStream->MmsNextDataRec(&c) != MmsStatus::Ok || c->kind() != AeKind::SysEx ||
            !c->hasFlag(AeFlag::Continuation))
            return 0;
        const long chunk = std::min<long>(tagAEFORM::kChunkSize, n - static_cast<long>(bytes.size()));
        bytes.insert(bytes.end(), &c->bytes[tagAEFORM::kPayloadOffset], &c->bytes[tagAEFORM::kPayloadOffset] + chunk);
    }
    return sqx_SysExPrepare(time, bytes.data(), static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(head.line() >> 4));
}
