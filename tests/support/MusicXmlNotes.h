#pragma once

// The notes a partwise MusicXML file sounds, read straight from the file with
// the XML parser alone, so that the tests compare the program's import with a
// reading of its own: every pitched note of every part, with the measure it
// starts in (in file order, from 0), its onset in that measure and its length
// in steps of 480 per quarter, and its MIDI key. Divisions, backup and
// forward, chords, voices and staves are followed; tied notes sound as one
// note from the first, and a staccato note sounds a quarter of its value;
// grace and cue notes, which take no time of the measure, and rests are left
// out.

#include <filesystem>
#include <string>
#include <vector>

struct SoundingNote {
    int part = 0;    // from 1, in file order
    int measure = 0; // from 0, in file order
    int onset = 0;   // steps of 480 per quarter from the measure's start
    int key = 0;     // MIDI key number, middle C 60
    int duration = 0;

    std::string describe() const;
    auto operator<=>(const SoundingNote&) const = default;
};

struct MusicXmlPart {
    std::string id;
    int staves = 1;
};

struct MusicXmlSound {
    std::vector<MusicXmlPart> parts;
    std::vector<SoundingNote> notes; // sorted
    int measures = 0;                // of the first part
};

// False when the file cannot be parsed or is no partwise score.
bool readMusicXmlSound(const std::filesystem::path& file, MusicXmlSound& sound);
