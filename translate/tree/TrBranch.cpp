#include "translate/tree/TrBranch.h"

#include "translate/tree/TrLeaf.h"

#include <vector>

TrBranch::TrBranch(int kind_, std::unique_ptr<Tree> child, std::unique_ptr<TrBranch> brother)
    : kind(kind_), m_child(std::move(child)), m_brother(std::move(brother))
{
}

TrBranch::~TrBranch()
{
    // A reading of thousands of words is a chain of thousands of branches:
    // they are released one after another from a list rather than each
    // inside the destructor of the one before it.
    std::vector<std::unique_ptr<TrBranch>> pending;
    releaseBranchesInto(pending);
    while (!pending.empty()) {
        std::unique_ptr<TrBranch> next = std::move(pending.back());
        pending.pop_back();
        next->releaseBranchesInto(pending);
    }
}

void TrBranch::releaseBranchesInto(std::vector<std::unique_ptr<TrBranch>>& pending)
{
    if (m_brother)
        pending.push_back(std::move(m_brother));
    // Only a branch holds a path; paths hold leaves.
    if (kind == Branch && dynamic_cast<TrBranch*>(m_child.get()) != nullptr) {
        pending.emplace_back();
        pending.back().reset(static_cast<TrBranch*>(m_child.release()));
    }
}

void TrBranch::setChild(std::unique_ptr<Tree> child)
{
    m_child = std::move(child);
}

void TrBranch::setBrother(std::unique_ptr<TrBranch> brother)
{
    m_brother = std::move(brother);
}

TrLeaf* TrBranch::pathLeaf() const
{
    const TrBranch* path = kind == Branch ? dynamic_cast<const TrBranch*>(m_child.get()) : this;
    if (path == nullptr || path->kind != Path)
        return nullptr;
    return dynamic_cast<TrLeaf*>(path->m_child.get());
}

std::unique_ptr<TrBranch> TrBranch::cloneBranch() const
{
    const auto* path = dynamic_cast<const TrBranch*>(m_child.get());
    std::unique_ptr<TrBranch> newPath;
    if (path != nullptr) {
        std::unique_ptr<TrLeaf> leaf = path->m_child ? path->m_child->cloneLeaf() : nullptr;
        TrLeaf* newLeaf = leaf.get();
        std::unique_ptr<TrBranch> continuations = path->m_brother ? path->m_brother->cloneBranch() : nullptr;
        // The copied continuations follow the copied leaf, not the original.
        for (TrBranch* b = continuations.get(); b != nullptr && newLeaf != nullptr; b = b->getBrother())
            if (TrLeaf* next = b->pathLeaf())
                next->setPrevious(newLeaf);
        newPath = std::make_unique<TrBranch>(path->kind, std::move(leaf), std::move(continuations));
    }
    std::unique_ptr<TrBranch> brother = m_brother ? m_brother->cloneBranch() : nullptr;
    return std::make_unique<TrBranch>(Branch, std::move(newPath), std::move(brother));
}

void TrBranch::attachContinuations(std::unique_ptr<TrBranch> first, const TrState& start)
{
    auto* path = dynamic_cast<TrBranch*>(m_child.get());
    if (path == nullptr)
        return;
    TrLeaf* before = path->pathLeaf();
    path->m_brother = std::move(first);
    // Most readings tried at a cell are refused. Nothing follows a refused
    // leaf, which stays in the tree for its report only: it need not keep a
    // part mode.
    for (TrBranch* b = path->m_brother.get(); b != nullptr; b = b->getBrother())
        if (TrLeaf* leaf = b->pathLeaf(); leaf != nullptr && leaf->analyse(before, start) == 0)
            leaf->releaseState();
}
