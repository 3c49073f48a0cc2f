#include "layout/marks/StaffGeometry.h"

#include "layout/draw/LayoutMetrics.h"

#include <array>

namespace {

// Staff order of the sharps and of the flats, in half staff units from the
// top line of the treble staff.
constexpr std::array<int, 7> kSharpOrder{0, 3, -1, 2, 5, 1, 4};
constexpr std::array<int, 7> kFlatOrder{4, 1, 5, 2, 6, 3, 7};

struct ClefShift {
    const char* name;
    int shift;      // half staff units the signature moves down
    int lowSharps;  // lowest position of a sharp, half staff units
    int lowFlats;
};

// By clef number, as the score model's clef table names them.
constexpr std::array<ClefShift, 17> kClefShifts{{
    {"G Clef", 0, -1, 1},
    {"F Clef", 2, 1, 3},
    {"C Clef(alto)", 1, 0, 2},
    {"C Clef(soprano)", 5, 2, 2},
    {"C Clef(mezzo-soprano)", 3, 0, 0},
    {"C Clef(tenor)", 6, 0, 0},
    {"C Clef(baryton)", 4, 1, 1},
    {"G Clef(small-violin)", 2, 1, 3},
    {"G Clef(with upper8)", 0, -1, 1},
    {"G Clef(with lower8)", 0, -1, 1},
    {"F Clef(baryton)", 4, 1, 1},
    {"F Clef(lower bass)", 0, 1, 1},
    {"F Clef(with upper8)", 2, 1, 3},
    {"F Clef(with lower8)", 2, 1, 3},
    {"Percussion", 0, -1, 1},
    {"G Clef in Left Hand", 0, -1, 1},
    {"F Clef in Right Hand", 2, 1, 3},
}};

} // namespace

gdi::Point keySignatureAccidentalPos(int flats, int baseY, int clef, int index, int h, int count)
{
    const int s = metrics().staffSpace;
    const ClefShift& row = kClefShifts[static_cast<std::size_t>(clef >= 0 && clef < 17 ? clef : 0)];
    const auto& order = flats ? kFlatOrder : kSharpOrder;
    const int at = order[static_cast<std::size_t>(index >= 0 && index < 7 ? index : 0)];
    const int low = flats ? row.lowFlats : row.lowSharps;
    int y = baseY + h * (at + row.shift);
    if (y < baseY + h * low)
        y += 7 * h;
    else if (y > baseY + h * (low + 6))
        y -= 7 * h;
    return {-(s / 2) - (count - index + 3) * s, y};
}

int clefTopLineIndex(int clef)
{
    // By clef word: the octave and step (0 = C) of the top line's pitch.
    struct TopLine {
        int octave;
        int step;
    };
    static constexpr std::array<TopLine, 17> kTopLines{{
        {5, 3},  // 0 treble: F5
        {3, 5},  // 1 bass: A3
        {4, 4},  // 2 alto: G4
        {5, 1},  // 3 soprano: D5
        {4, 6},  // 4 mezzo-soprano: B4
        {4, 2},  // 5 tenor: E4
        {4, 0},  // 6 baritone: C4
        {5, 5},  // 7 French violin: A5
        {6, 3},  // 8 treble, octave up: F6
        {4, 3},  // 9 treble, octave down: F4
        {4, 0},  // 10 baritone (F clef): C4
        {3, 3},  // 11 sub-bass: F3
        {4, 5},  // 12 bass, octave up: A4
        {2, 5},  // 13 bass, octave down: A2
        {5, 3},  // 14 percussion: as treble
        {5, 3},  // 15 treble in the left hand
        {3, 5},  // 16 bass in the right hand
    }};
    if (clef < 0 || clef > 16)
        return 0;
    const TopLine& top = kTopLines[static_cast<std::size_t>(clef)];
    return diatonicIndex(top.octave, top.step);
}
