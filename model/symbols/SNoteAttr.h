#pragma once

// A sign written before or after a note or rest (every dictionary kind up to
// 37 except notes); it remembers the note or rest that carries it.

#include "model/symbols/Symbol.h"

class SNoteAttr : public Symbol {
public:
    static constexpr int kClassId = 13;

    SNoteAttr() = default;
    SNoteAttr(std::int16_t tag, const DiWord* entry) : Symbol(tag, entry) {}
    explicit SNoteAttr(const DiWord* entry) : Symbol(entry) {}
    SNoteAttr(int kind, int row, int column, int extra = 0) : Symbol(kind, row, column, extra) {}
    SNoteAttr(const SNoteAttr&) = default;
    SNoteAttr& operator=(const SNoteAttr&) = default;

    std::unique_ptr<Symbol> clone() const override { return std::make_unique<SNoteAttr>(*this); }
    int getClassId() const override { return kClassId; }
    void setCarrierId(const SymbolID& id) override { m_carrier = id; }
    const SymbolID* getCarrierId() const override { return &m_carrier; }
    std::string describe() const override;

    SymbolID m_carrier;
};
