#pragma once

// Two small geometry rules that the staff marks and the music lines share:
// the diatonic index of a pitch and where each accidental of a key signature
// stands.

#include "platform/gdi/DrawContext.h"

// octave x 7 + step + 1 (step 0 is C).
constexpr int diatonicIndex(int octave, int step)
{
    return octave * 7 + step + 1;
}

// The position of accidental `index` (0 to 6) of a key signature of `count`
// accidentals: x relative to the reference x (the signature ends 4.5 staff
// spaces before it, its first accidental leftmost), y from the base y in half
// staff units h, folded by an octave into the clef's range. flats: 0 sharps,
// 1 flats. A clef outside 0 to 16 is placed as the treble clef.
gdi::Point keySignatureAccidentalPos(int flats, int baseY, int clef, int index, int h, int count);

// The diatonic index of the pitch on the top staff line of a clef (by clef
// word); 0 for a clef word above 16.
int clefTopLineIndex(int clef);
