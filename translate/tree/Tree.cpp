/*
 * Supplies the answers of a node that doesn't override an operation: setters do nothing, and
 * queries return null, false, 0 or kNoKind. Leaves and branches override what applies to them, so
 * callers must be ready for these values.
 */
#include "translate/tree/Tree.h"

#include "translate/tree/TrBranch.h"
#include "translate/tree/TrLeaf.h"
#include "translate/tree/TrState.h"

// Ownership passes in with the argument, so a child given to a node without an override is
// destroyed on return.
void Tree::setChild(std::unique_ptr<Tree> /*child*/)
{
}

std::unique_ptr<TrBranch> Tree::cloneBranch() const
{
    return nullptr;
}

void Tree::attachContinuations(std::unique_ptr<TrBranch> /*first*/, const TrState& /*start*/)
{
}

TrBranch* Tree::getBrother() const
{
    return nullptr;
}

Tree* Tree::getChild() const
{
    return nullptr;
}

void Tree::setBrother(std::unique_ptr<TrBranch> /*brother*/)
{
}

int Tree::getPreviousKind() const
{
    return kNoKind;
}

bool Tree::isAtEnd(int /*column*/) const
{
    return false;
}

void Tree::setPrevious(TrLeaf* /*leaf*/)
{
}

std::unique_ptr<TrLeaf> Tree::cloneLeaf() const
{
    return nullptr;
}

// 0 equals TrLeaf::Rejected, so such a node never counts as an accepted reading.
int Tree::analyse(TrLeaf* /*previous*/, const TrState& /*start*/)
{
    return 0;
}

const DiWord* Tree::getWord() const
{
    return nullptr;
}

TrLeaf* Tree::getPrevious(bool /*skipLineChanges*/) const
{
    return nullptr;
}

int Tree::getResult() const
{
    return 0;
}

void Tree::setResult(int /*value*/)
{
}

void Tree::setWord(const DiWord* /*entry*/)
{
}

TrLeaf* Tree::findNoteOrRest() const
{
    return nullptr;
}

TrState* Tree::getState()
{
    return nullptr;
}

void Tree::setState(const TrState& /*state*/)
{
}
