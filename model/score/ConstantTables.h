#pragma once

// The program's constant text tables. A pair holds the Japanese text and the
// English text of one entry; pick() chooses by the locale test.

#include <array>
#include <string_view>

class CEventBit;

struct TextPair {
    std::string_view ja;
    std::string_view en;
};

// The text of the pair in the user's language.
std::string_view pick(const TextPair& pair);

// Clef names, index = clef number 0-16.
extern const std::array<TextPair, 17> kClefNames;

// File extensions without the dot.
namespace FileExt {
inline constexpr std::string_view ScoreWithMidi = "tdm";
inline constexpr std::string_view Score = "tdo";
inline constexpr std::string_view NabccBraille = "brl";
inline constexpr std::string_view BaseBraille = "bse";
inline constexpr std::string_view StandardMidi = "mid";
inline constexpr std::string_view NabBraille = "nab";
inline constexpr std::string_view TextTablature = "txt";
inline constexpr std::string_view MusicXml = "xml";
}  // namespace FileExt

// Names of the page-line kinds outside the music.
extern const TextPair kBlankLineName;
extern const TextPair kHeaderLineName;
extern const TextPair kTopLineName;

// Solfege names, index 0-6 = C to B.
extern const std::array<std::string_view, 7> kSolfegeNames;

// Embosser model names, index = model 0-5.
extern const std::array<std::string_view, 6> kEmbosserModelNames;

// Translation message levels, index = the message-level setting 0-3.
extern const std::array<TextPair, 4> kMessageLevelNames;

// Note-value and rest names, index 0-7 = whole to 128th; the form is the
// text tablature's note-value naming (0 Japanese, 1 English, 2 short).
struct NoteValueNames {
    std::string_view japanese;
    std::string_view english;
    std::string_view shortName;
    std::string_view byForm(int form) const;
};
extern const std::array<NoteValueNames, 8> kNoteNames;
extern const std::array<NoteValueNames, 8> kRestNames;

// Names of the six-key braille input methods, in the order of the method
// choices of the input settings (not by method code).
extern const std::array<TextPair, 9> kBrailleInputMethodNames;

// Pitch placeholders of the embosser drivers, index 0-6 = C to B.
extern const std::array<std::string_view, 7> kPitchPlaceholders;

// Part-kind words and encoding texts of the MusicXML converter.
extern const std::array<std::string_view, 4> kConverterPartKinds;
inline constexpr std::string_view kEncodingUtf8 = "utf-8";
inline constexpr std::string_view kEncodingUsingFile = "<using-file>";

// The event filter dialog's controls and the event-kind filter constant of
// each; the constants are the song store library's own.
struct EventFilterPair {
    int controlId;
    const CEventBit* eventBit;
};
extern const std::array<EventFilterPair, 40> kEventFilterPairs;

// Base-2 logarithm of the first entry of the MIDI windows' time-scale table
// (60 x 0.015625): the offset of their logarithmic zoom scale.
double scaleOffset();
