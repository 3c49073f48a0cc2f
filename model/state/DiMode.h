#pragma once

// The three group words of the carried translation state: the signs in force
// (bit 0 an octave mark, bit 1 an open phrase slur, 0x8000 kana mode), the
// signs read since the last note or rest, and a third word of pending signs
// (0x1 string sign, 0x2 position, 0x10 bow, 0x20 artificial harmonics).

#include <cstdint>

struct DiMode {
    static constexpr int kClassId = 10;

    std::uint32_t m_on_bits = 0;
    std::uint32_t pendingSigns = 0;
    std::uint32_t pendingSigns2 = 0;
};
