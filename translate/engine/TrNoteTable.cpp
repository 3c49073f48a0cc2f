/*
 * Keeps one note's candidates in descending rank as they arrive, and compares two such arrays
 * position by position. Since both arrays are in rank order, equal sets meet at equal indexes, so
 * one chosen index can serve several alike tables.
 */
#include "translate/engine/TrNoteTable.h"

#include <cmath>

namespace {

// Value dominates and priority only separates equal values, the higher number first: 240 at
// priority 7 gives 24007 and precedes 240 at priority 3 with 24003.
double rankOf(const TrCandidate& candidate)
{
    return candidate.value * 100.0 + candidate.priority;
}

} // namespace

void TrNoteTable::addCandidate(const TrCandidate& candidate)
{
    for (int i = 0; i < count; ++i) {
        const TrCandidate& held = candidates[static_cast<std::size_t>(i)];
        if (std::abs(held.value - candidate.value) < 1e-9 && held.group == candidate.group)
            return;
    }
    const double rank = rankOf(candidate);
    int at = count;
    for (int i = 0; i < count; ++i) {
        if (rankOf(candidates[static_cast<std::size_t>(i)]) < rank) {
            at = i;
            break;
        }
    }
    if (at >= kMaxCandidates)
        return;
    // In a full table the shift starts at the last slot, so the lowest-ranked entry is
    // overwritten.
    const int last = count < kMaxCandidates ? count : kMaxCandidates - 1;
    for (int i = last; i > at; --i)
        candidates[static_cast<std::size_t>(i)] = candidates[static_cast<std::size_t>(i - 1)];
    candidates[static_cast<std::size_t>(at)] = candidate;
    if (count < kMaxCandidates)
        ++count;
}

bool TrNoteTable::sameCandidates(const TrNoteTable& other) const
{
    if (count != other.count)
        return false;
    for (int i = 0; i < count; ++i) {
        const TrCandidate& a = candidates[static_cast<std::size_t>(i)];
        const TrCandidate& b = other.candidates[static_cast<std::size_t>(i)];
        if (std::abs(a.value - b.value) > 1e-9 || a.column != b.column)
            return false;
    }
    return true;
}
