#pragma once

// The pitch record of notes in files of older versions; reading converts it
// into the note's own fields.

#include "model/symbols/SymbolID.h"

#include <cstdint>

struct SyNoteMode {
    static constexpr int kClassId = 16;

    std::uint32_t m_pitch_octave = 0xff;  // layout of SyNotePitchOctave; pitch 7, octave -15
    SymbolID m_base;                      // base note: becomes the note's linked note
    std::uint16_t m_clef = 17;

    void reset()
    {
        m_pitch_octave = 0xff;
        m_base = SymbolID{};
        m_clef = 17;
    }
};
