#pragma once

// A set of lines: the 32-bit line word has bit n for line n (port A channels
// in bits 0-15, port B in 16-31); the 16-bit control word has bit 0 for the
// events without a channel on port A and bit 1 for those on port B. Every
// result keeps only those two control bits.

#include "libs/dwmms/tagAEFORM.h"

#include <cstdint>

class CChannelBit {
public:
    static constexpr unsigned short kControlBits = 3;

    constexpr CChannelBit() : m_controlBits(0), m_lineBits(0) {}
    constexpr CChannelBit(unsigned short control, unsigned long line)
        : m_controlBits(static_cast<unsigned short>(control & kControlBits)), m_lineBits(static_cast<std::uint32_t>(line)) {}
    explicit CChannelBit(const CChannelBit* other) : CChannelBit(*other) {}
    CChannelBit(const CChannelBit&) = default;
    CChannelBit& operator=(const CChannelBit&) = default;
    virtual ~CChannelBit() = default;

    unsigned short Control() const { return m_controlBits; }
    unsigned long Line() const { return m_lineBits; }

    int operator==(const CChannelBit& o) const { return m_controlBits == o.m_controlBits && m_lineBits == o.m_lineBits; }
    CChannelBit operator~() const { return CChannelBit(static_cast<unsigned short>(~m_controlBits), ~m_lineBits); }
    CChannelBit operator&(const CChannelBit& o) const
    {
        return CChannelBit(m_controlBits & o.m_controlBits, m_lineBits & o.m_lineBits);
    }
    CChannelBit operator^(const CChannelBit& o) const
    {
        return CChannelBit(static_cast<unsigned short>(m_controlBits ^ o.m_controlBits), m_lineBits ^ o.m_lineBits);
    }
    CChannelBit& operator&=(const CChannelBit& o) { return *this = *this & o; }
    CChannelBit& operator|=(const CChannelBit& o)
    {
        return *this = CChannelBit(m_controlBits | o.m_controlBits, m_lineBits | o.m_lineBits);
    }
    CChannelBit& operator^=(const CChannelBit& o) { return *this = *this ^ o; }

    int IsChannelHit(const CChannelBit* o) const
    {
        return (m_lineBits & o->m_lineBits) != 0 || (m_controlBits & o->m_controlBits) != 0;
    }
    int CheckChannel(long line) const;
    void SetChannel(long line);
    void ResetChannel(long line);
    int CheckControl(long bit) const;
    void SetControl(long bit);
    void ResetControl(long bit);

    // Makes this the line or control bit of the record and returns a copy.
    CChannelBit GetChannelBit(const tagAEFORM* r);

private:
    unsigned short m_controlBits;
    std::uint32_t m_lineBits;
};

extern const CChannelBit ChannelBit_All, ChannelBit_No, ChannelBit_AllA, ChannelBit_AllB, ChannelBit_Cont;
