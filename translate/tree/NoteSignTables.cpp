// Tables of the handlers of notes and their signs.

#include "translate/tree/HandlerTables.h"

#include "model/dictionary/SymbolCode.h"
#include "model/state/SNoteAttrMode.h"
#include "translate/tree/TrBits.h"
#include "translate/tree/TreeMessages.h"

namespace {

using N = SNoteAttrMode;
using namespace pending_bits;

// Signs that may be doubled to run over a group: (kind, single rows, count,
// continuation bit, start bit, pending bit, mismatch message, already message).
constexpr std::array<AttachedSignRule, 10> kAttachedSignRules{{
    {eDStringNumber, {0}, 1, N::kSecondWordBit | N::StringContinues, N::kSecondWordBit | N::StringOn, kString2, 0, 0},
    {eDPosition, {0, 1, 3, 4, 6, 7, 9, 10}, 8, N::kSecondWordBit | N::PositionContinues, N::kSecondWordBit | N::PositionOn,
     kPosition2, 0, 0},
    {eDBow, {0}, 1, N::kSecondWordBit | N::BowContinues, N::kSecondWordBit | N::BowOn, kBow2,
     msg::kGroupStartAndEndOfBowing, msg::kAlreadyInGroupOfBowing},
    {eDTriplet, {0, 2, 4}, 3, N::TupletContinues, N::TupletOn, kTuplet, msg::kGroupStartAndEndOfTuplet,
     msg::kAlreadyInTupletGroup},
    {eDAppoNote, {0, 2, 4}, 3, N::GraceNoteContinues, N::GraceNoteOn, kGraceNote, msg::kGroupStartAndEndOfGrace,
     msg::kAlreadyInGraceNoteGroup},
    {eDStaccato, {0, 2, 4}, 3, N::StaccatoContinues, N::StaccatoOn, kStaccato, msg::kGroupStartAndEndOfStaccaoto,
     msg::kAlreadyInStaccatoGroup},
    {eDAccent, {0, 2, 4}, 3, N::AccentContinues, N::AccentOn, kAccent, msg::kGroupStartAndEndOfAccent,
     msg::kAlreadyInAccentGroup},
    {eDTenuto, {0, 2, 4}, 3, N::TenutoContinues, N::TenutoOn, kTenuto, 0, msg::kAlreadyInTenutoGroup},
    {eDArtificialHarmonics, {0}, 1, N::kSecondWordBit | N::ArtificialHarmonicsContinues,
     N::kSecondWordBit | N::ArtificialHarmonicsOn, kArtificialHarmonics2, msg::kGroupStartAndEndOfArtificial,
     msg::kAlreadyInArtificialHarmonicsGroup},
    {eDRepeat, {0}, 1, N::DivisionContinues, N::DivisionOn, kDivision, msg::kGroupStartAndEndOfRepeat,
     msg::kAlreadyInRepeatMarkGroup},
}};

// Signs that only record themselves: (kind, pending bit, m_on_bits set,
// m_on_bits cleared, modeFlags set).
constexpr std::array<PlainSignRule, 7> kPlainSignRules{{
    {eDLongShortNote, kValueSize, 0, 0, mode_bits::kValueSize},
    {eDKeysign, kAccidental, 0, 0, 0},
    {eDTremolo, kTremolo, 0, 0, 0},
    {eDFermata, kFermata, 0, 0, 0},
    {eDGliss, kGlissando, 0, 0, 0},
    {eDPhraseSlurEnd, kPhraseSlurEnd, 0, on_bits::kPhraseSlur, 0},
    {eDPedalEnd, kPedalEnd, 0, on_bits::kPedal, 0},
}};

} // namespace

// The search compares kinds one by one and returns a pointer into the constexpr table, so the
// pointer stays valid for the whole run and nobody has to free it. Each entry names a different
// kind, so the order of the entries does not change the result.
const AttachedSignRule* attachedSignRule(int kind)
{
    // The loop variable has to stay a reference because its address is returned; the address of a
    // copy would dangle as soon as the loop ended.
    for (const AttachedSignRule& rule : kAttachedSignRules)
        if (rule.kind == kind)
            return &rule;
    // Null means that the kind has no rule here, so callers must test the pointer before reading
    // it. For example, eDFermata gives null here and a rule from plainSignRule.
    return nullptr;
}

// The same search runs over the signs that only record themselves. The two tables share no kind,
// so at most one of the two lookups answers for a given kind.
const PlainSignRule* plainSignRule(int kind)
{
    for (const PlainSignRule& rule : kPlainSignRules)
        if (rule.kind == kind)
            return &rule;
    // A kind of the other table, such as eDBow, ends here with null.
    return nullptr;
}
