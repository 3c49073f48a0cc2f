// The filter sets' named constants and the mapping of records to their bits.

#include "libs/dwmms/CChannelBit.h"
#include "libs/dwmms/CEventBit.h"
#include "libs/dwmms/CTrackBit.h"
#include "libs/dwmms/MmsUtil.h"

// Event bits: high word, low word.
const CEventBit EventBit_All(0xFFFF, 0xFFFFFFFF);
const CEventBit EventBit_No(0, 0);
// Bits 8 to 15 of the low word, the union of the sets from Tempo to OtherMeta. A new meta set must
// lie within this range to be included.
const CEventBit EventBit_Meta(0, 0xFF00);
// Covers the controller sets from BankSelect to Reverb in the low word and from Tremolo to OtherCC
// in the high word.
const CEventBit EventBit_Control(0xFF, 0xFFFF0000);
const CEventBit EventBit_Note(0, 0x1);
const CEventBit EventBit_Rest(0, 0x2);
const CEventBit EventBit_SysEx(0, 0x4);
const CEventBit EventBit_Pitch(0, 0x8);
const CEventBit EventBit_Program(0, 0x10);
const CEventBit EventBit_Pressure(0, 0x20);
const CEventBit EventBit_ModeMessage(0, 0x40);
const CEventBit EventBit_OtherEv(0, 0x80);
const CEventBit EventBit_Tempo(0, 0x100);
const CEventBit EventBit_SMPTE(0, 0x200);
const CEventBit EventBit_PortSel(0, 0x400);
const CEventBit EventBit_TextMeta(0, 0x800);
const CEventBit EventBit_TimeSig(0, 0x1000);
const CEventBit EventBit_KeySig(0, 0x2000);
const CEventBit EventBit_Score(0, 0x4000);
const CEventBit EventBit_OtherMeta(0, 0x8000);
const CEventBit EventBit_BankSelect(0, 0x10000);
const CEventBit EventBit_Moduration(0, 0x20000);
const CEventBit EventBit_BreathCont(0, 0x40000);
const CEventBit EventBit_FootCont(0, 0x80000);
const CEventBit EventBit_Portamento(0, 0x100000);
const CEventBit EventBit_DataEntry(0, 0x200000);
const CEventBit EventBit_Volume(0, 0x400000);
const CEventBit EventBit_Balance(0, 0x800000);
const CEventBit EventBit_PanPot(0, 0x1000000);
const CEventBit EventBit_Expression(0, 0x2000000);
const CEventBit EventBit_Hold1(0, 0x4000000);
const CEventBit EventBit_Sostenuto(0, 0x8000000);
const CEventBit EventBit_Soft(0, 0x10000000);
const CEventBit EventBit_Legato(0, 0x20000000);
const CEventBit EventBit_Freeze(0, 0x40000000);
const CEventBit EventBit_Reverb(0, 0x80000000);
// The low word is used up by Reverb, so the controller sets go on in the high word.
const CEventBit EventBit_Tremolo(0x1, 0);
const CEventBit EventBit_Chorus(0x2, 0);
const CEventBit EventBit_Celeste(0x4, 0);
const CEventBit EventBit_Phaser(0x8, 0);
const CEventBit EventBit_IncDec(0x10, 0);
const CEventBit EventBit_NRPN(0x20, 0);
const CEventBit EventBit_RPN(0x40, 0);
const CEventBit EventBit_OtherCC(0x80, 0);

// Track and line sets: 16-bit word, 32-bit word.
const CTrackBit TrackBit_All(0xFFFF, 0xFFFFFFFF);
const CTrackBit TrackBit_1(0, 0x1);
// Bits 1 to 16, so tracks 1 to 16; track 0 belongs to none of the three groups.
const CTrackBit TrackBit_AllA(0, 0x1FFFE);
// Tracks 17 to 31 fill the low word, and bit 0 of the high word adds track 32 to make sixteen.
const CTrackBit TrackBit_AllB(0x1, 0xFFFE0000);
// Tracks 33 to 39 and the shared bits of every track from 40 on.
const CTrackBit TrackBit_AllC(0xFFFE, 0);
const CChannelBit ChannelBit_All(0x3, 0xFFFFFFFF);
const CChannelBit ChannelBit_No(0, 0);
const CChannelBit ChannelBit_AllA(0x1, 0xFFFF);
const CChannelBit ChannelBit_AllB(0x2, 0xFFFF0000);
const CChannelBit ChannelBit_Cont(0x3, 0);

