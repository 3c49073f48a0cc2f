#pragma once

// Draws the parts of a staff system: staff lines, bar lines, clefs, key and
// time signatures, and single notes and chords with their accidentals,
// ledger lines, stems, flags, heads and dots; and measures notes and chords
// for the spacing of a measure. x is a left edge, y a staff's middle line.

#include "libs/dwscore/StaffList.h"
#include "libs/dwscore/StaffPainter.h"

#include "libs/dwmms/CParser.h"

#include <span>
#include <vector>

class StaffDrawer {
public:
    StaffDrawer(StaffPainter& painter, const StaffList& staves) : m_painter(painter), m_staves(staves) {}

    int drawStaffLines(int x1, int x2);
    int drawBarline(int x);
    int drawClefs(int x);
    int drawKeySignatures(int x);
    int drawTimeSignatures(int x);
    // One staff's key signature (a count of sharps, negative for flats) with
    // the clef glyph of that staff.
    int drawKey(int x, int middle, int key, int clefGlyph);

    // A chord record of the parser: its first entry and its notes.
    int drawSingleNote(int x, int y, const tagPARSETBL& entry);
    int drawChord(int x, int y, std::span<const tagPARSETBL> chord);
    int singleNoteWidth(const tagPARSETBL& entry) const;
    int chordWidth(std::span<const tagPARSETBL> chord) const;

    static int clefGlyph(int clef);
    // The y of a degree on a staff whose middle line is at `middle`.
    int headY(int middle, int degree) const { return middle - m_painter.step(degree); }

    // One accidental's box while a chord's accidentals are set apart.
    struct Box {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool used = false;
    };
    // The accidental boxes of a chord placed from x: each note's box, moved
    // left until it meets no box of a higher note, then the column shifted
    // to begin at x. Answers the column's right end (x without accidentals).
    int placeAccidentals(int x, int y, std::span<const tagPARSETBL> chord, std::vector<Box>& boxes) const;

private:
    int drawLedgerLines(int x, int y, int degree, int head);
    void drawStem(int x, int y, int degree, int head);
    int drawFlag(int x, int y, int degree, int flag);
    int drawHeadAndDots(int x, int y, int degree, int head, int dots);
    int drawAccidental(int x, int y, int degree, int code);
    int accidentalWidth(int code) const;
    int headAndDotsExtent(int head, int dots) const;
    int flagExtent(int flag) const;
    void line(int x1, int y1, int x2, int y2);

    StaffPainter& m_painter;
    const StaffList& m_staves;
};
