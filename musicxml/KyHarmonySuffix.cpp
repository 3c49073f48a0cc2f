/*
 * Supplies the fixed table that turns chord suffixes into MusicXML kinds or degrees, and the
 * constructor of the object that holds one such suffix. The table is constant and shared by all
 * callers through a span, while each KyHarmonySuffix owns copies of its strings.
 */
#include "musicxml/KyHarmonySuffix.h"

#include <array>

namespace {

// Rows run from the longest suffix to the shortest, which keeps the matching order right: "m7" is
// tried before "m", and "7sus4" before "7", which would otherwise match first and leave "sus4"
// over. Put a new row among those of its length and raise the 47 with it; a size too large
// compiles and leaves rows with an empty suffix at the end.
constexpr std::array<ChordSuffixRow, 47> kChordSuffixes { {
    { "M7sus4", "kind", "M7sus4", "suspended-fourth", "DMY" },
    { "Major7", "kind", "M7", "major-seventh", "DMY" },
    { "13sus4", "kind", "13sus4", "suspended-fourth", "DMY" },
    { "SHARP", "degree", "DMY", "1", "DMY" },
    { "add13", "degree", "13", "0", "add" },
    { "add11", "degree", "11", "0", "add" },
    { "9sus4", "kind", "9sus4", "suspended-fourth", "DMY" },
    { "7sus4", "kind", "7sus4", "suspended-fourth", "DMY" },
    { "FLAT", "degree", "DMY", "-1", "DMY" },
    { "add9", "degree", "9", "0", "add" },
    { "add7", "degree", "7", "0", "add" },
    { "sus4", "kind", "sus4", "suspended-fourth", "DMY" },
    { "sus2", "kind", "sus2", "suspended-second", "DMY" },
    { "dim7", "kind", "dim7", "diminished-seventh", "DMY" },
    { "aug7", "kind", "aug7", "augmented-seventh", "DMY" },
    { "maj7", "kind", "M7", "major-seventh", "DMY" },
    { "dim", "kind", "dim", "diminished", "DMY" },
    { "aug", "kind", "aug", "augmented", "DMY" },
    { "sus", "kind", "sus", "suspended-fourth", "DMY" },
    { "mM7", "kind", "mM7", "major-minor-seventh", "DMY" },
    { "-13", "degree", "13", "-1", "alter" },
    { "b13", "degree", "13", "-1", "alter" },
    { "+11", "degree", "11", "1", "alter" },
    { "#11", "degree", "11", "1", "alter" },
    { "M7", "kind", "M7", "major-seventh", "DMY" },
    { "m6", "kind", "m6", "minor-sixth", "DMY" },
    { "m7", "kind", "m7", "minor-seventh", "DMY" },
    { "m9", "kind", "m9", "minor-ninth", "DMY" },
    { "13", "kind", "13", "dominant-13th", "DMY" },
    { "11", "kind", "11", "dominant-11th", "DMY" },
    { "-9", "degree", "9", "-1", "alter" },
    { "b9", "degree", "9", "-1", "alter" },
    { "+9", "degree", "9", "1", "alter" },
    { "#9", "degree", "9", "1", "alter" },
    { "-5", "degree", "5", "-1", "alter" },
    { "b5", "degree", "5", "-1", "alter" },
    { "+5", "degree", "5", "1", "alter" },
    { "#5", "degree", "5", "1", "alter" },
    { "-", "kind", "-", "minor", "DMY" },
    { "+", "kind", "+", "augmented", "DMY" },
    { "M", "kind", "M", "major", "DMY" },
    { "m", "kind", "m", "minor", "DMY" },
    { "6", "kind", "6", "major-sixth", "DMY" },
    { "7", "kind", "7", "dominant", "DMY" },
    { "9", "kind", "9", "dominant-ninth", "DMY" },
    { "5", "degree", "5", "1", "alter" },
    { "4", "kind", "4", "suspended-fourth", "DMY" },
} };

} // namespace

// All five parameters have the same type, so swapped arguments compile unnoticed. The suffix comes
// first here, although element is the first member and is initialized first.
KyHarmonySuffix::KyHarmonySuffix(std::string_view suffix_, std::string_view element_, std::string_view text_,
    std::string_view value_, std::string_view degreeType)
    : element(element_)
    , suffix(suffix_)
    , text(text_)
    , value(value_)
    , degree_type(degreeType)
{
}

std::span<const ChordSuffixRow> chordSuffixRows()
{
    // The span stays valid for the whole run, because the array is static and its views point to
    // string literals.
    return kChordSuffixes;
}
