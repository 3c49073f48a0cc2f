#pragma once

// The global check of a whole translated score against the writing rules no
// single part-measure can check: line widths against the embosser, header
// indentation, measure-number placement and format, bar-over-bar cell
// counts, block changes, in-accord order, doubled signs, measure numbers,
// repeats, octave marks, the dot 5 and dot 3 around measure numbers and the
// modes still open at the end. The editing engine holds one; each caller
// points it at the score and line layout to check just before the run.
//
// Every message names its page and line (and, where one applies, measure
// and part). Messages of class 2 count as errors, those of classes 3 and 4 as
// warnings; before embossing or writing a braille file only the line widths
// are checked, and a too-wide line refuses the output.

#include "model/symbols/SymbolID.h"
#include "translate/check/TestGlobalTexts.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ScLayout;
class ScLayoutLine;
class ScPart;
class Score;
class Symbol;

struct TestGlobalError {
    int page = 0;        // 1-based; 0 for the summary
    int line = 0;        // 1-based among the output lines of the page; -1 not found; 0 for the summary
    std::string text;    // position prefix and message, in the user's language
    int errorClass = 0;  // 2, 3 or 4; 0 for the summary
};

class TestGlobal {
public:
    static constexpr int kFullCheck = 0;
    static constexpr int kPrintCheck = 1;
    static constexpr int kFileCheck = 2;

    static constexpr int kErrorClass = 2;
    static constexpr int kRuleClass = 3;
    static constexpr int kAdviceClass = 4;

    // Formats of the measure number at the start of a line.
    enum class MeasureNumberFormat { None, AtCell1, NumberSignAtCell1, AtCell3, NumberSignAtCell3, Misplaced };

    TestGlobal() = default;
    virtual ~TestGlobal() = default;
    TestGlobal(const TestGlobal&) = delete;
    TestGlobal& operator=(const TestGlobal&) = delete;

    void setScore(Score* score) { m_score = score; }
    Score* getScore() const { return m_score; }
    void setLayout(ScLayout* layout) { m_layout = layout; }
    ScLayout* getLayout() const { return m_layout; }

    // Mode 0 runs every rule and shows the result window, answering 1. Modes
    // 1 (embossing) and 2 (braille file) check the line widths only: 1 when
    // no line is too wide, else 0 after the refusal box. Without a score or
    // a layout there is nothing to check: 1.
    int check(int mode);
    // Deletes every message.
    void clear();

    const std::vector<TestGlobalError>& getMessages() const { return m_messages; }
    int getErrorCount() const { return m_errorCount; }
    int getWarningCount() const { return m_warningCount; }

    // Printed cells of the line up to its last printed non-blank cell.
    static int lineCellCount(const Score& score, const ScLayoutLine& line);
    // The format of a line's measure number; `misplaced` gets the measure
    // number sign that is neither at cell 1 nor at cell 3.
    static MeasureNumberFormat measureNumberFormat(const std::vector<Symbol*>& symbols, const Symbol*& misplaced);
    // Whether the octave mark before a note is needed, measured from note
    // (octave, pitch) `from` to the note that follows; `plain` a note of
    // column 8 or less, `fromCompared` the U value of the rule.
    static bool octaveMarkNeeded(int direction, int fromOctave, int fromPitch, int toOctave, int toPitch, bool plain,
                                 bool fromCompared);

private:
    using Pair = test_global_texts::Pair;

    // Appends a message at the line (none: only the summary is kept) with
    // the measure (negative: none) and part.
    void addMessage(const ScLayoutLine* line, std::string_view japanese, std::string_view english, int errorClass,
                    int measure, int part);
    void addMessage(const ScLayoutLine* line, const Pair& text, int errorClass, int measure, int part)
    {
        addMessage(line, text.japanese, text.english, errorClass, measure, part);
    }
    // At the line of the symbol with its measure and part.
    void addSymbolMessage(const ScLayoutLine* line, std::string_view japanese, std::string_view english,
                          int errorClass, const Symbol* symbol);
    void addSymbolMessage(const Pair& text, int errorClass, const Symbol& symbol);
    // At the line of the symbol with the given measure and part (none: -1).
    void addMessageAtSymbol(const Pair& text, int errorClass, const Symbol& symbol, int measure, int part);
    const ScLayoutLine* lineOf(const Symbol& symbol) const;

    int linePosition(const ScLayoutLine& line) const;
    bool isOutputLine(const ScLayoutLine& line) const;
    int displayMeasure(int measure) const;
    int chordDirection(int part) const;

    // The rules.
    void checkLineWidths();
    void checkHeaderIndent();
    void checkDot6AndCellCounts();
    void checkBlockStarts();
    void checkMeasureNumberFormats();
    void checkInAccordOrder();
    void checkInAccordOrder(const ScPart& part, int measure, int partIndex);
    void checkDoubledSigns();
    void checkMeasureNumbers();
    void checkRepeats();
    void checkOctaveMarks();
    void checkOctaveMarks(int partIndex);
    void checkDot5();
    void checkDot3();
    void checkDot3(const ScPart& part, int measure, int partIndex);
    void checkOpenStatesAtEnd();

    void refuse(int mode) const;
    void showResult() const;

    Score* m_score = nullptr;
    ScLayout* m_layout = nullptr;
    std::uint16_t m_errorCount = 0;
    std::uint16_t m_warningCount = 0;
    std::vector<TestGlobalError> m_messages;
};

// "%d" and "%<width>d" of a message text filled with the numbers in order.
std::string formatCheckText(std::string_view format, std::initializer_list<int> numbers);
