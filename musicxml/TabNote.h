#pragma once

// One entry of a measure of text tablature: a note placed on a string and
// fret, a rest, or a gap (no symbol) that fills the time between them.
// Steps: 480 to a quarter note.

class Symbol;

struct TabNote {
    int isNote = 0;
    const Symbol* symbol = nullptr;  // null for a gap; owned by its part-measure
    double start = 0.0;
    double end = 0.0;
    int pitch = 0;       // 60 = middle C; notes only
    int string = 0;      // 1 (the highest) to 6
    int lowestFret = 0;
    int fret = 0;
    int valid = 1;       // 0 once dropped
    int position = 0;    // 1-based place among the measure's collected entries (0 for a gap)

    // The same pitch on the same string and fret.
    bool samePlace(const TabNote& other) const
    {
        return pitch == other.pitch && string == other.string && fret == other.fret;
    }
};
