// Tables of the handlers of rests, bar lines, signatures and structure.

#include "translate/tree/HandlerTables.h"

#include "translate/tree/TreeMessages.h"

#include <algorithm>

namespace {

// Bits of m_on_bits that mark an open bracket, by bracket column 0-6.
constexpr std::array<std::uint32_t, 7> kBracketBits{0x800, 0x1000, 0x2000, 0x1000000, 0x4, 0x40, 0x80};

// Codes of the measure-repeat notations: each hexadecimal digit is one sign.
constexpr std::array<std::uint32_t, 16> kMeasureRepeatSequences{
    3, 4, 7, 8, 0x34, 0x41, 0x42, 0x341, 0x414, 0x416, 0x425, 0x4141, 0x4252, 0x4255, 0x42554, 0x425542};

// A metronome mark: note, "=" or "～" with number sign and number, and an
// optional second number after "～". States: 0 none, 1 after the note, 2
// after its dot, 3 number sign required, 4 first number read, 5 number sign
// required again, 6 second number read.
constexpr TempoStep kAllowed{TempoAction::Allowed, 0, 0, 0};
constexpr TempoStep next(int state)
{
    return {TempoAction::Next, state, 0, 0};
}
constexpr TempoStep kBadFormat{TempoAction::Refuse, 0, msg::kFormatOfMetronomeMarkIsInconnect, 8};
constexpr TempoStep kBadFormat2{TempoAction::Refuse, 0, msg::kFormatOfMetronomeMarkIsInconnect, 2};
constexpr TempoStep kNoSpace{TempoAction::Refuse, 0, msg::kDonTInsertSpaceInMetronome, 2};

// Tempo note (kind 42) by state and column class: column 0 (dot), 1 ("="),
// 2 ("～"), 3 and up (a note value).
constexpr std::array<std::array<TempoStep, 4>, 7> kTempoNoteSteps{{
    {kBadFormat, kBadFormat, kBadFormat, next(1)},
    {next(2), next(3), kBadFormat, kBadFormat},
    {next(2), next(3), kBadFormat, kBadFormat},
    {kBadFormat, kBadFormat, kBadFormat, kBadFormat},
    {kBadFormat, kBadFormat, next(5), kBadFormat},
    {kBadFormat, kBadFormat, kBadFormat, kBadFormat},
    {kBadFormat, kBadFormat, kBadFormat, kBadFormat},
}};
// Number sign (kind 55), number (kind 56) and space (kind 50) by state; the
// space of states 4 and 6 ends the mark.
constexpr std::array<TempoStep, 7> kTempoNumberSignSteps{kAllowed,  kBadFormat2, kBadFormat2, kAllowed,
                                                         kBadFormat2, kAllowed,   kBadFormat2};
constexpr std::array<TempoStep, 7> kTempoNumberSteps{kAllowed, kBadFormat2, kBadFormat2, next(4),
                                                     kAllowed, next(6),     kAllowed};
constexpr std::array<TempoStep, 7> kTempoSpaceSteps{kAllowed, kNoSpace, kNoSpace, kNoSpace, next(0), kNoSpace, next(0)};

TempoStep byState(const std::array<TempoStep, 7>& steps, int state)
{
    return state >= 0 && state < 7 ? steps[static_cast<std::size_t>(state)] : kBadFormat;
}

} // namespace

std::span<const std::uint32_t> bracketBits()
{
    return kBracketBits;
}

std::uint32_t allBracketBits()
{
    std::uint32_t bits = 0;
    for (std::uint32_t bit : kBracketBits)
        bits |= bit;
    return bits;
}

std::span<const std::uint32_t> measureRepeatSequences()
{
    return kMeasureRepeatSequences;
}

TempoStep tempoNoteStep(int state, int column)
{
    if (state < 0 || state >= 7)
        return kBadFormat;
    return kTempoNoteSteps[static_cast<std::size_t>(state)][static_cast<std::size_t>(std::clamp(column, 0, 3))];
}

TempoStep tempoNumberSignStep(int state)
{
    return byState(kTempoNumberSignSteps, state);
}

TempoStep tempoNumberStep(int state)
{
    return byState(kTempoNumberSteps, state);
}

TempoStep tempoSpaceStep(int state, bool numberSignAwaited)
{
    if ((state == 4 || state == 6) && numberSignAwaited)
        return kNoSpace;
    return byState(kTempoSpaceSteps, state);
}
