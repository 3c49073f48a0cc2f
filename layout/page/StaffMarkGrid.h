#pragma once

// The staff-notation side of the layout: the grid of mark builders (one per
// measure and part) that turns the placed symbols of music lines into staff
// marks, and the own marks of a music line (staff lines, clef, key and time
// signature, part connection). The layout root calls these hooks while it
// builds; until the staff notation is installed (setMarkGrid) a grid that
// makes no marks answers.

class GlL_Music;
class GlLayout;
class GlLine;
class GlMark;
class GlSymbol;
class Score;
class Symbol;

// The builder of one measure of one part.
class StaffMarkBuilder {
public:
    virtual ~StaffMarkBuilder() = default;
    virtual void clearLastNotes() = 0;
    virtual void setRunningTotal(int total) = 0;
    // The measure's symbols have all been handed over.
    virtual void afterMeasure() = 0;
    virtual void addNoteMark(GlMark& mark) = 0;
    virtual void finishMeasure() = 0;
    virtual void layoutSpanningMarks() = 0;
};

class StaffMarkGrid {
public:
    virtual ~StaffMarkGrid() = default;

    // Makes or resets the builders for the score's measures and parts.
    virtual void rebuild(GlLayout& layout, int measures, int parts) = 0;
    // Resets the builders of measures [first, last] of every part for a
    // layout of some blocks; the score's measure and part counts are those
    // of the last rebuild.
    virtual void resetMeasures(GlLayout& layout, int first, int last) = 0;
    // The builder of (measure, part), or null.
    virtual StaffMarkBuilder* builderAt(int measure, int part) = 0;
    // A symbol was placed (music lines, and top and header lines that are
    // translated and unchanged); answers 1 or 0.
    virtual int addSymbol(GlLayout& layout, GlLine& line, GlSymbol& placed, Symbol& symbol) = 0;
    // The bar registration and the mark building of a placed symbol of a music line.
    virtual int addBarSymbol(GlLayout& layout, GlLine& line, GlSymbol& placed, Symbol& symbol) = 0;
    virtual int addMarkSymbol(GlLayout& layout, GlLine& line, GlSymbol& placed, Symbol& symbol) = 0;
    // The own marks of a music line: staff lines, clef, key signature and,
    // for the first measure, the time signature; 1, or 0 on failure.
    virtual int buildStaffMarks(GlLayout& layout, GlL_Music& line, Score& score) = 0;
    // The line joining the staves of the parts, once the lines are placed.
    virtual void addConnection(GlLayout& layout, GlL_Music& line) = 0;
};

// The grid before the staff notation is installed: no builders, no marks.
class NoStaffMarks : public StaffMarkGrid {
public:
    void rebuild(GlLayout&, int, int) override {}
    void resetMeasures(GlLayout&, int, int) override {}
    StaffMarkBuilder* builderAt(int, int) override { return nullptr; }
    int addSymbol(GlLayout&, GlLine&, GlSymbol&, Symbol&) override { return 1; }
    int addBarSymbol(GlLayout&, GlLine&, GlSymbol&, Symbol&) override { return 1; }
    int addMarkSymbol(GlLayout&, GlLine&, GlSymbol&, Symbol&) override { return 1; }
    int buildStaffMarks(GlLayout&, GlL_Music&, Score&) override { return 1; }
    void addConnection(GlLayout&, GlL_Music&) override {}
};
