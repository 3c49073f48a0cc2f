#pragma once

// What the conversion tests compare: every note and rest of a MusicXML file,
// read by the tests themselves (not by the tools), with its part, measure,
// staff, start and length in steps of 480 per quarter, pitch, tie and lyric;
// and the pitches a braille reader gets from an intermediate document (key
// signatures and accidentals in writing order, as the writers keep them).

#include <filesystem>
#include <string>
#include <vector>

struct ListedNote {
    int part = 0;
    int measure = 0;
    int staff = 1;
    int start = 0;
    int duration = 0;
    bool rest = false;
    bool grace = false;
    std::string step;
    int octave = 0;
    int alter = 0;
    bool tieStart = false;
    bool tieStop = false;
    std::string lyric; // "number:syllabic:text" of each lyric, joined by "|"

    std::string describe() const;
    bool operator<(const ListedNote& other) const;
    bool operator==(const ListedNote& other) const;
};

// Every note of a partwise MusicXML file; false when it cannot be read.
bool listMusicXmlNotes(const std::filesystem::path& file, std::vector<ListedNote>& notes);

// A note of an intermediate document: its written alteration and the one a
// braille reader finds from the key signature and the accidentals before it
// in the same hand and measure.
struct BraillePitch {
    std::string where;
    int written = 0;
    int read = 0;
};
bool listBraillePitches(const std::filesystem::path& zuvo, std::vector<BraillePitch>& pitches);
