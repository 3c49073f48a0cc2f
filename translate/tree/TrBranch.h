#pragma once

// An inner node of the interpretation tree. Kind 1 is a branch: one
// alternative reading at a cell, its child the path and its brother the next
// alternative. Kind 2 is a path: its child the leaf and its brother the first
// branch of the readings that continue after that leaf. Kind 0 is the empty
// path under the root, whose brothers are the first words of the part-measure.

#include "translate/tree/Tree.h"

#include <memory>
#include <vector>

class TrBranch : public Tree {
public:
    enum Kind : int { EmptyPath = 0, Branch = 1, Path = 2 };

    TrBranch(int kind, std::unique_ptr<Tree> child, std::unique_ptr<TrBranch> brother);
    ~TrBranch() override;
    TrBranch(const TrBranch&) = delete;
    TrBranch& operator=(const TrBranch&) = delete;

    int getKind() const { return kind; }

    void setChild(std::unique_ptr<Tree> child) override;
    // A deep copy of this kind-1 branch, its continuations and all following
    // alternatives: new leaves, states and part modes, nothing shared.
    std::unique_ptr<TrBranch> cloneBranch() const override;
    // Hangs the chain `first` after this branch's leaf and analyses each of
    // its leaves against that leaf (against `start` under the root); a
    // refused leaf lets go of its state.
    void attachContinuations(std::unique_ptr<TrBranch> first, const TrState& start) override;
    TrBranch* getBrother() const override { return m_brother.get(); }
    Tree* getChild() const override { return m_child.get(); }
    void setBrother(std::unique_ptr<TrBranch> brother) override;

    // The leaf of this branch's path (of this path), or null.
    TrLeaf* pathLeaf() const;

private:
    // Moves the branches this one owns (its brother, a branch child) to the end of `pending`.
    void releaseBranchesInto(std::vector<std::unique_ptr<TrBranch>>& pending);

    int kind;
    std::unique_ptr<Tree> m_child;
    std::unique_ptr<TrBranch> m_brother;
};
