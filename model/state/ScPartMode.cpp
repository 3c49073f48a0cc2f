/*
 * Copies, compares and edits a part-measure's state, above all its two owned lists: note states,
 * reached by index or by a pair of voice keys, and signs begun but not ended, matched by kind, id
 * and, for slurs, column. Entries sit in unique_ptrs, so pointers and references handed out
 * survive later additions, but not the removal of their entry, clear() or assign().
 */
#include "model/state/ScPartMode.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

namespace {

// Indexed by the key kind, so the order must match the numbers used in m_key_kind: 3 gives
// "eDoubleSharp".
constexpr std::array<std::string_view, 6> kKeyKindNames = {"eSharp",       "eFlat",       "eNatural",
                                                           "eDoubleSharp", "eDoubleFlat", "eKNone"};

int kindOf(const ScStartSymbolInfo& info) { return symbolCodeKind(info.m_code); }

}  // namespace

std::string_view keyKindName(int keyKind)
{
    // A kind outside 0-5 gives an empty view instead of reading past the table.
    if (keyKind < 0 || keyKind >= static_cast<int>(kKeyKindNames.size()))
        return {};
    return kKeyKindNames[static_cast<std::size_t>(keyKind)];
}

// The own lists are emptied before deep copies are added, so the two objects share no entries. The
// argument must be a different object: given itself, the lists would be gone before the loops read
// them, which is why operator= tests for that first.
void ScPartMode::assign(const ScPartMode& other)
{
    m_di_mode = other.m_di_mode;
    m_pitch = other.m_pitch;
    m_octave = other.m_octave;
    m_measure_steps = other.m_measure_steps;
    m_key_count = other.m_key_count;
    m_key_kind = other.m_key_kind;
    m_beats = other.m_beats;
    m_beat_type = other.m_beat_type;
    m_clef = other.m_clef;
    clear();
    for (const auto& info : other.m_start_symbols)
        m_start_symbols.push_back(std::make_unique<ScStartSymbolInfo>(*info));
    for (const auto& state : other.m_attr_modes)
        m_attr_modes.push_back(std::make_unique<SNoteAttrMode>(*state));
}

bool ScPartMode::equals(const ScPartMode& o) const
{
    // The four-iterator form of std::equal also compares lengths, and order counts: the same
    // states in another order are unequal.
    const auto sameStates = std::equal(m_attr_modes.begin(), m_attr_modes.end(), o.m_attr_modes.begin(),
                                       o.m_attr_modes.end(), [](const auto& a, const auto& b) { return a->equals(*b); });
    const auto sameStarts = std::equal(m_start_symbols.begin(), m_start_symbols.end(), o.m_start_symbols.begin(),
                                       o.m_start_symbols.end(), [](const auto& a, const auto& b) { return a->equals(*b); });
    return m_di_mode.m_on_bits == o.m_di_mode.m_on_bits && m_pitch == o.m_pitch && m_octave == o.m_octave &&
           sameStates && sameStarts && m_measure_steps == o.m_measure_steps && m_key_count == o.m_key_count &&
           m_key_kind == o.m_key_kind && m_beats == o.m_beats && m_beat_type == o.m_beat_type && m_clef == o.m_clef;
}

// Empties only the two lists; pitch, octave, metre, key, clef and m_di_mode keep their values.
void ScPartMode::clear()
{
    m_attr_modes.clear();
    m_start_symbols.clear();
}

void ScPartMode::clearAttrModes()
{
    m_attr_modes.clear();
}

SNoteAttrMode& ScPartMode::getAttrMode(int index)
{
    if (index < 0)
        throw std::out_of_range("ScPartMode::getAttrMode: negative index");
    if (index >= getAttrModeCount()) {
        // Exactly one state is appended whatever the index: with 2 states, index 5 creates and
        // returns the one at position 2.
        m_attr_modes.push_back(std::make_unique<SNoteAttrMode>());
        return *m_attr_modes.back();
    }
    return *m_attr_modes[static_cast<std::size_t>(index)];
}

SNoteAttrMode* ScPartMode::findAttrMode(int key1, int key2, bool create)
{
    for (const auto& state : m_attr_modes)
        if (state->m_voice_key1 == key1 && state->m_voice_key2 == key2)
            return state.get();
    if (!create)
        return nullptr;
    auto state = std::make_unique<SNoteAttrMode>();
    // Keys are narrowed to 16 bits here but compared at full width above, so they must lie in 0 to
    // 65535 for a later search to find this state.
    state->m_voice_key1 = static_cast<std::uint16_t>(key1);
    state->m_voice_key2 = static_cast<std::uint16_t>(key2);
    m_attr_modes.push_back(std::move(state));
    return m_attr_modes.back().get();
}

SNoteAttrMode& ScPartMode::addAttrModeCopy(const SNoteAttrMode& state)
{
    m_attr_modes.push_back(std::make_unique<SNoteAttrMode>(state));
    return *m_attr_modes.back();
}

void ScPartMode::removeAttrMode(const SNoteAttrMode* state)
{
    if (state == nullptr)
        return;
    // Matches by address, not content, so passing a copy removes nothing. A match is destroyed
    // here, and the caller's pointer dangles afterwards.
    std::erase_if(m_attr_modes, [state](const auto& s) { return s.get() == state; });
}

void ScPartMode::addStartSymbol(const ScStartSymbolInfo& info)
{
    m_start_symbols.push_back(std::make_unique<ScStartSymbolInfo>(info));
}

void ScPartMode::removeStartSymbol(const SymbolID& id, int kind)
{
    // Only the first match goes; a sign added twice needs two calls.
    const auto it = std::find_if(m_start_symbols.begin(), m_start_symbols.end(),
                                 [&](const auto& info) { return kindOf(*info) == kind && info->m_id == id; });
    if (it != m_start_symbols.end())
        m_start_symbols.erase(it);
}

void ScPartMode::removeSlurStart(int column, const SymbolID& id)
{
    const auto it = std::find_if(m_start_symbols.begin(), m_start_symbols.end(), [&](const auto& info) {
        // The column must match too, so slurs of different columns begun on one note end
        // separately.
        return kindOf(*info) == eDSlur && symbolCodeColumn(info->m_code) == column && info->m_id == id;
    });
    if (it != m_start_symbols.end())
        m_start_symbols.erase(it);
}

void ScPartMode::removeTieStart(const SymbolID& id)
{
    removeStartSymbol(id, eDTie);
}

int ScPartMode::countStartSymbols(int kind) const
{
    return static_cast<int>(
        std::count_if(m_start_symbols.begin(), m_start_symbols.end(), [kind](const auto& info) { return kindOf(*info) == kind; }));
}

void ScPartMode::collectStartSymbols(std::vector<ScStartSymbolInfo*>& list, int kind, int column)
{
    // The listed pointers still belong to this object.
    list.clear();
    for (const auto& info : m_start_symbols)
        if (kindOf(*info) == kind && (column == -1 || symbolCodeColumn(info->m_code) == column))
            list.push_back(info.get());
}
