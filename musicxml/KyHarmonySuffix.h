#pragma once

// One chord suffix (the text after a chord name's root, such as "m7" or
// "sus4") and what it becomes in MusicXML: a chord kind, or a degree that is
// added or altered. "DMY" stands for no value.

#include <span>
#include <string>
#include <string_view>

class KyHarmonySuffix {
public:
    KyHarmonySuffix(std::string_view suffix, std::string_view element, std::string_view text,
        std::string_view value, std::string_view degreeType);
    virtual ~KyHarmonySuffix() = default;

    std::string element;     // "kind" or "degree"
    std::string suffix;      // as it follows the root
    std::string text;        // kind: the text shown; degree: the degree's value
    std::string value;       // kind: the MusicXML chord kind; degree: the alteration
    std::string degree_type; // "add", "alter" or "DMY"
};

// One row of the chord-suffix table, in the order the constructor takes.
struct ChordSuffixRow {
    std::string_view suffix;
    std::string_view element;
    std::string_view text;
    std::string_view value;
    std::string_view degreeType;
};

// The chord-suffix table in matching order: the first row whose suffix
// matches wins, so longer suffixes come before those they begin with.
std::span<const ChordSuffixRow> chordSuffixRows();
