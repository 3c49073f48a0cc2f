#pragma once

#include <memory>

// Base of the score-model classes that the undo history snapshots. A snapshot
// is an independent copy made by clone(); the caller owns it.
class UndoObj {
public:
    virtual ~UndoObj() = default;

    // A new independent copy owned by the caller; null for classes that are
    // never copied whole (the score).
    virtual std::unique_ptr<UndoObj> clone() const = 0;

protected:
    UndoObj() = default;
    UndoObj(const UndoObj&) = default;
    UndoObj& operator=(const UndoObj&) = default;
};
