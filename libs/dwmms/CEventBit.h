/*
 * Tests and combines event kinds as bit masks, so that a record can be checked against a filter
 * with two AND operations. GetEventBit turns a record into its constant, and IsEventHit compares
 * such a constant with a set. The binary operators work on both words at once and return new
 * values, and the assigning forms store such a value back. SetEvent and ResetEvent take pointers,
 * which is also what GetEventBit returns.
 */
#pragma once

// A set of event kinds: a 16-bit high word (controller groups and other
// controllers) and a 32-bit low word (event kinds and common controllers).

#include "libs/dwmms/tagAEFORM.h"

#include <cstdint>

class CEventBit {
public:
    CEventBit();
    constexpr CEventBit(unsigned short high, unsigned long low)
        : m_high(high), m_low(static_cast<std::uint32_t>(low)) {}
    // The pointer is dereferenced at once, so it must not be null.
    explicit CEventBit(const CEventBit* other) : CEventBit(*other) {}
    CEventBit(const CEventBit&) = default;
    CEventBit& operator=(const CEventBit&) = default;
    virtual ~CEventBit() = default;

    unsigned short High() const { return m_high; }
    unsigned long Low() const { return m_low; }

    int operator==(const CEventBit& o) const { return m_high == o.m_high && m_low == o.m_low; }
    int operator!=(const CEventBit& o) const { return !(*this == o); }
    // Integer promotion widens m_high to int before the complement, so the cast cuts it back to 16
    // bits.
    CEventBit operator~() const { return CEventBit(static_cast<unsigned short>(~m_high), ~m_low); }
    CEventBit operator&(const CEventBit& o) const { return CEventBit(m_high & o.m_high, m_low & o.m_low); }
    CEventBit operator^(const CEventBit& o) const
    {
        return CEventBit(static_cast<unsigned short>(m_high ^ o.m_high), m_low ^ o.m_low);
    }
    CEventBit& operator&=(const CEventBit& o) { return *this = *this & o; }
    CEventBit& operator|=(const CEventBit& o)
    {
        return *this = CEventBit(m_high | o.m_high, m_low | o.m_low);
    }
    CEventBit& operator^=(const CEventBit& o) { return *this = *this ^ o; }

    void SetEvent(const CEventBit* o) { *this |= *o; }
    // Clears the given bits and leaves the rest: a low word of 7 with 2 reset becomes 5.
    void ResetEvent(const CEventBit* o) { *this &= ~*o; }
    // One shared bit in either word is enough for a hit, so an empty set never hits anything, not
    // even another empty set.
    int IsEventHit(const CEventBit* o) const { return (m_high & o->m_high) != 0 || (m_low & o->m_low) != 0; }

    // Makes this the event constant of the record and returns that constant.
    const CEventBit* GetEventBit(const tagAEFORM* r);

private:
    unsigned short m_high;
    std::uint32_t m_low;
};

extern const CEventBit EventBit_All, EventBit_No, EventBit_Meta, EventBit_Control, EventBit_Note, EventBit_Rest,
    EventBit_SysEx, EventBit_Pitch, EventBit_Program, EventBit_Pressure, EventBit_ModeMessage, EventBit_OtherEv,
    EventBit_Tempo, EventBit_SMPTE, EventBit_PortSel, EventBit_TextMeta, EventBit_TimeSig, EventBit_KeySig,
    EventBit_Score, EventBit_OtherMeta, EventBit_BankSelect, EventBit_Moduration, EventBit_BreathCont,
    EventBit_FootCont, EventBit_Portamento, EventBit_DataEntry, EventBit_Volume, EventBit_Balance, EventBit_PanPot,
    EventBit_Expression, EventBit_Hold1, EventBit_Sostenuto, EventBit_Soft, EventBit_Legato, EventBit_Freeze,
    EventBit_Reverb, EventBit_Tremolo, EventBit_Chorus, EventBit_Celeste, EventBit_Phaser, EventBit_IncDec,
    EventBit_NRPN, EventBit_RPN, EventBit_OtherCC;
