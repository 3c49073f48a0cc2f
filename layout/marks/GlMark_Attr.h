#pragma once

// Signs drawn attached to a note or rest (GlMark_Attr), below or above the
// staff (GlMark_Bottom), and signs that belong to a note but are placed by the
// staff (GlMark_Divide: time changes, repeats). An attribute may lead a chain
// of further attributes, each drawn after the one before.

#include "layout/marks/GlMark.h"

#include <memory>

class GlMark_Note;

class GlMark_Attr : public GlMark {
public:
    GlMark_Attr() : GlMark(eAttr) {}

    void draw(GlLayout& layout) override;

    // Links the attribute after the last one of the chain.
    void appendAttr(std::shared_ptr<GlMark_Attr> attribute);
    GlMark_Attr* nextAttr() const { return m_nextAttr.get(); }
    GlMark_Note* getNote() const { return m_note; }
    void setNote(GlMark_Note* note) { m_note = note; }

    // The note the sign is anchored on (not owned).
    GlMark_Note* m_note = nullptr;

protected:
    explicit GlMark_Attr(int kind) : GlMark(kind) {}
    void drawNextAttr(GlLayout& layout);
    void layoutNextAttr();

private:
    std::shared_ptr<GlMark_Attr> m_nextAttr;
};

class GlMark_Bottom final : public GlMark_Attr {
public:
    GlMark_Bottom() : GlMark_Attr(eBottom) {}

    void draw(GlLayout& layout) override;

    // 1: below the staff; 0: above it, in boxes.
    int m_below = 1;
};

class GlMark_Divide final : public GlMark_Attr {
public:
    GlMark_Divide() : GlMark_Attr(eDivide) {}
};
