#pragma once

// One reading of one dictionary word at a cell of a part-measure, with the
// translation state after it. A leaf is analysed once, when it is attached:
// it takes the state of the leaf before it, passes the spelling checks of its
// context, lets the handler of its word's kind decide and change the state,
// and reports the outcome to the translation-information window. A rejected
// leaf is a dead end; the states of sibling leaves are independent copies.
//
// The handlers and checks are members so that they read as the rules they
// apply; they live in one file per family (NoteSignHandlers.cpp,
// RestAndStructureHandlers.cpp, TextHandlers.cpp, SyntaxChecks.cpp).

#include "model/dictionary/KindSet.h"
#include "translate/tree/Leaf.h"
#include "translate/tree/TrRestLeafMode.h"
#include "translate/tree/TrState.h"
#include "translate/tree/Tree.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class DiWord;
class ScPartType;
class Score;
class SNoteAttrMode;
class Symbol;

class TrLeaf : public Tree, public Leaf {
public:
    // Values of `result`.
    enum : int { Rejected = 0, Accepted = 1, NotAnalysed = 2, Chosen = 4 };

    // One line of the path cut at line and block changes: its words in reading
    // order, and whether the line holds text (bit 0x40000000 of m_on_bits of
    // the leaf after which it ends).
    struct PathLine {
        std::vector<const DiWord*> words;
        bool holdsText = false;
    };

    TrLeaf(const DiWord* entry, int firstColumn, int part, int measure, TrLeaf* previousLeaf);
    // The copy made by cloneLeaf: texts, level, position, word, previous,
    // state and result; no symbol and no rest modes.
    TrLeaf(const TrLeaf& other);
    TrLeaf& operator=(const TrLeaf&) = delete;
    ~TrLeaf() override;

    // ---- tree operations ----
    int getPreviousKind() const override;
    bool isAtEnd(int endColumn) const override;
    void setPrevious(TrLeaf* leaf) override
    {
        previous = leaf;
        m_indents.known = false;
    }
    std::unique_ptr<TrLeaf> cloneLeaf() const override;
    // Analyses the leaf after `previousLeaf` (after `start` when there is
    // none); 1 when the reading is accepted.
    int analyse(TrLeaf* previousLeaf, const TrState& start) override;
    const DiWord* getWord() const override { return word; }
    TrLeaf* getPrevious(bool skipLineChanges) const override;
    int getResult() const override { return result; }
    void setResult(int value) override { result = static_cast<std::int8_t>(value); }
    void setWord(const DiWord* entry) override { word = entry; }
    TrLeaf* findNoteOrRest() const override;
    TrState* getState() override { return &state; }
    void setState(const TrState& value) override { state.copyFrom(value); }

    // Lets go of the state (and the rest modes) once no reading will follow
    // the leaf.
    void releaseState();

    // ---- the leaf as the information window sees it ----
    void describe() override;

    // ---- effects that only the reading chosen in the end may have ----
    // The header-settings scan of a line change in the first part found
    // global settings that concern the later parts of the measure.
    bool marksLaterPartsUntranslated() const { return m_marksLaterParts; }
    void markLaterPartsUntranslated(bool marks) { m_marksLaterParts = marks; }
    // Marks the parts 1 and up of the leaf's measure untranslated when the
    // scan asked for it. The translation of the part-measure calls it for the
    // leaves of the reading it applies.
    void applyChosenReadingEffects() const;

    // ---- shared by the handlers and checks ----
    void closeNoteGroup();
    std::vector<PathLine> splitIntoLines() const;
    bool atMeasureStart() const;
    bool hasEarlierPartChord() const;
    TrLeaf* findPreviousNote() const;
    static TrLeaf* findPreviousOfKind(TrLeaf* from, int kind);
    TrLeaf* findPreviousShortNote() const;
    // The nearest earlier leaf whose word is not of a skipped kind.
    TrLeaf* previousSkipping(const KindSet& skipped) const;
    // The kind of that leaf's word; kNoKind when there is none.
    int previousKindSkipping(const KindSet& skipped) const;

    // ---- the per-symbol checks (SyntaxChecks.cpp) ----
    int checkSyntax();
    bool isIndentedHeaderLine() const;

