#pragma once

// The text tablature export: one part of the score written as a plain text
// file of guitar-style tablature, measure by measure, in the program's
// Japanese code page (CP932) with CR LF line ends. Every note gets a string
// and a fret of the chosen instrument, with its value, fingering, slur, tie
// and tuplet in words. The whole text is made first and the file is written
// in one atomic step, so a note that cannot be placed leaves no file behind.

#include "model/score/TextTabOption.h"
#include "musicxml/TabNote.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ScPart;
class Score;
class Symbol;
class TextTabExportDialog;

// What the export needs of the window it runs from (passed in).
class TextTabHost {
public:
    virtual ~TextTabHost() = default;
    // The document's path name, or the untitled name while it has none.
    virtual std::string documentName() const = 0;
    // The save dialog with the suggested name; nothing when cancelled. The
    // caret is back at its saved position after OK.
    virtual std::optional<std::string> askSavePath(const std::string& suggestedName) = 0;
    // Converts every part of the score into the document's song.
    virtual void scoreToMidi() = 0;
    // The pitch number a note sounds in the song (60 = middle C), by the
    // song conversion's rules: key signature, accidentals of the measure.
    virtual int notePitch(const Symbol& note) = 0;
    // Tells the user that the chosen file could not be written.
    virtual void reportWriteFailure(const std::string& path) = 0;
};

class TextTabWriter {
public:
    static constexpr int kMaxStrings = TextTabOption::kStringCount;

    TextTabWriter(const TextTabExportDialog& dialog, Score& score, TextTabHost& host);

    // The whole export; true when the file was written.
    bool exportScore();

    // The suggested file name: the document's name without a four-character extension.
    static std::string defaultFileName(const std::string& documentName);
    // The index (0 whole ... 7 128th) and dots (0-2) of a length in steps;
    // nothing when no value matches.
    static std::optional<std::pair<int, int>> valueFromSteps(double steps);
    // The open-string pitches of an instrument with a tuning (pitch classes,
    // string 1 first); strings the instrument lacks are 0.
    static std::array<int, kMaxStrings> openStrings(int instrument, const std::array<std::int32_t, 6>& tuning);
    static int stringCount(int instrument);

    // The text written so far (UTF-8, CR LF line ends).
    const std::string& text() const { return m_out; }

private:
    bool askFileName();
    void copyOptions();
    void saveOptions();
    void buildStringTable();
    void writeHeader();
    void writeSignatures();
    // False when a note could not be placed; the export stops there.
    bool writeMeasures();
    void writeMeasureLine(int measure);
    bool collectNotes(int measure);
    bool placeNote(TabNote& note);
    bool placeOnString(TabNote& note, int string);
    bool moveToNextString(TabNote& note);
    bool resolveChords(int measure);
    void fillGaps();
    void writeNotes();
    std::size_t groupEnd(std::size_t first) const;
    void reportUnplaced(int measure, const TabNote& note) const;

    std::string tupletText(const TabNote& note) const;
    std::string valueText(const TabNote& note) const;
    std::string stringFretText(const TabNote& note) const;
    std::string fingerText(const TabNote& note) const;
    std::string slurText(const TabNote& note) const;
    std::string tieText(const TabNote& note) const;

    int measureNumber(int measure) const;
    void line(const std::string& text);

    TextTabOption m_dialogOption;
    std::string m_path;
    Score& m_score;
    TextTabHost& m_host;
    std::vector<TabNote> m_notes;
    const ScPart* m_part = nullptr;
    std::array<int, kMaxStrings> m_openPitch{};
    int m_stringCount = 0;
    std::string m_lastValue;
    std::string m_out;
};
