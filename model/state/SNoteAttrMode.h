#pragma once

// The note state of one voice, carried from note to note by the translation:
// state bits, tuplet, note type, dots, voice numbers, a running ottava, the
// heads of open slurs, ties, phrase slurs and dynamics, and the signs in force.

#include "model/symbols/SymbolID.h"

#include <cstdint>
#include <string>
#include <vector>

class DiWord;

class SNoteAttrMode {
public:
    static constexpr int kClassId = 11;
    static constexpr std::uint32_t kSecondWordBit = 0x80000000;

    // State bits of m_state_bits.
    enum : std::uint32_t {
        SlurOn = 0x1,
        SlurContinues = 0x2,
        GraceSlurOn = 0x4,
        GraceSlurContinues = 0x8,
        CrescendoOn = 0x10,
        DecrescendoOn = 0x20,
        GraceNoteOn = 0x80,
        GraceNoteContinues = 0x100,
        StaccatoOn = 0x200,
        StaccatoContinues = 0x400,
        AccentOn = 0x800,
        AccentContinues = 0x1000,
        TenutoOn = 0x2000,
        TenutoContinues = 0x4000,
        TupletOn = 0x8000,
        TupletContinues = 0x10000,
        DivisionOn = 0x20000,
        DivisionContinues = 0x40000,
        ChordContinues = 0x100000,
        TieOn = 0x200000,
        TieContinues = 0x400000,
        DynamicsEndedAtPrevious = 0x1000000,
        CrossSlurOn = 0x2000000,
        CrossSlurContinues = 0x4000000,
        CrossHandSlurOn = 0x8000000,
        CrossHandSlurContinues = 0x10000000,
        InPartDivision = 0x40000000,
    };
    // State bits of m_state_bits2.
    enum : std::uint32_t {
        StringOn = 0x1,
        StringContinues = 0x2,
        PositionOn = 0x4,
        PositionContinues = 0x8,
        BowOn = 0x10,
        BowContinues = 0x20,
        ArtificialHarmonicsOn = 0x40,
        ArtificialHarmonicsContinues = 0x80,
        NaturalHarmonicsOn = 0x100,
        NaturalHarmonicsContinues = 0x200,
    };

    SNoteAttrMode() = default;
    SNoteAttrMode(const SNoteAttrMode& other) { *this = other; }
    SNoteAttrMode& operator=(const SNoteAttrMode& other);

    void reset() { *this = SNoteAttrMode{}; }
    void assign(const SNoteAttrMode& other) { *this = other; }
    bool equals(const SNoteAttrMode& other) const;

    // A value with bit 31 clear names bits of m_state_bits; with bit 31 set
    // the bits (value & 0x7fffffff) of m_state_bits2.
    bool isOn(std::uint32_t bitValue) const
    {
        if ((bitValue & kSecondWordBit) == 0)
            return (m_state_bits & bitValue) != 0;
        return (m_state_bits2 & (bitValue & ~kSecondWordBit)) != 0;
    }
    // Voice key 1 = bits 16-31 of the division code, key 2 = bits 4-15, bit 30 = bit 0.
    void setVoice(std::uint32_t divisionCode);

    void stepAfterNote();
    void inheritFrom(const SNoteAttrMode* previous);
    static bool isInheritable(const DiWord* entry);

    // One line for each set bit, in the order the information window lists them.
    std::string stateBitsText() const;

    std::uint32_t m_state_bits = 0;
    std::uint32_t m_state_bits2 = kSecondWordBit;
    std::uint16_t m_tuplet_number = 0;
    std::uint16_t m_tuplet_index = 0;
    std::int16_t m_tuplet_word = 0;
    std::uint16_t m_tuplet_total = 0;
    std::uint16_t m_note_type = 6;  // 0 normal, 1 chord, 2 rest, 3 grace, 4 stem, 5 repeat, 6 undefined
    std::uint16_t m_abbrev_count = 0;
    std::uint16_t m_dot_count = 0;
    std::uint16_t m_voice_key1 = 0;
    std::uint16_t m_voice_key2 = 0;
    std::int32_t m_octave_sign = 0;
    SymbolID m_slur_head;
    SymbolID m_appo_slur_head;
    SymbolID m_cross_slur_head;       // not stored
    SymbolID m_cross_hand_slur_head;  // not stored
    SymbolID m_tie_head;
    const DiWord* m_tie_word = nullptr;
    SymbolID m_phrase_slur_head;
    SymbolID m_cres_head;
    const DiWord* m_cres_word = nullptr;
    SymbolID m_gliss_head;
    std::vector<const DiWord*> m_on_words;  // shared entries, never owned
};
