#pragma once

// The part mode of a note or rest taken when its signs were complete; the
// reading that is chosen gives it back to that note's state.

#include "model/state/ScPartMode.h"

#include <memory>

class TrLeaf;

class TrRestLeafMode {
public:
    TrRestLeafMode(TrLeaf* noteLeaf, const ScPartMode& mode)
        : leaf(noteLeaf), partMode(std::make_unique<ScPartMode>(mode))
    {
    }
    virtual ~TrRestLeafMode() = default;
    TrRestLeafMode(const TrRestLeafMode&) = delete;
    TrRestLeafMode& operator=(const TrRestLeafMode&) = delete;

    TrLeaf* leaf = nullptr; // not owned
    std::unique_ptr<ScPartMode> partMode;
};
