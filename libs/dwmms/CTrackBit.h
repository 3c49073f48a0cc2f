/*
 * Implements set operations on tracks over two words, each operator working on both words alike.
 * The named methods take pointers and build on the operators: SetTrack is a union, and ResetTrack
 * an intersection with the complement. Tracks from 40 on share their bits, so they can only be
 * set, cleared or tested together.
 */
#pragma once

// A set of tracks: the 32-bit low word holds tracks 0-31, the 16-bit high
// word tracks 32-39 in bits 0-7 and every track from 40 on in bits 8-15.

#include <cstdint>

class CTrackBit {
public:
    constexpr CTrackBit() : m_high(0), m_low(0) {}
    // The cast drops anything above 32 bits where unsigned long is wider, so comparisons see only
    // real track bits.
    constexpr CTrackBit(unsigned short high, unsigned long low)
        : m_high(high), m_low(static_cast<std::uint32_t>(low)) {}
    // Copies through the pointer, which must not be null.
    explicit CTrackBit(const CTrackBit* other) : CTrackBit(*other) {}
    CTrackBit(const CTrackBit&) = default;
    CTrackBit& operator=(const CTrackBit&) = default;
    virtual ~CTrackBit() = default;

    unsigned short High() const { return m_high; }
    unsigned long Low() const { return m_low; }

    int operator==(const CTrackBit& o) const { return m_high == o.m_high && m_low == o.m_low; }
    int operator!=(const CTrackBit& o) const { return !(*this == o); }
    CTrackBit operator~() const { return CTrackBit(static_cast<unsigned short>(~m_high), ~m_low); }
    CTrackBit operator&(const CTrackBit& o) const { return CTrackBit(m_high & o.m_high, m_low & o.m_low); }
    CTrackBit operator^(const CTrackBit& o) const
    {
        return CTrackBit(static_cast<unsigned short>(m_high ^ o.m_high), m_low ^ o.m_low);
    }
    CTrackBit& operator&=(const CTrackBit& o) { return *this = *this & o; }
    CTrackBit& operator|=(const CTrackBit& o)
    {
        return *this = CTrackBit(m_high | o.m_high, m_low | o.m_low);
    }
    CTrackBit& operator^=(const CTrackBit& o) { return *this = *this ^ o; }

    void SetTrack(const CTrackBit* o) { *this |= *o; }
    // Clears the other set's tracks and leaves the rest: tracks 1 and 2 minus track 2 leaves track
    // 1.
    void ResetTrack(const CTrackBit* o) { *this &= ~*o; }
    // True when the sets share at least one track; an empty set hits nothing, not even itself.
    int IsTrackHit(const CTrackBit* o) const { return (m_high & o->m_high) != 0 || (m_low & o->m_low) != 0; }

    // Makes this the bit of the track and returns a copy.
    CTrackBit GetTrackBit(unsigned short track);

private:
    unsigned short m_high;
    std::uint32_t m_low;
};

extern const CTrackBit TrackBit_All, TrackBit_1, TrackBit_AllA, TrackBit_AllB, TrackBit_AllC;
