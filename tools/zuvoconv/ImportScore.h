#pragma once

// The score as the import reads it out of MusicXML, before it is written as
// an intermediate document: parts, measures, staves, voices and events, with
// the signs of each event already in the document's element names. Times are
// in steps of 480 per quarter note from the start of the measure.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zuvoconv {

struct Sign {
    std::string name;
    std::string text;
    std::vector<std::pair<std::string, std::string>> attributes;
};

struct Lyric {
    int number = 1;
    std::string text;
    std::string syllabic;
};

// One pitch of a note or chord.
struct Tone {
    int step = 0;
    int octave = 4;
    int alter = 0;
    std::string accidental; // the accidental printed, as the document names it
    bool tieStart = false;
    bool tieStop = false;
    std::vector<Sign> suffix; // fingering and the like of this pitch
};

struct SlurMark {
    std::string type; // "start" or "stop"
    std::string number;
};

// A note, a chord or a rest of one voice.
struct Event {
    double start = 0;
    double duration = 0;
    bool rest = false;
    bool grace = false;
    bool graceSlash = false;
    int type = 2;
    int dots = 0;
    std::vector<Tone> tones; // empty for a rest
    std::vector<Sign> prefix;
    std::vector<Sign> suffix;
    std::vector<Lyric> lyrics;
    std::vector<SlurMark> slurs;
    std::string beam;
    int tupletActual = 0;
    bool tupletStart = false;
    bool tupletStop = false;
    std::string tupletMark; // "start", "continue" or "stop" once the groups are known
    std::string slurMark;   // "single", "start" or "stop" once the spans are known
};

struct Voice {
    std::string id;
    std::vector<Event> events;
};

struct Clef {
    double at = 0;
    std::string sign = "G";
    std::string line = "2";
    int octaveChange = 0;
};

struct StaffMeasure {
    std::vector<Voice> voices;
    std::vector<Clef> clefs; // changes in this measure, the first measure's initial clef included
};

struct TimeSignature {
    int beats = 4;
    int beatType = 4;
    std::string symbol; // "common", "cut" or empty
    bool printed = true;
};

struct Metronome {
    int beatUnit = 2;
    int dots = 0;
    std::string perMinute;
};

struct Jump {
    double at = 0;
    std::string name; // "segno", "coda", "dc", "ds", "fine", "to-coda"
};

struct Harmony {
    double start = 0;
    std::string rootStep;
    int rootAlter = 0;
    std::string kind = "major";
    std::string kindText;
    std::string bassStep;
    int bassAlter = 0;
    struct Degree {
        std::string value;
        std::string alter;
        std::string type;
    };
    std::vector<Degree> degrees;
};

struct Measure {
    std::string number;
    bool implicit = false;
    double length = 0; // the longest voice
    std::optional<int> fifths;
    std::optional<int> previousFifths;
    std::optional<TimeSignature> time;
    std::vector<Metronome> metronomes;
    std::vector<std::string> rehearsals;
    bool repeatForward = false;
    bool repeatBackward = false;
    int ending = 0;
    std::string rightBarStyle; // "light-light" or "light-heavy" when drawn
    bool barFermata = false;
    std::vector<Jump> jumps;
    std::vector<Harmony> harmonies;
    std::vector<StaffMeasure> staves;
};

struct Part {
    std::string name;
    std::string abbreviation;
    int midiChannel = 0; // 1 to 16, 0 when not given
    int midiProgram = 0; // 1 to 128, 0 when not given
    std::string volume;
    std::string pan;
    int staves = 1;
    std::vector<Measure> measures;
};

struct ImportScore {
    std::string title;
    std::vector<std::pair<std::string, std::string>> creators; // type, text
    std::string rights;
    std::vector<Part> parts;
    bool pickup = false;
};

} // namespace zuvoconv
