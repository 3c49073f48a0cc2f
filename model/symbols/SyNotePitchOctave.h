#pragma once

// Packed pitch and octave of a note or chord member: octave magnitude in bits
// 0-3, octave sign in bit 4, pitch (0-6 = C to B, 7 undefined) in bits 5-7.
// Octave -15 (bits 0-4 all set) is undefined.

#include <cstdint>

class SyNotePitchOctave {
public:
    static constexpr int kClassId = 27;
    static constexpr std::uint32_t kUndefined = 0xff;

    SyNotePitchOctave() = default;
    explicit SyNotePitchOctave(std::uint32_t word) : m_word(word) {}
    // From a 1-based diatonic step number.
    static SyNotePitchOctave fromStep(int step);
    SyNotePitchOctave(const SyNotePitchOctave&) = default;
    SyNotePitchOctave& operator=(const SyNotePitchOctave&) = default;

    int getPitch() const { return static_cast<int>((m_word >> 5) & 7); }
    int getOctave() const
    {
        const int magnitude = static_cast<int>(m_word & 0xf);
        return (m_word & 0x10) != 0 ? -magnitude : magnitude;
    }
    void setPitch(int pitch);
    // -99 is stored as -15 (undefined).
    void setOctave(int octave);

    std::uint32_t word() const { return m_word; }
    void setWord(std::uint32_t word) { m_word = word; }

    friend bool operator==(const SyNotePitchOctave& a, const SyNotePitchOctave& b) { return a.m_word == b.m_word; }

private:
    std::uint32_t m_word = kUndefined;
};
