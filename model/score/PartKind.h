#pragma once

// What a part of the score is: the kind word of its part type. Stored in
// score files as a plain number, so the values are fixed.

enum PartKind : int {
    kStaffPart = 0,
    kOldStaffPart = 1,  // a staff part of older files; reads as kStaffPart
    kPianoRightHand = 2,
    kPianoLeftHand = 3,
    kLyricPart = 5,
    kChordNamePart = 6,
    kBlankLineLabelKind = 98,  // only names the label of a blank line; no part has it
};

constexpr bool isStaffPartKind(int kind) { return kind == kStaffPart || kind == kOldStaffPart; }
constexpr bool isPianoHandKind(int kind) { return kind == kPianoRightHand || kind == kPianoLeftHand; }
// The parts whose lines hold text set against the notes of the other parts.
constexpr bool isLyricOrChordNameKind(int kind) { return kind == kLyricPart || kind == kChordNamePart; }
