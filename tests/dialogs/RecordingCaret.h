#pragma once

// A caret for palette tests: records every input as the engine would get it
// (one sign, a sequence, a caret move, a saved position) and answers as a
// caret with the given chord writing method and part would, taking or
// refusing the signs.

#include "dialogs/kit/SignEntry.h"

#include <string>
#include <vector>

struct CaretCall {
    std::string what;   // "one", "many", "move", "save"
    std::vector<SymbolCode> codes;
    int cells = 0;

    bool operator==(const CaretCall&) const = default;
};

inline CaretCall one(int kind, int row, int column)
{
    return {"one", {makeSymbolCode(kind, row, column)}};
}

inline CaretCall many(std::vector<SymbolCode> codes)
{
    return {"many", std::move(codes)};
}

inline CaretCall move(int cells)
{
    return {"move", {}, cells};
}

inline CaretCall save()
{
    return {"save", {}};
}

class RecordingCaret final : public SignEntry {
public:
    bool inputSymbol(SymbolCode code) override
    {
        calls.push_back({"one", {code}});
        return accepts;
    }
    bool inputSymbols(const std::vector<SymbolCode>& codes) override
    {
        calls.push_back({"many", codes});
        return accepts;
    }
    void moveCaretByCells(int cells) override { calls.push_back({"move", {}, cells}); }
    void saveCaretPosition() override { calls.push_back({"save", {}}); }
    int chordWritingMethod() const override { return method; }
    bool caretPartHasStringSigns() const override { return strings; }

    std::vector<CaretCall> calls;
    bool accepts = true;
    int method = 0;
    bool strings = false;
};
