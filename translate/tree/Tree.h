#pragma once

// A node of the interpretation tree of one part-measure. Branches (TrBranch)
// hold the alternatives and the paths; leaves (TrLeaf) hold one dictionary
// word each with the translation state after it. Every operation has a
// neutral answer here, so a caller walking the tree needs no casts.
//
// (The table of operations also has three identical slots for setting the
// child and two that do nothing; here they are one setChild and nothing.)

#include "model/dictionary/SymbolCode.h"

#include <memory>

class DiWord;
class TrBranch;
class TrLeaf;
class TrState;

class Tree {
public:
    // The kind answered when there is no word.
    static constexpr int kNoKind = eDUndef;

    Tree() = default;
    Tree(const Tree&) = default;
    Tree& operator=(const Tree&) = default;
    virtual ~Tree() = default;

    virtual void setChild(std::unique_ptr<Tree> child);
    virtual std::unique_ptr<TrBranch> cloneBranch() const;
    virtual void attachContinuations(std::unique_ptr<TrBranch> first, const TrState& start);
    virtual TrBranch* getBrother() const;
    virtual Tree* getChild() const;
    virtual void setBrother(std::unique_ptr<TrBranch> brother);
    virtual int getPreviousKind() const;
    virtual bool isAtEnd(int column) const;
    virtual void setPrevious(TrLeaf* leaf);
    virtual std::unique_ptr<TrLeaf> cloneLeaf() const;
    virtual int analyse(TrLeaf* previous, const TrState& start);
    virtual const DiWord* getWord() const;
    virtual TrLeaf* getPrevious(bool skipLineChanges) const;
    virtual int getResult() const;
    virtual void setResult(int value);
    virtual void setWord(const DiWord* entry);
    virtual TrLeaf* findNoteOrRest() const;
    virtual TrState* getState();
    virtual void setState(const TrState& state);
};
