/*
 * Packs pitch and octave into one word, each setter leaving the other's bits untouched.
 */
#include "model/symbols/SyNotePitchOctave.h"

#include <cstdlib>

SyNotePitchOctave SyNotePitchOctave::fromStep(int step)
{
    SyNotePitchOctave p;
    // Steps start at 1: step 10 gives 9 % 7 = 2 (E) and octave 9 / 7 = 1.
    p.setPitch((step - 1) % 7);
    p.setOctave((step - 1) / 7);
    return p;
}

void SyNotePitchOctave::setPitch(int pitch)
{
    m_word = (m_word & ~0xe0u) | (static_cast<std::uint32_t>(pitch & 7) << 5);
}

void SyNotePitchOctave::setOctave(int octave)
{
    if (octave == -99)
        octave = -15;
    const std::uint32_t magnitude = static_cast<std::uint32_t>(std::abs(octave)) & 0xf;
    const std::uint32_t sign = octave < 0 ? 0x10u : 0u;
    m_word = (m_word & ~0x1fu) | sign | magnitude;
}
