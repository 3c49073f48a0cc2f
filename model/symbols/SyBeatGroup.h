#pragma once

// A group of symbols of its part-measure, held by their ids: beat groups of
// kind eDBeatGroup, and groups the factory makes for other entries.

#include "model/symbols/Symbol.h"

#include <vector>

class SyBeatGroup : public Symbol {
public:
    static constexpr int kClassId = 22;
    static constexpr int kOrdinaryGroupKind = 99;

    // Empty, for reading an archive.
    SyBeatGroup() : m_group_kind(kOrdinaryGroupKind) { m_tag = 0; }
    SyBeatGroup(std::int16_t tag, const DiWord* entry, int groupKind) : Symbol(tag, entry), m_group_kind(groupKind) {}
    SyBeatGroup(const DiWord* entry, int groupKind) : Symbol(entry), m_group_kind(groupKind) {}
    SyBeatGroup(const SyBeatGroup&) = default;

    std::unique_ptr<Symbol> clone() const override { return std::make_unique<SyBeatGroup>(*this); }
    int getClassId() const override { return kClassId; }
    void setDuration(double steps) override { m_duration = steps; }
    void setStartStep(double step) override { m_start_step = step; }
    double getDuration() const override { return m_duration; }
    double getStartStep() const override { return m_start_step; }
    void dump(const std::string& indent) const override;

    bool contains(const SymbolID& id) const;
    // The group entry's braille and that of each grouped symbol still in the part-measure.
    std::string getBrailleText() const;
    // The group entry's text and the non-empty texts of the grouped symbols found.
    std::string getNameText() const;
    // For blank and number groups: some grouped symbol is a number.
    bool hasNumber() const;

    double m_duration = 0.0;
    double m_start_step = 0.0;
    std::int32_t m_group_kind;
    std::vector<SymbolID> m_symbols;
};
