/*
 * Rebuilds the state of all lines at a tick by replaying the stream from its top. SeekTickPos
 * resets everything, then hands each record up to the tick to the handler for its kind, which
 * overwrites the line's entry in m_chn, the tempo or the SysEx list. Controllers pass through
 * CurMidiContUpd, where m_parameter remembers whether an NRPN or an RPN was selected last, so that
 * a data entry reaches the right field.
 */
#include "libs/dwmms/CCurMidiPhr.h"

#include "libs/dwmms/CStream.h"
#include "libs/dwmms/MmsStatus.h"
#include "libs/dwmms/SongStatus.h"

#include <bit>
#include <mutex>

CCurMidiPhr::~CCurMidiPhr() = default;

void CCurMidiPhr::SetDefault()
{
    for (CCurMidiChn& c : m_chn)
        c.SetDefault();
    // This tempo holds when no tempo record comes at or before the tick.
    m_tempo = 120.0;
    for (SysExMark& s : m_sysEx)
        s = {};
    m_sysExCount = 0;
    m_parameter = NoParameter;
}

int CCurMidiPhr::SeekTickPos(std::int32_t tick)
{
    // Without a stream the caller still gets the defaults and the new tick, along with the
    // NoStream result.
    SetDefault();
    m_lTick = tick;
    if (!m_pStream)
        return SongStatus::NoStream;
    std::scoped_lock lock(*m_pStream);
    // The state keeps no history, so even a small step back needs a replay from the top.
    m_pStream->MmsSeekTop();
    bool noteSeen = false;
    tagAEFORM* r = nullptr;
    int rc = MmsStatus::Ok;
    // Records exactly at the tick are included. Stopping at the first later one relies on the
    // stream being in tick order.
    while ((rc = m_pStream->MmsNextDataRec(&r)) == MmsStatus::Ok && r->tick() <= tick) {
        // This also protects the handlers that index m_chn by line without a check of their own.
        if (r->line() >= kLines)
            continue;
        switch (r->kind()) {
        case AeKind::Note: noteSeen = true; break;
        case AeKind::PolyPressure: CurMidiPlPres(*r); break;
        case AeKind::ControlChange: CurMidiCont(*r); break;
        case AeKind::ProgramChange: CurMidiProg(*r); break;
        case AeKind::ChannelPressure: CurMidiChPres(*r); break;
        case AeKind::PitchBend: CurMidiPitch(*r); break;
        case AeKind::SysEx:
            // Only the set-up messages before the first note are caught up.
            if (r->hasFlag(AeFlag::MultiHead) && !noteSeen)
                CurMidiSysEx(m_pStream->MmsCurSaveRecPos());
            break;
        case AeKind::Tempo: CurMidiTempo(*r); break;
        default: break;
        }
    }
    // Running off the end just means the song is shorter than the tick, and an empty stream leaves
    // the defaults; neither is an error.
    return rc == MmsStatus::OffBottom || rc == MmsStatus::EmptyStream ? MmsStatus::Ok : rc;
}

void CCurMidiPhr::CurMidiCont(const tagAEFORM& r)
{
    const int c = r.u8(4);
    // These records carry two controllers in one: byte 8 is the high half and byte 9 the low half,
    // sent on as the paired controller.
    if (c == 0 || c == 6 || c == 99 || c == 101) {
        CurMidiContUpd(r.line(), c, r.u8(8));
        CurMidiContUpd(r.line(), GetContPair(c), r.u8(9));
    } else {
        CurMidiContUpd(r.line(), c, r.u8(8));
    }
}

namespace {

void setHigh(std::uint16_t& word, int value)
{
    word = static_cast<std::uint16_t>(((value & 0xFF) << 8) | (word & 0xFF));
}
void setLow(std::uint16_t& word, int value)
{
    word = static_cast<std::uint16_t>((word & 0xFF00) | (value & 0xFF));
}
void setHigh(std::int16_t& word, int value)
{
    // The signed word is changed through an unsigned copy, so the other half keeps its bits: -1
    // with high byte 0 becomes 0x00FF until the low half arrives.
    auto w = static_cast<std::uint16_t>(word);
    setHigh(w, value);
    word = static_cast<std::int16_t>(w);
}
void setLow(std::int16_t& word, int value)
{
    auto w = static_cast<std::uint16_t>(word);
    setLow(w, value);
    word = static_cast<std::int16_t>(w);
}

// The data entry goes to the entry of the selected NRPN, else to the first free one.
void storeNrpn(CCurMidiChn& c)
{
    // Number 0x0120 with data 0x4500 is packed as 0x01204500. When all 32 entries are taken, a new
    // number is dropped.
    const auto number = static_cast<std::uint16_t>(c.nrpnNumber);
    for (std::uint32_t& entry : c.nrpn) {
        if (entry != 0 && (entry >> 16) == number) {
            entry = (static_cast<std::uint32_t>(number) << 16) | c.dataEntry;
            return;
        }
    }
    for (std::uint32_t& entry : c.nrpn) {
        if (entry == 0) {
            entry = (static_cast<std::uint32_t>(number) << 16) | c.dataEntry;
            return;
        }
    }
}

} // namespace

