#pragma once

// The translation state at the start or at the end of a part-measure: the
// group words, one note state per voice, the last pitch and octave, metre,
// key, clef and the signs begun and not yet ended.

#include "model/state/DiMode.h"
#include "model/state/SNoteAttrMode.h"
#include "model/state/ScStartSymbolInfo.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class ScPartMode {
public:
    static constexpr int kClassId = 9;

    ScPartMode() = default;
    ScPartMode(const ScPartMode& other) { assign(other); }
    ScPartMode& operator=(const ScPartMode& other)
    {
        if (this != &other)
            assign(other);
        return *this;
    }
    ~ScPartMode() = default;

    void assign(const ScPartMode& other);
    // Pending signs are not compared.
    bool equals(const ScPartMode& other) const;
    void clear();
    void clearAttrModes();

    // The note state at the index; an index at or past the end appends one new
    // reset note state and answers it. A negative index is refused (std::out_of_range).
    SNoteAttrMode& getAttrMode(int index);
    SNoteAttrMode* findAttrMode(int key1, int key2, bool create);
    SNoteAttrMode& addAttrModeCopy(const SNoteAttrMode& state);
    void removeAttrMode(const SNoteAttrMode* state);
    int getAttrModeCount() const { return static_cast<int>(m_attr_modes.size()); }

    void addStartSymbol(const ScStartSymbolInfo& info);
    void removeStartSymbol(const SymbolID& id, int kind);
    void removeSlurStart(int column, const SymbolID& id);
    void removeTieStart(const SymbolID& id);
    int countStartSymbols(int kind) const;
    // Empties the list, then the start infos of the kind whose column equals
    // `column` (-1 any), in order.
    void collectStartSymbols(std::vector<ScStartSymbolInfo*>& list, int kind, int column);
    int getStartSymbolCount() const { return static_cast<int>(m_start_symbols.size()); }
    ScStartSymbolInfo& getStartSymbol(int index) { return *m_start_symbols.at(static_cast<std::size_t>(index)); }

    DiMode m_di_mode;
    std::vector<std::unique_ptr<SNoteAttrMode>> m_attr_modes;
    std::uint16_t m_pitch = 7;
    std::int32_t m_octave = -15;
    std::uint16_t m_measure_steps = 0;
    std::uint16_t m_key_count = 0;
    std::uint16_t m_key_kind = 2;  // 0 sharp, 1 flat, 2 natural, 3 double sharp, 4 double flat, 5 none given
    std::int32_t m_beats = 0;
    std::int32_t m_beat_type = 0;
    std::uint16_t m_clef = 17;
    std::vector<std::unique_ptr<ScStartSymbolInfo>> m_start_symbols;
};

// The names of the key-signature accidental kinds 0-5 ("eSharp" ... "eKNone").
std::string_view keyKindName(int keyKind);
