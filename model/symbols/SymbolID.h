#pragma once

// The registration id of a placed symbol across the whole score: measure word,
// part word (bits 0-13 the part, header-line or page index; bit 14 page top
// line; bit 15 header line) and the serial given when the symbol joined its
// part-measure. Serial 0 means no id.

#include <bit>
#include <cstdint>
#include <type_traits>

struct SymbolID {
    static constexpr int kClassId = 5;
    static constexpr std::uint16_t kHeaderLineBit = 0x8000;
    static constexpr std::uint16_t kTopLineBit = 0x4000;
    static constexpr std::uint16_t kPartMask = 0x3fff;

    std::uint16_t m_measure = 0;
    std::uint16_t m_part = 0;
    std::int32_t m_serial = 0;

    // -1 header line, else -2 page top line (bit 15 tested first), else the measure word.
    int getMeasureNo() const
    {
        if ((m_part & (kHeaderLineBit | kTopLineBit)) == 0)
            return m_measure;
        return (m_part & kHeaderLineBit) ? -1 : -2;
    }
    int getPartIndex() const { return m_part & kPartMask; }
    bool isSet() const { return m_serial != 0; }
    // The 32-bit form: measure | part word << 16.
    std::uint32_t idWord() const { return static_cast<std::uint32_t>(m_measure) | static_cast<std::uint32_t>(m_part) << 16; }
    void clear() { *this = SymbolID{}; }

    // All three words at once: the layout compares ids for every symbol it places.
    friend bool operator==(const SymbolID& a, const SymbolID& b)
    {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    }
};
static_assert(sizeof(SymbolID) == sizeof(std::uint64_t) && std::has_unique_object_representations_v<SymbolID>);
