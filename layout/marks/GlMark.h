#pragma once

// A staff-notation mark: what the staff notation draws for one placed symbol,
// one bar or one line, as a list of primitives (GlM_Elem) whose coordinates
// are relative to an anchor that the mark finds through its own links (its
// note, its bar, its line) when it draws. The mark builder makes the marks,
// fills their primitives and links them; the bars and lines of the layout
// keep them (GlMarkList) and ask them to draw; the spanning kinds build their
// primitives in layout() once their notes are placed.
//
// Links between marks (an attribute's note, a slur's two notes) do not own:
// every mark of a layout lives until the layout is cleared.

#include "layout/marks/GlM_Elem.h"

#include <memory>
#include <string>
#include <string_view>

class DiWord;
class GlBar;
class GlLayout;
class GlLine;
class GlSymbol;

// The thirteen mark kinds.
enum GlMarkKind : int {
    eNote = 0,
    eAttr = 1,
    eBottom = 2,
    eDivide = 3,
    eJump = 4,
    eSlur = 5,
    eCres = 6,
    eTriplet = 7,
    eNotesBetween = 8,
    eFixed = 9,
    eStaff = 10,
    eOctaveShift = 11,
    eUnsetMark = 12,
};

// The kind's name and the description its debug dump starts with.
std::string_view markKindName(int kind);
std::string_view markKindDescription(int kind);

class GlMark {
public:
    static constexpr int kNoteKind = eNote;
    static constexpr int kUnset = -999;

    explicit GlMark(int kind = eUnsetMark);
    virtual ~GlMark();
    GlMark(const GlMark&) = delete;
    GlMark& operator=(const GlMark&) = delete;

    // Draws the mark where its links put it; nothing when a link is missing.
    virtual void draw(GlLayout& layout);
    // Builds the primitives of a spanning mark once its notes are placed.
    virtual void layout() {}
    virtual void setBar(GlBar* bar) { m_bar = bar; }
    // A debug description of the mark and its primitives.
    virtual std::string dump() const;

    // The vertical extent of a note mark relative to the staff top (the head
    // y plus the bounds); 0 for other marks.
    virtual int getTop() const { return 0; }
    virtual int getBottom() const { return 0; }

    int getKind() const { return m_kind; }
    // The dictionary entry the mark was made for, or null.
    const DiWord* getEntry() const { return m_word; }
    void setEntry(const DiWord* entry) { m_word = entry; }
    GlBar* getBar() const { return m_bar; }
    GlSymbol* getSymbol() const { return m_symbol; }
    void setSymbol(GlSymbol* symbol) { m_symbol = symbol; }
    // Bit 0 of the placed symbol's flags: its part-measure changed since
    // translation, so it is not in the bars.
    bool isOutsideBars() const;

    // ---- the primitives ----
    // Appends an element at the end of the list, which owns it from then on;
    // answers the element when the list was empty, else null.
    GlM_Elem* addElem(std::unique_ptr<GlM_Elem> elem);
    void clearElems();
    GlM_Elem* firstElem() const { return m_elems.get(); }
    GlM_Elem* elemAt(int index) const;
    int elemCount() const;
    void drawElemsAt(GlLayout& layout, int y);
    void drawElemsAt(GlLayout& layout, int x, int y);
    void moveElemsY(int dy);

protected:
    std::unique_ptr<GlM_Elem> m_elems;
    int m_kind;
    GlBar* m_bar = nullptr;

public:
    // The placed symbol the mark was made for, and that symbol's entry.
    GlSymbol* m_symbol = nullptr;
    const DiWord* m_word = nullptr;
};

// The y of the staff top of a line: a music line's y plus its staff offset;
// a plain line's y.
int staffTopOf(const GlLine& line);
