#pragma once

// The structural editor of the current score: header lines built from texts
// (title block, expression, tempo, key and time, part names) and read back,
// language, chord writing method, part structure and chord direction. One
// instance serves the process and acts on the current score; the caller
// opens the undo step before calling and refreshes afterwards where the
// operation does not.

#include "translate/edit/ScoreSettingsValues.h"

#include <string>
#include <string_view>
#include <vector>

class DiWord;
class ScPart;
class Score;
class Symbol;
class Trans;

class EditScore {
public:
    // Header line kinds.
    static constexpr int kTitleLine = 0;
    static constexpr int kPartNameLine = 5;
    static constexpr int kPartSecondLine = 6;
    static constexpr int kExpressionLine = 7;
    // Indentation values besides a number of blanks.
    static constexpr int kUndecided = 0;
    static constexpr int kEndWithBlank = 1;
    static constexpr int kContinuePreviousLine = 2;

    static EditScore& instance();

    // The editing engine of the score's view, which `refresh` has translate
    // the score and `removeAllBlockChanges` delete through; null when no view is open.
    void setEngine(Trans* engine) { m_engine = engine; }
    Trans* getEngine() const { return m_engine; }

    // ---- settings ----
    // Header, language, chord method, part structure, then every part-measure
    // marked changed and a refresh; 1.
    int applyGeneralSettings(const EditStartValues& start, const FileNewValues& parts);
    // Rebuilds every header line from the dialog's texts and values.
    void applyHeaderSettings(const EditStartValues& start);
    // Stores the language (1 Japanese, 0 English) in the score, the
    // application's settings record and the "Language" setting when it differs.
    void setLanguage(int language);
    // Re-marks the first part-measure of every part, which renews the kana
    // mode of lyric parts.
    void renewKanaModeOfParts();
    // Rewrites every sign whose form depends on the chord writing method.
    // 0, with the score and its method as they were, when a chord interval
    // cannot be converted.
    int changeChordMethod(int method, int applyToBraille);
    // Parts, layout format, the three score flags and MIDI channels; 1.
    int applyScoreStructure(const FileNewValues& parts);
    void rebuildParts(const std::vector<PartDefinition>& parts, int layoutFormat, bool removeBlockChangesOnChange);
    // Sets the changed flag of every part-measure of each chosen group.
    void markPartsChanged(bool pageTopLines, bool headerLines, bool musicParts, bool lyricParts);
    // Renews the in-accord order and the octave marks of one part after its
    // chord direction changed.
    void changePartChordDirection(int part);
    // Deletes every block change of the score through the editing engine.
    void removeAllBlockChanges();

    // ---- header lines ----
    // One header line per line of the text (width -1: no limit; else a line
    // that would pass `width` cells goes on in a further line of the same
    // kind); the last line made, or null for an empty text.
    ScPart* addHeaderText(int kind, std::string_view text, int width, bool dotString, bool noIndent);
    // The codes of a header text cut into lines of at most `width` cells
    // (none when not positive) between words, the first line starting with
    // `blanks` blanks.
    static std::vector<std::vector<SymbolCode>> breakHeaderText(
        const std::vector<SymbolCode>& codes, int blanks, int width);
    ScPart* appendHeaderPart(int kind, std::string_view line, bool dotString, bool noIndent, bool shortIndent,
                             int width = -1);
    void addPartNameHeader(int part);
    void addKeyTimeHeader(int keyCode, int timeColumn, ScPart* header = nullptr);
    void addTempoHeader(int noteValue, int dots, int bpm, int secondBpm);
    static void appendNumber(ScPart& part, int number);
    void removeHeaderPart(int index);
    static void splitLines(std::string_view text, std::vector<std::string>& lines);
    HeaderValues readHeader();

    int getTempoIndent() const { return m_tempoIndent; }
    void setTempoIndent(int value) { m_tempoIndent = value; }
    int getKeyTimeIndent() const { return m_keyTimeIndent; }
    void setKeyTimeIndent(int value) { m_keyTimeIndent = value; }

    // ---- text to braille (the score's language decides the decimal point) ----
    int textToBraille(std::string_view text, std::vector<const DiWord*>& out, bool dotString, bool noteEntry,
                      bool lineChange, bool altPeriod, int startPosition, bool japaneseRules, bool dropAltPeriod);
    // English rules, every flag clear; the entries are appended.
    void appendTextSymbols(std::vector<const DiWord*>& out, std::string_view text);
    const DiWord* charToEntry(std::string_view text, std::size_t& position, bool dotString, bool noteEntry,
                              bool altPeriod);

    // Brings translation, layout, caret and view up to date.
    void refresh();

    static bool isOctaveMarkNeeded(int type, int direction, int previousOctave, int previousStep, int octave,
                                   int step);

private:
    EditScore() = default;

    ScPart& newHeaderLine(int kind);
    ScPart& continueOrNewHeaderLine(int indent, int kind);
    int changeChordMethodIn(Score& score, int method, int applyToBraille);
    void renewInAccordOrder(ScPart& part, int direction);
    void deriveOctaveMarks(Score& score, int measure, int partIndex, bool fromReset);

    Trans* m_engine = nullptr;
    int m_tempoIndent = kUndecided;
    int m_keyTimeIndent = kUndecided;
};
