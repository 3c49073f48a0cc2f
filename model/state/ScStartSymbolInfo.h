#pragma once

// A sign begun and not yet ended (slur, tie, phrase slur, crescendo), carried
// from part-measure to part-measure.

#include "model/dictionary/SymbolCode.h"
#include "model/symbols/SymbolID.h"

#include <cstdint>

class ScStartSymbolInfo {
public:
    static constexpr int kClassId = 25;

    ScStartSymbolInfo() = default;
    ScStartSymbolInfo(SymbolCode code, std::uint32_t state, const SymbolID& id) : m_code(code), m_state(state), m_id(id) {}
    virtual ~ScStartSymbolInfo() = default;
    ScStartSymbolInfo(const ScStartSymbolInfo&) = default;
    ScStartSymbolInfo& operator=(const ScStartSymbolInfo&) = default;

    bool equals(const ScStartSymbolInfo& other) const
    {
        return m_code == other.m_code && m_state == other.m_state && m_id == other.m_id;
    }

    SymbolCode m_code = kNoSymbolCode;  // eDSlur (voice kind in the column), eDTie, eDPhraseSlurStart, eDCresStart
    std::uint32_t m_state = 0;          // kept by the slur continuation of the translation
    SymbolID m_id;                      // the note where the sign began
};
