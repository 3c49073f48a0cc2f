/*
 * Looks up and converts the note values, steps, accidentals and key signatures that both tools
 * share. The functions keep no state and search small constant tables, so names and indexes
 * convert either way and an unknown input gives -1, null, false or a neutral value.
 */
#include "ZuvoTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zuvoconv {

const char* const kNoteTypeNames[kNoteTypeCount]
    = { "whole", "half", "quarter", "eighth", "16th", "32nd", "64th", "128th" };

// Order of the sharps and of the flats of a key signature.
constexpr const char kSharpOrder[] = "FCGDAEB";
constexpr const char kFlatOrder[] = "BEADGCF";
constexpr const char kSteps[] = "CDEFGAB";

const AccidentalName kAccidentals[kAccidentalCount] = {
    { "sharp", 1 }, { "flat", -1 }, { "natural", 0 }, { "double-sharp", 2 }, { "flat-flat", -2 },
};

// Upper-cell digits 0 to 9 as cell codes: 245, 1, 12, 14, 145, 15, 124, 1245, 125, 24.

int noteTypeIndex(std::string_view name)
{
    for (int i = 0; i < kNoteTypeCount; ++i)
        if (name == kNoteTypeNames[i])
            return i;
    return -1;
}

double noteTypeSteps(int index)
{
    return kWholeSteps / std::pow(2.0, index);
}

bool noteTypeForSteps(double steps, int& type, int& dots)
{
    // Values run from the longest down, with 0 to 3 dots, a dot adding half of what was added
    // before. For 720 steps, whole and half give no match, quarter gives 480, then 480 + 240 =
    // 720, so type 2 with 1 dot. On failure type and dots keep their old contents.
    for (int t = 0; t < kNoteTypeCount; ++t) {
        double value = noteTypeSteps(t);
        double added = value;
        for (int d = 0; d <= 3; ++d) {
            if (std::fabs(value - steps) < 1.0 / 64) {
                type = t;
                dots = d;
                return true;
            }
            added /= 2;
            value += added;
        }
    }
    return false;
}

int stepIndex(std::string_view name)
{
    if (name.size() != 1)
        return -1;
    for (int i = 0; i < 7; ++i)
        if (kSteps[i] == name[0])
            return i;
    return -1;
}

const char* stepName(int step)
{
    static const char* const kNames[7] = { "C", "D", "E", "F", "G", "A", "B" };
    return step >= 0 && step < 7 ? kNames[step] : "C";
}

const char* accidentalForAlter(int alter)
{
    for (const AccidentalName& accidental : kAccidentals)
        if (accidental.alter == alter)
            return accidental.name;
    return nullptr;
}

bool alterOfAccidental(std::string_view name, int& alter)
{
    constexpr std::string_view kFifthSuffix = "-5th";
    // The suffix comes off only when something stands before it: "sharp-5th" is read as "sharp".
    if (name.size() > kFifthSuffix.size() && name.substr(name.size() - kFifthSuffix.size()) == kFifthSuffix)
        name.remove_suffix(kFifthSuffix.size());
    for (const AccidentalName& accidental : kAccidentals)
        if (name == accidental.name) {
            alter = accidental.alter;
            return true;
        }
    return false;
}

int keyAlter(int step, int fifths)
{
    if (step < 0 || step > 6 || fifths == 0)
        return 0;
    const char letter = kSteps[step];
    // A key of 2 takes F and C from the order, so F gives 1 and G gives 0; counts past 7 are held
    // at 7.
    const int count = std::min(std::abs(fifths), 7);
    const char* order = fifths > 0 ? kSharpOrder : kFlatOrder;
    for (int i = 0; i < count; ++i)
        if (order[i] == letter)
            return fifths > 0 ? 1 : -1;
    return 0;
}

std::string stepsText(double steps)
{
    return std::to_string(static_cast<long long>(steps + 0.5));
}

} // namespace zuvoconv