namespace {

// Maps a controller number to its filter set. Related controllers share one, such as portamento
// time (5), switch (65) and control (84); a number without a case falls to OtherCC.
const CEventBit& controllerBit(std::uint8_t controller)
{
    switch (controller) {
    case 0: return EventBit_BankSelect;
    case 1: return EventBit_Moduration;
    case 2: return EventBit_BreathCont;
    case 4: return EventBit_FootCont;
    case 5: case 65: case 84: return EventBit_Portamento;
    case 6: return EventBit_DataEntry;
    case 7: return EventBit_Volume;
    case 8: return EventBit_Balance;
    case 10: return EventBit_PanPot;
    case 11: return EventBit_Expression;
    case 64: return EventBit_Hold1;
    case 66: return EventBit_Sostenuto;
    case 67: return EventBit_Soft;
    case 68: return EventBit_Legato;
    case 69: return EventBit_Freeze;
    case 91: return EventBit_Reverb;
    case 92: return EventBit_Tremolo;
    case 93: return EventBit_Chorus;
    case 94: return EventBit_Celeste;
    case 95: return EventBit_Phaser;
    case 96: case 97: return EventBit_IncDec;
    case 99: return EventBit_NRPN;
    case 101: return EventBit_RPN;
    default: return EventBit_OtherCC;
    }
}

// Picks the one filter set a record belongs to. The score and text ranges are tested before the
// switch, so a kind inside them never reaches it. Kinds 68 to 70 lie between the two score ranges
// and go on to the later tests.
const CEventBit& kindBit(const tagAEFORM& r)
{
    const std::uint8_t kind = r.kind();
    if ((kind >= 64 && kind <= 67) || (kind >= 71 && kind <= 79))
        return EventBit_Score;
    if (kind >= AeKind::TextMetaFirst && kind <= AeKind::TextMetaLast)
        return EventBit_TextMeta;
    switch (kind) {
    case AeKind::Note: return EventBit_Note;
    case AeKind::PolyPressure: case AeKind::ChannelPressure: return EventBit_Pressure;
    // Control changes are split further by the controller number, held at offset 4 of the record.
    case AeKind::ControlChange: return controllerBit(r.u8(4));
    case AeKind::ProgramChange: return EventBit_Program;
    case AeKind::PitchBend: return EventBit_Pitch;
    case AeKind::SysEx: return EventBit_SysEx;
    case AeKind::Tempo: return EventBit_Tempo;
    case AeKind::SmpteOffset: return EventBit_SMPTE;
    case AeKind::TimeSignature: return EventBit_TimeSig;
    case AeKind::KeySignature: return EventBit_KeySig;
    case AeKind::SequencerSpecific: case AeKind::SequenceNumber: case AeKind::ChannelPrefix:
    case AeKind::OtherMeta: return EventBit_OtherMeta;
    case AeKind::PortSelect: return EventBit_PortSel;
    case AeKind::ChannelMode: return EventBit_ModeMessage;
    case AeKind::Rest: return EventBit_Rest;
    default: return EventBit_OtherEv;
    }
}

// Relies on the kinds from PolyPressure to PitchBend being consecutive; a kind placed between them
// would count as a channel event.
bool hasChannel(std::uint8_t kind)
{
    return kind == AeKind::Note || (kind >= AeKind::PolyPressure && kind <= AeKind::PitchBend);
}

} // namespace

CEventBit::CEventBit() : CEventBit(EventBit_No) {}

const CEventBit* CEventBit::GetEventBit(const tagAEFORM* r)
{
    // The reference leads to one of the constants above, not to a temporary, so the returned
    // pointer stays valid after the call.
    const CEventBit& bit = kindBit(*r);
    *this = bit;
    return &bit;
}

CTrackBit CTrackBit::GetTrackBit(unsigned short track)
{
    // Track 5 gives bit 5 of the low word, track 33 bit 1 of the high word, and track 45 the
    // shared value FF00. The previous contents are replaced, not added to.
    if (track < 32)
        *this = CTrackBit(0, LineMask(track));
    else if (track < 40)
        *this = CTrackBit(static_cast<unsigned short>(LineMask(track - 32u)), 0);
    else
        *this = CTrackBit(0xFF00, 0);
    return *this;
}

int CChannelBit::CheckChannel(long line) const
{
    return (m_lineBits & LineMask(static_cast<unsigned long>(line))) != 0;
}

void CChannelBit::SetChannel(long line)
{
    m_lineBits |= static_cast<std::uint32_t>(LineMask(static_cast<unsigned long>(line)));
}

void CChannelBit::ResetChannel(long line)
{
    // Cast to 32 bits before the complement, so that the inverted mask has the width of the field.
    m_lineBits &= ~static_cast<std::uint32_t>(LineMask(static_cast<unsigned long>(line)));
}

int CChannelBit::CheckControl(long bit) const
{
    // The range is tested before the shift, since a negative or too large shift count is
    // undefined; bits outside 0 to 15 read as not set.
    return bit >= 0 && bit < 16 && (m_controlBits & (1u << bit)) != 0;
}

void CChannelBit::SetControl(long bit)
{
    if (bit >= 0 && bit < 16)
        m_controlBits = static_cast<unsigned short>((m_controlBits | (1u << bit)) & kControlBits);
}

void CChannelBit::ResetControl(long bit)
{
    if (bit >= 0 && bit < 16)
        m_controlBits = static_cast<unsigned short>(m_controlBits & ~(1u << bit) & kControlBits);
}

CChannelBit CChannelBit::GetChannelBit(const tagAEFORM* r)
{
    if (hasChannel(r->kind()))
        *this = CChannelBit(0, LineMask(r->line() & 31u));
    else
        *this = CChannelBit(r->line() < 16 ? 1 : 2, 0);
    return *this;
}
