#pragma once

// The values both conversion tools share: note values, steps, accidentals,
// key signatures and the few braille cell codes they write themselves.
// Times are in steps of 480 per quarter note, as in the intermediate document.

#include "musicxml/zuvo/ZuvoNames.h"

#include <string>
#include <string_view>

namespace zuvoconv {

using zuvo::kDivisions;
inline constexpr int kWholeSteps = 4 * kDivisions;

// The note values the intermediate document names, whole (0) to 128th (7).
inline constexpr int kNoteTypeCount = 8;
extern const char* const kNoteTypeNames[kNoteTypeCount];
// The index of a note value name, -1 when it is none of the eight.
int noteTypeIndex(std::string_view name);
// The length of an undotted note value of that index.
double noteTypeSteps(int index);
// The note value and dots that last `steps` (tuplet ratio already taken
// out); false when no value of up to three dots fits within a 64th of a step.
bool noteTypeForSteps(double steps, int& type, int& dots);

// Steps C (0) to B (6); -1 for any other name.
int stepIndex(std::string_view name);
const char* stepName(int step);

// The five accidentals the braille reader takes, and their alterations.
struct AccidentalName {
    const char* name;
    int alter;
};
inline constexpr int kAccidentalCount = 5;
extern const AccidentalName kAccidentals[kAccidentalCount];
// The accidental of an alteration from -2 to 2; null for any other.
const char* accidentalForAlter(int alter);
// The alteration of an accidental name (the "-5th" forms included); false
// when the name is none of them.
bool alterOfAccidental(std::string_view name, int& alter);

// The alteration a key signature of `fifths` (sharps above 0, flats below)
// gives a step.
int keyAlter(int step, int fifths);

// The braille cell codes the tools write themselves.
using zuvo::kFullMeasureInAccordCode;
using zuvo::measureNumberCode;

// A number of steps as the document writes it: the value + 0.5, truncated.
std::string stepsText(double steps);

} // namespace zuvoconv
