#pragma once

// The records of the note-value resolution of one measure: the value
// candidates of each note or rest (TrNoteTable), classes of alike notes that
// take the same candidate (TrTimeCombi), the notes of one voice between two
// voice changes (TrVoiceSegment), and one combination of candidates with its
// total (TrTotalTimeList).

#include <array>
#include <cstdint>
#include <vector>

class TrLeaf;

// One value a note or rest may take.
struct TrCandidate {
    double value = 0.0;  // steps of one note
    int column = -1;     // the value column the note's code takes (8: a grouped note)
    int group = 0;       // tuplet or run group number; 0 none
    int priority = 99;
    int tupletCount = 0;
    int tupletPosition = 0;
    int tupletTotal = 0;
};

class TrNoteTable {
public:
    // More candidates than this are dropped, the lowest-ranked first.
    static constexpr int kMaxCandidates = 10;

    // Priorities of the candidates, the lower the more specific.
    static constexpr int kTupletShape = 0;
    static constexpr int kMixedTuplet = 1;
    static constexpr int kGroupedTuplet = 2;
    static constexpr int kGroupedRun = 3;
    static constexpr int kFromTimeSignature = 6;
    static constexpr int kPlainValue = 7;

    // Keeps the candidates ordered by value x 100 + priority, largest first;
    // a candidate equal in value and group to one held is not added; a
    // candidate that would rank below a full table is dropped.
    void addCandidate(const TrCandidate& candidate);
    void clearCandidates() { count = 0; }
    const TrCandidate& candidate(int index) const { return candidates[static_cast<std::size_t>(index)]; }
    bool sameCandidates(const TrNoteTable& other) const;

    int leafIndex = -1;
    int inGroup = 0;
    TrLeaf* leaf = nullptr;
    int dots = 0;
    int size = 2;  // 0 large values only, 1 small only, 2 either
    int valueClass = -1;
    int count = 0;
    std::array<TrCandidate, kMaxCandidates> candidates{};
    int voiceKey1 = 0;
    int voiceKey2 = 0;
    int noteType = 6;
};

// Alike notes of one segment: they all take the candidate of the same index.
class TrTimeCombi {
public:
    int count = 0;
    std::vector<TrNoteTable*> tables;
};

// One combination: the candidate index chosen for each TrTimeCombi.
class TrTotalTimeList {
public:
    bool match = true;
    double total = 0.0;
    int count = 0;
    std::vector<double> values;  // per combi: count x chosen value
    std::vector<int> indexes;    // per combi: chosen candidate index
};

class TrVoiceSegment {
public:
    // A pathological measure cannot make the enumeration run away: beyond
    // this many partial combinations per combi the rest are not followed.
    static constexpr std::size_t kMaxCombinations = 20000;

    int voiceKey1 = 0;
    int voiceKey2 = 0;
    std::vector<TrNoteTable*> tables;
    std::vector<TrTimeCombi> combis;
    std::vector<TrTotalTimeList> list;  // the complete combinations, in enumeration order
    const TrTotalTimeList* chosen = nullptr;
};