    // ---- the handlers (one file per family) ----
    int applyKindHandler(int& message);
    int applyAttachedSign(std::span<const int> rows, std::uint32_t continuationBit, std::uint32_t startBit,
                          std::uint32_t pendingBit, int kind, int mismatchMessage, int alreadyMessage, int& message);
    int checkChordMethodSign(int divisor, int& message);
    bool endsWithFixedSequence() const;
    int checkBarLineContext(int& message);
    int checkGroupsClosed(int& message);
    int checkBarLinePlacement(int& message);
    void switchVoice();
    int practiceNumberPattern(int& message);
    bool isIndentedHeaderItem() const;
    bool looksLikeSpecialLine() const;
    bool isMetronomeNumber() const;

    // ---- small helpers of the rules ----
    int wordKind() const;
    int wordRow() const;
    int wordColumn() const;
    bool is(int kind, int row, int column) const;
    std::uint32_t& modeFlags() { return state.modeFlags; }
    std::uint32_t& lineFlags() { return state.lineFlags; }
    std::uint32_t& onBits() { return state.diMode().m_on_bits; }
    std::uint32_t& pendingSigns() { return state.diMode().pendingSigns; }
    std::uint32_t& pendingSigns2() { return state.diMode().pendingSigns2; }
    bool inMusicLine() const;
    bool inHeaderLine() const;
    bool inQuotedRun() const;
    bool inExpression() const;
    bool inKanaMode() const;
    // The text guard: music signs quoted in a text line are accepted as they are.
    bool textGuard() const { return inQuotedRun(); }
    // The note state of the current voice (may be null outside measures).
    SNoteAttrMode* voice() { return state.currentAttrMode(); }
    bool voiceHas(std::uint32_t bitValue);
    void setVoiceBits(std::uint32_t bitValue);
    void clearVoiceBits(std::uint32_t bitValue);
    // Appends the word to the signs in force of the current voice.
    void appendWord();
    // Sets a pending bit (bit 31 addresses pendingSigns2).
    void setPending(std::uint32_t bitValue);
    // The next note needs an octave mark again.
    void closeOctave();
    // Rejects with a message number and level.
    int reject(int& message, int id, int messageLevel = 8);
    // Rejects with a message number, keeping the level.
    int refuse(int& message, int id);
    // The part type of the leaf's part and the score it belongs to.
    static Score* score();
    ScPartType* partType() const;
    int partKind() const;
    bool partHasStrings() const;
    int scoreLanguage() const;
    // The kana request becomes kana mode at a space or line change in a
    // Japanese score.
    void applyKanaRequest();

    std::int32_t partIndex = 0;
    std::int32_t measureIndex = 0; // -1 header line, -2 page-top line
    TrLeaf* previous = nullptr;    // not owned
    Symbol* symbol = nullptr;      // not owned; set when the reading is applied
    const DiWord* word = nullptr;  // not owned
    TrState state;
    std::int8_t result = NotAnalysed;
    std::int32_t column = 0;
    TrRestModes restModes;

private:
    // The blanks that open each line of the reading up to this leaf (those
    // before the line's first signature, text or number sign), kept with
    // the leaf and made from the leaf before's, so that the question whether
    // a header line is indented costs the same at every leaf.
    struct LineIndents {
        bool known = false;
        bool signatureSeen = false;      // in the current line
        bool laterLinesIndented = true;  // every finished line after the first change opened with 4 or 6 blanks
        int lineIndex = 0;               // line changes so far
        int current = 0;                 // the current line's opening blanks so far
        int firstLine = 0;               // the reading's first line (finished)
        int secondLine = -1;             // the line after the first change (finished)
    };
    const LineIndents& lineIndents() const;
    static LineIndents nextIndents(const LineIndents& before, int kind);

    void afterAcceptance();
    // Reports the leaf with a rejection message (ignored when accepted).
    void report(const std::string& message);
    void describeState(std::string& out) const;
    void describeSymbol(std::string& out) const;

    // The handlers of each family, by kind.
    int handleNoteSign(int kind, int& message);
    int handleStructure(int kind, int& message);
    int handleText(int kind, int& message);

    bool m_marksLaterParts = false;
    mutable LineIndents m_indents;
};

// The kind of a leaf's word; eDUndef for no leaf or a leaf without a word.
inline int kindOf(const TrLeaf* leaf)
{
    return leaf != nullptr ? leaf->wordKind() : eDUndef;
}

inline bool isSpace(const TrLeaf* leaf)
{
    return kindOf(leaf) == eDSpace;
}