void CCurMidiPhr::CurMidiContUpd(int line, int controller, int value)
{
    if (line < 0 || line >= kLines)
        return;
    CCurMidiChn& c = m_chn[line];
    const auto v = static_cast<std::uint8_t>(value);
    switch (controller) {
    case 0: setHigh(c.bank, value); break;
    case 32: setLow(c.bank, value); break;
    case 1: c.modulation = v; break;
    case 5: c.portamentoTime = v; break;
    case 7: c.volume = v; break;
    // The byte holds value - 64 in two's complement, so 224 is read as -32.
    case 10: c.pan = static_cast<std::int8_t>(v); break;
    case 11: c.expression = v; break;
    case 64: c.hold1 = v; break;
    case 65: c.portamento = v; break;
    case 66: c.sostenuto = v; break;
    case 67: c.soft = v; break;
    case 84: c.portamentoControl = v; break;
    case 91: c.reverb = v; break;
    case 93: c.chorus = v; break;
    case 94: c.celeste = v; break;
    case 99: setHigh(c.nrpnNumber, value); m_parameter = Nrpn; break;
    case 98: setLow(c.nrpnNumber, value); m_parameter = Nrpn; break;
    case 101: setHigh(c.rpnNumber, value); m_parameter = Rpn; break;
    case 100: setLow(c.rpnNumber, value); m_parameter = Rpn; break;
    case 6:
    case 38:
        // Each half is stored as it arrives, so a controller 6 record updates the parameter twice
        // and the second pass leaves the full value.
        if (controller == 6)
            setHigh(c.dataEntry, value);
        else
            setLow(c.dataEntry, value);
        // With no parameter selected, the data stays in dataEntry and changes nothing else.
        if (m_parameter == Nrpn) {
            storeNrpn(c);
        } else if (m_parameter == Rpn) {
            switch (static_cast<std::uint16_t>(c.rpnNumber)) {
            // Only the high byte counts here: data 0x0200 gives a range of 2.
            case 0: c.bendRange = static_cast<std::uint8_t>(c.dataEntry >> 8); break;
            case 1: c.fineTune = c.dataEntry; break;
            case 2: c.coarseTune = static_cast<std::uint8_t>(c.dataEntry >> 8); break;
            // 127, 127 is MIDI's null parameter. Data sent to it clears the selection, so later
            // data entries have no effect until a number is selected again.
            case 0x7F7F:
                m_parameter = NoParameter;
                c.nrpnNumber = -1;
                c.rpnNumber = -1;
                c.dataEntry = 0;
                break;
            default: break;
            }
        }
        break;
    default: break;
    }
}

// The caller must keep the line below kLines, as SeekTickPos does.
void CCurMidiPhr::CurMidiProg(const tagAEFORM& r) { m_chn[r.line()].program = r.u8(4); }
void CCurMidiPhr::CurMidiPitch(const tagAEFORM& r) { m_chn[r.line()].pitchCents = r.f64(4); }
void CCurMidiPhr::CurMidiChPres(const tagAEFORM& r) { m_chn[r.line()].channelPressure = r.u8(8); }
void CCurMidiPhr::CurMidiTempo(const tagAEFORM& r) { m_tempo = r.f64(4); }

void CCurMidiPhr::CurMidiPlPres(const tagAEFORM& r)
{
    CCurMidiChn& c = m_chn[r.line()];
    const std::uint8_t key = r.u8(4);
    // Key 60 with pressure 80 packs to 0x503C. A key already listed is overwritten in place,
    // otherwise the first free entry is used; with all 16 taken, a new key is dropped.
    const auto entry = static_cast<std::uint16_t>((r.u8(8) << 8) | key);
    for (std::uint16_t& e : c.polyPressure) {
        if (e != 0 && (e & 0xFF) == key) {
            e = entry;
            return;
        }
    }
    for (std::uint16_t& e : c.polyPressure) {
        if (e == 0) {
            e = entry;
            return;
        }
    }
}

void CCurMidiPhr::CurMidiSysEx(long position)
{
    // Only the record's position is kept, for CatchUp to read the message later; marks beyond the
    // limit are dropped.
    if (m_sysExCount < kMaxSysEx)
        m_sysEx[m_sysExCount++] = { position, false };
}

// MIDI puts the low half 32 above the high one for controllers 0 to 31, but the parameter numbers
// 99 and 101 have theirs one below.
int CCurMidiPhr::GetContPair(int controller)
{
    switch (controller) {
    case 0: return 32;
    case 6: return 38;
    case 99: return 98;
    case 101: return 100;
    default: return controller + 32;
    }
}

std::uint32_t CCurMidiPhr::GetCurTempo() const
{
    // Answers the bit pattern of the float, not a rounded number: 120.0 gives 0x42F00000.
    return std::bit_cast<std::uint32_t>(static_cast<float>(m_tempo));
}
