#pragma once

// While the layout builds the lines of one block, every reach into a line,
// placed symbol or bar of another block (a walk back to an earlier note, a
// mark attached to an earlier bar) is told to the layout, which keeps, for
// each block, the span of blocks its build and theirs tied it to. A relayout
// of some blocks only rebuilds a span that nothing outside reached into.
// The layout is built on one thread, so the building block is one value.

class GlLayout;

namespace gl_reach {

// The block whose lines are being built, or -1.
extern int building;
// While some blocks are rebuilt, their span; -1 otherwise.
extern int rebuildFirst;
extern int rebuildLast;
// Called for a reach into `block` while another one is built.
void note(int block);

inline void reach(int block)
{
    if (building >= 0 && block >= 0 && block != building)
        note(block);
}

// Whether `block` is kept by a rebuild of some blocks running now.
inline bool isKept(int block)
{
    return rebuildFirst >= 0 && (block < rebuildFirst || block > rebuildLast);
}

} // namespace gl_reach
