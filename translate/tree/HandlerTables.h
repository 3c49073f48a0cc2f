#pragma once

// The constant tables of the sign handlers and checks, each family kept as
// data in one file: NoteSignTables.cpp, StructureTables.cpp, CheckTables.cpp.

#include "model/dictionary/KindSet.h"

#include <array>
#include <cstdint>
#include <span>

// ---- notes and their signs ----

// A sign that may stand alone or run over a group of notes (doubled form):
// the rows that read as a single sign, the voice's continuation and start
// bits, the pending bit, and the two messages of a broken group.
struct AttachedSignRule {
    int kind;
    std::array<int, 8> rows;
    int rowCount;
    std::uint32_t continuationBit;
    std::uint32_t startBit;
    std::uint32_t pendingBit;
    int mismatchMessage; // 0: no message
    int alreadyMessage;
    std::span<const int> singleRows() const { return {rows.data(), static_cast<std::size_t>(rowCount)}; }
};
// Null for a kind without such a rule.
const AttachedSignRule* attachedSignRule(int kind);

// A sign that only records itself: its pending bit, the m_on_bits it sets
// and clears and the modeFlags it sets.
struct PlainSignRule {
    int kind;
    std::uint32_t pendingBit;
    std::uint32_t onBitsSet;
    std::uint32_t onBitsCleared;
    std::uint32_t modeFlagsSet;
};
const PlainSignRule* plainSignRule(int kind);

// ---- rests, bar lines, signatures and structure ----

// Bits of m_on_bits that mark an open bracket, by bracket column.
std::span<const std::uint32_t> bracketBits();
// Every bracket bit together.
std::uint32_t allBracketBits();
// The codes of complete or growing measure-repeat notations, ascending.
std::span<const std::uint32_t> measureRepeatSequences();

// What a word does to a metronome mark in each state (0-6).
enum class TempoAction : int {
    Allowed,    // accepted, state unchanged
    Next,       // accepted, state becomes `next`
    Refuse,     // rejected with `message` at `level`
};
struct TempoStep {
    TempoAction action;
    int next;
    int message;
    int level;
};
// The step for a tempo note of a column (kind 42), a number sign (55), a
// number (56) or a space (50) in a metronome state. `ends` tells a space
// that it ends the mark (states 4 and 6, when no number sign is awaited).
TempoStep tempoNoteStep(int state, int column);
TempoStep tempoNumberSignStep(int state);
TempoStep tempoNumberStep(int state);
TempoStep tempoSpaceStep(int state, bool numberSignAwaited);

// ---- per-symbol checks ----

// Measure-repeat codes that still need a further sign; a finished notation
// has the state kMeasureRepeatDone.
std::span<const std::uint32_t> measureRepeatNeedsMore();
inline constexpr std::uint32_t kMeasureRepeatDone = 15;
