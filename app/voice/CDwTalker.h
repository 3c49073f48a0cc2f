#pragma once

// The speech of braille editing: turns what the score view's caret stands on,
// the cell just typed, the caret line and position and the result of cut and
// copy into phrases in Japanese or English and hands them to the speech
// library. The editing engine owns one, made through the factory below.

#include "translate/TranslateServices.h"

#include <string>
#include <string_view>

class DiWord;
class Symbol;

class CDwTalker final : public Talker {
public:
    CDwTalker() = default;
    // Resets the speech library for whoever speaks next.
    ~CDwTalker() override;
    CDwTalker(const CDwTalker&) = delete;
    CDwTalker& operator=(const CDwTalker&) = delete;

    // 1: the position as part, measure, sign and cell; 0: as page, line and column.
    int positionMode = 1;
    // 1: the detailed reading of a sign gives its dot numbers.
    int readDots = 0;
    // 1: a typed cell is echoed as its dot numbers instead of the sign's name.
    int echoDots = 0;
    // 1: Japanese phrases; any other value: English.
    int language = 99;

    void setLanguage(int japanese) override { language = japanese == 1 ? 1 : 0; }
    void talk(std::string_view text, int differentTone) override;
    void talkLang(std::string_view japanese, std::string_view english, int flag) override;
    void talkPlain(std::string_view text) override;
    int talkInDifferentTone(std::string_view text, long tone);

    void talkTypedCell(const DotsRecord& dots, int shift, const DiWord* entry) override;
    void talkSymbol(const ViewSymbol* placed, int detail, std::string_view prefix) override;
    void talkCutCopy(int count, std::span<const SymbolCode> codes, bool cut) override;
    void talkPart(const ScPart* part) override;
    void talkBlankLine() override;
    void talkCaretPosition(const CaretMan& caret, int shift, int control) override;
    void talkLine(const ViewLine& line, const CaretMan& caret) override;
    void talkLineFromCaret(const ViewLine& line, const CaretMan& caret) override;
    void talkLineToCaret(const ViewLine& line, const CaretMan& caret) override;
    void toggleEchoDots() override;
    void toggleReadDots() override;
    void setPositionMode(int mode) override { positionMode = mode; }

    // What the caret position phrase is made of, gathered from the caret and its line.
    struct PositionFacts {
        int lineKind = 4;          // ViewLine kinds: 1 top, 2 header, 3 blank, 4 music
        int page = 0;              // counted from 0, as are the three below
        int lineInPage = 0;
        int column = 0;
        bool nonOutput = false;    // the line's first sign lies on a line that is not embossed
        std::string partLabel;     // the caret part's label (shift)
        std::string temporaryLabel; // the label of the line's temporarily assigned part (control)
        int headerLine = 1;        // header line number, from 1
        int part = 0;              // from 0
        int displayMeasure = 0;
        int symbolIndex = 0;       // from 0
        int cellInPart = 0;
        int lineInPart = 1;
        int cellInLine = 0;
    };
    std::string positionPhrase(const PositionFacts& facts, int shift, int control) const;

    // The dot numbers of an entry as spoken in the phrase language.
    std::string dotNumbers(const DiWord& entry) const;
    // The phrase of a run of placed signs of a line (blanks counted at the head).
    std::string linePhrase(const ViewLine& line, int first, int end) const;

private:
    bool japanese() const { return language == 1; }
    std::string_view pick(std::string_view japaneseText, std::string_view englishText) const
    {
        return japanese() ? japaneseText : englishText;
    }
    std::string readingOf(const DiWord* entry) const;
    std::string detailedReadingOf(const DiWord* entry) const;
    void speakInTone(const std::string& text, long tone);
    void talkLineRange(const ViewLine& line, const CaretMan& caret, bool fromCaret);
};

// Gives the editing engine a CDwTalker.
class CDwTalkerFactory final : public TalkerFactory {
public:
    std::unique_ptr<Talker> createTalker() override { return std::make_unique<CDwTalker>(); }
};

namespace talker_strings {
// The spoken announcements of the two reading toggles.
void registerStrings();
} // namespace talker_strings
