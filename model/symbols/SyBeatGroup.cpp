/*
 * Builds the texts of a symbol group and answers questions about its members. Members are held as
 * ids and looked up again on each call, so one that can no longer be found is skipped.
 */
#include "model/symbols/SyBeatGroup.h"

#include "model/dictionary/DiWord.h"
#include "model/symbols/SymbolDescription.h"
#include "model/symbols/SymbolScoreLookup.h"
#include "model/score/Watch.h"

#include <algorithm>

void SyBeatGroup::dump(const std::string& indent) const
{
    dumpLine(indent + " SyBeatGroup", 0);
    Symbol::dump(indent);
    for (std::size_t i = 0; i < m_symbols.size(); ++i)
        dumpLine(formatText("%sm_symbols[%d]", indent.c_str(), static_cast<int>(i)), 0);
}

bool SyBeatGroup::contains(const SymbolID& id) const
{
    return std::find(m_symbols.begin(), m_symbols.end(), id) != m_symbols.end();
}

std::string SyBeatGroup::getBrailleText() const
{
    // The group's own braille comes first, then the members' in the order of m_symbols.
    std::string text = braille();
    for (const SymbolID& id : m_symbols)
        if (const Symbol* s = findInPartMeasureOf(m_id, id))
            text += s->braille();
    return text;
}

std::string SyBeatGroup::getNameText() const
{
    std::string text = m_word != nullptr ? m_word->text : std::string();
    // A member needs both to be found and to have a dictionary word before its text can be added.
    for (const SymbolID& id : m_symbols)
        if (const Symbol* s = findInPartMeasureOf(m_id, id); s != nullptr && s->m_word != nullptr)
            text += s->m_word->text;
    return text;
}

bool SyBeatGroup::hasNumber() const
{
    const int k = kind();
    // Other kinds answer false without a lookup, even when a member is a number.
    if (k != eDSpace && k != eDNumberMode && k != eDNumber)
        return false;
    return std::any_of(m_symbols.begin(), m_symbols.end(), [](const SymbolID& id) {
        const Symbol* s = findScoreSymbol(id);
        return s != nullptr && s->kind() == eDNumber;
    });
}
