/*
 * Turns a dictionary kind number into its enumerator name by indexing an array with the kind. The
 * array order must therefore follow the enum values: a name left out still compiles, but shifts
 * the names after it and leaves the last element empty.
 */
#include "model/dictionary/SymbolCode.h"

#include <array>

namespace {

// Enumerator names of kinds 0-72, as debug dumps print them.
constexpr std::array<std::string_view, 73> kKindNames = {
    "eDExpress", "eDPedalStart", "eDHand", "eDAbbrev", "eDDynamics", "eDCresAbbrev",
    "eDCresStart", "eDStringNumber", "eDPhraseSlurStart", "eDPrevSlur", "eDPosition", "eDBow",
    "eDTriplet", "eDAppoNote", "eDOrnament", "eDLongShortNote", "eDStaccato", "eDAccent",
    "eDTenuto", "eDArtificialHarmonics", "eDKeysign", "eDOctave", "eDNote", "eDDot",
    "eDOpenString", "eDFinger", "eDNaturalHarmonics", "eDRepeat", "eDTremolo", "eDFermata",
    "eDGliss", "eDSlur", "eDTie", "eDPositionEnd", "eDPhraseSlurEnd", "eDCresEnd",
    "eDPedalEnd", "eDBreath", "eDRest", "eDBarLine", "eDKey", "eDTime",
    "eDTempoNote", "eDClef", "eDEndLine", "eDJumpStart", "eDJumpEnd", "eDPartName",
    "eDPartChord", "eDContinue", "eDSpace", "eDPrefix", "eDDelimiter", "eDLetter",
    "eDKana", "eDNumberMode", "eDNumber", "eDMeasureNo", "eDDownNumber", "eDJumpMark",
    "eDMeasureRepeat", "eDBracket", "eDPracticeNumber", "eDHarmony", "eDChangeLine",
    "eDChangeBlock", "eDLyric", "eDBeatGroup", "eDChordDirection", "eDSpecialLine",
    "eDOldVersion", "eDLast", "eDUndef",
};

} // namespace

std::string_view kindEnumeratorName(int kind)
{
    // The last name, "eDUndef", is at index 72, so kind 72 reads it directly while -1 and 73 get
    // it from this test.
    if (kind < 0 || kind >= static_cast<int>(kKindNames.size()))
        return kKindNames.back();
    return kKindNames[static_cast<std::size_t>(kind)];
}
