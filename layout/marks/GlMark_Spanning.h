#pragma once

// Signs that join two or more notes: slurs, ties and phrase slurs
// (GlMark_Slur), crescendo and decrescendo hairpins (GlMark_Cres), glissandos
// and tremolos (GlMark_Between), octave shifts (GlMark_OctaveShift) and tuplet
// brackets (GlMark_Triplet). Their primitives are built by layout() once the
// notes are placed; a sign may be laid out more than once (when it is made
// and again at its bar line), and each layout replaces the primitives of the
// one before. When the notes lie on different lines the sign is drawn in one
// piece per line.

#include "layout/marks/GlMark_Attr.h"

#include <span>
#include <vector>

class GlL_Music;

// The two notes of a spanning sign (not owned).
class GlMark_TwoNotes : public GlMark_Attr {
public:
    void setNotes(GlMark_Note* start, GlMark_Note* end)
    {
        m_start = start;
        m_end = end;
    }
    GlMark_Note* getStartNote() const { return m_start; }
    GlMark_Note* getEndNote() const { return m_end; }

protected:
    explicit GlMark_TwoNotes(int kind) : GlMark_Attr(kind) {}
    // Draws the elements line by line from the start note to the end note;
    // strings, when midStrings is set, at the middle of the stroke before them.
    void drawAcrossLines(GlLayout& layout, bool midStrings);
    // The highest top and lowest bottom of the note marks from the start
    // note's symbol to the end note's, on the lines of the part.
    void noteLimits(int& top, int& bottom) const;

    GlMark_Note* m_start = nullptr;
    GlMark_Note* m_end = nullptr;
};

class GlMark_Slur final : public GlMark_TwoNotes {
public:
    GlMark_Slur() : GlMark_TwoNotes(eSlur) {}

    void draw(GlLayout& layout) override;
    void layout() override;
};

class GlMark_Cres final : public GlMark_TwoNotes {
public:
    GlMark_Cres() : GlMark_TwoNotes(eCres) {}

    using GlMark_TwoNotes::setNotes;
    void setNotes(GlMark_Note* start, GlMark_Note* end, int extraWidth);
    void draw(GlLayout& layout) override;
    void layout() override;

    // Lengthens the hairpin by three quarters of it.
    int m_extraWidth = kUnset;
};

class GlMark_Between final : public GlMark_TwoNotes {
public:
    GlMark_Between() : GlMark_TwoNotes(eNotesBetween) {}

    void draw(GlLayout& layout) override;
    void layout() override;
};

class GlMark_OctaveShift final : public GlMark_TwoNotes {
public:
    GlMark_OctaveShift() : GlMark_TwoNotes(eOctaveShift) {}

    void draw(GlLayout& layout) override;
    void layout() override;

    // The shift of the start note (-15, -8, 8, 15; 0 none) and its text.
    int shiftAmount() const;
    static std::string_view shiftText(int shift);

private:
    void drawContinuation(GlLayout& layout, const GlLine& line, int endX, bool endLine);
};

class GlMark_Triplet final : public GlMark_Attr {
public:
    GlMark_Triplet() : GlMark_Attr(eTriplet) {}

    // The marks of the placed symbols of the group; 0 when one is missing.
    int setNotes(std::span<GlSymbol* const> placed, int count, int number);
    void layout() override;

    std::vector<GlMark_Note*> m_notes;
    int m_count = 0;
    // 1: the bracket lies above the notes, its hooks down; 0 below.
    int m_placement = 0;
    int m_number = 0;
};
