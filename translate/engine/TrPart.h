#pragma once

// The translator of one part-measure (one part of a measure, a header line or
// a page top line): it reads the braille of the part-measure's translatable
// symbols, builds every segmentation of the cells into dictionary words as an
// interpretation tree, accepts the part-measure only when exactly one complete
// reading survives, and then gives that reading's notes their pitches, voices
// and durations, pairs what continues across bar lines and writes the new
// symbols into the part-measure. A failed translation leaves the part-measure
// exactly as it was.
//
// The editing engine holds one and reuses it for every part-measure; it hands
// it the undo recorder of the edit in progress. Questions to the user go
// through the message boxes and the translate room's dialogs, and only while
// the Translate command runs (interactive).

#include "model/score/ScPart.h"
#include "translate/engine/TrNoteTable.h"
#include "translate/tree/Leaf.h"
#include "translate/tree/TrBranch.h"
#include "translate/tree/TrState.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DiWord;
class Score;
class Symbol;
class TrLeaf;
class Undo;

// The result of the fixed-word pass for one cell.
struct TrCellMark {
    enum : std::int32_t { Free = 0, WordStart = 1, WordRest = 2, BeforeWord = 3, LetterText = 4 };
    std::int32_t mark = Free;
    const DiWord* word = nullptr;  // set on the first cell of a pre-recognised word
};

class TrPart {
public:
    // Values of mode.
    static constexpr int kNormalMode = 0;
    static constexpr int kKeepMode = 1;
    // The most cells one part-measure or line may hold to be translated, and
    // the most readings (leaves) one translation may weigh: far beyond any
    // music, and within a second and some tens of megabytes.
    static constexpr std::size_t kMaxCells = 16384;
    static constexpr std::size_t kMaxLeaves = 200000;

    TrPart() = default;
    virtual ~TrPart();
    TrPart(const TrPart&) = delete;
    TrPart& operator=(const TrPart&) = delete;

    void setUndo(Undo* undo) { m_undo = undo; }
    Undo* getUndo() const { return m_undo; }

    // Sets the translator up for one part-measure: the start state, the
    // braille of its translatable symbols and their cell tags; every symbol
    // is moved aside. Must be followed by translate().
    void prepare(Score* score, ScPart* part, int mode);
    // True when the part-measure now holds the new symbols; false when it
    // holds its old symbols again, exactly as before.
    bool translate();

    // Read and set by the engine.
    void setInteractive(int value) { interactive = value; }
    int getInteractive() const { return interactive; }
    int getGoAhead() const { return goAhead; }
    void setGoAhead(int value) { goAhead = value; }
    const TrState& getState() const { return state; }
    const std::string& getBraille() const { return braille; }
    int getFurthestCell() const { return furthestCell; }
    const std::vector<TrLeaf*>& getLeaves() const { return m_leaves; }

    // ---- shared with the note-value and continuation passes ----
    // Value class of a note or rest code: 0 whole/16th ... 3 eighth/128th;
    // -2 note repeat; -1 none.
    static int valueClass(SymbolCode code);
    // The steps of one note of the class, large or small, with dots; a large
    // whole rest fills the measure of length `measureLength`.
    static double candidateTicks(SymbolCode code, bool small, int dots, int measureLength);
    // 1920 >> type, with the dots that follow leaf `leafIndex`.
    double noteValueTicks(int type, int leafIndex) const;
    void computePlayLength(Symbol& symbol) const;

private:
    // ---- the steps of translate ----
    bool checkSpaceAfterEndLine();
    void markFixedWords();
    void findFixedWords(const std::vector<SymbolCode>& codes, bool excludeLetterText);
    bool markWordInRun(std::vector<TrCellMark>& marks, const DiWord& word, int& runStart, int runEnd);
    bool continueVoiceModes();
    // False when the readings grew past kMaxLeaves (the tree is left unfinished).
    bool buildTree();
    // Refuses the part-measure with the text, as a translation that failed.
    void refuseOversized(const std::string& text);
    std::unique_ptr<TrBranch> candidatesAt(int cell);
    void attachCandidates(std::unique_ptr<TrBranch> chain, int cell);
    // Appends the branches of the chain whose leaf was accepted.
    static void keepAcceptedEnds(TrBranch* first, std::vector<TrBranch*>& ends);
    bool interpret();
    int countInterpretations(TrLeaf*& chosenEnd);
    void buildSymbols(TrLeaf* chosenEnd);
    int chooseBeatGroupKind(const TrLeaf& leaf, const std::vector<TrLeaf*>& path, std::size_t index);
    void joinLyricBeatGroups();
    // The symbol or its attached signs hold lyric text.
    static bool kindSetsHaveLyric(const Symbol& symbol);
    void carryCellOutputMask();
    void restoreUntranslatedSymbols();
    void carryOverPlayData();
    void rollBack();
    void reportError(const std::string& text);
    std::string collectFailureReasons() const;
    void reportResultItem(const std::string& text);
    std::string locationLine() const;

    // ---- finishing a measure: pitches, clefs, carriers, voices ----
    bool finishMeasure(int measureIndex);
    void assignPitches();
    void resolvePitch(TrLeaf& leaf, std::size_t index, Symbol*& previousNote, int& lastStep, int& lastOctave);
    void repeatChord(Symbol& note);
    void propagateClef();
    void attachSignsToNotes();
    int numberVoices();

    // ---- note values ----
    int buildNoteTables();
    void buildCandidates();
    // The four values of a tuplet of n notes of a class: two large, two
    // small, the larger first in each pair.
    static std::array<double, 4> tupletValues(int valueClass, int n);
    bool tryTuplet(std::size_t tableIndex);
    bool tupletEqualClasses(std::size_t first, int n);
    bool tupletGrouped(std::size_t first, int n);
    bool tupletMixed(std::size_t first, int n);
    bool tryGroupedRun(std::size_t tableIndex);
    void addPlainCandidates(TrNoteTable& table);
    void addTimeSignatureCandidates(std::size_t tableIndex);
    void addChordCandidates(std::size_t tableIndex);
    void halveTremoloValues();
    bool resolveNoteValues();
    void buildTimeCombis(TrVoiceSegment& segment);
    bool resolveVoiceBlock(std::vector<TrVoiceSegment*>& block);
    int askBeatCombination(int kind, int count);
    bool applyCombination(TrVoiceSegment& segment, double total);
    void placeNotesInTime();
    double findGraceValue(std::size_t leafIndex, double& total);
    bool chordPartDurations();
    // Helpers of the note-value passes.
    bool sameVoice(const TrNoteTable& a, const TrNoteTable& b) const;
    bool lineChangeBetween(int firstLeaf, int lastLeaf) const;
    bool valueSizeSignBetween(int firstLeaf, int lastLeaf) const;
    int measureLength() const;
    int timeNumerator() const;
    int timeDenominator() const;
    void setSymbolColumn(Symbol& symbol, int column);
    bool finishFailed(const std::string& text, int messageId, bool tieFailure, bool hadTables);

    // ---- continuation across measures ----
    bool checkTies(std::string& text);
    // The code of an open doubled tie of the note's voice, begun in this
    // measure or the one before, that the note carries on.
    std::optional<SymbolCode> openDoubledTie(const Symbol& note) const;
    static bool hasWrittenTie(const TrLeaf& leaf);
    // The tie sign written on the note (a default tie when none is attached).
    static const DiWord* writtenTie(const Symbol& note);
    // The tie written on an interval note of the chord whose written note is
    // the leaf at mainIndex; none when its intervals carry no tie.
    const DiWord* writtenChordTie(std::size_t mainIndex) const;
    bool checkOctaveShift();
    bool checkGlissandi(std::string& text);
    bool checkSlurs(int type, int& messageId);
    bool checkPhraseSlurs(int& messageId);
    bool checkCrescendi(int& messageId);
    // Display measure number of a part-measure index.
    int displayMeasure(int measure) const;
    Symbol* findScoreSymbol(const SymbolID& id) const;
    bool isInEarlierMeasure(const SymbolID& id) const;

    // ---- the switches and questions ----
    int documentSwitch(int which) const;
    void setDocumentSwitch(int which, int value);
    int askYesNo(const std::string& text);
    int askYesNoWithCheck(const std::string& text, int switchWhich);

    Undo* m_undo = nullptr;
    // The part-measure's id (with its serial counter) before translation.
    SymbolID m_savedId;

    // The translator's fields.
    int mode = kNormalMode;
    Score* score = nullptr;
    ScPart* part = nullptr;
    std::string braille;
    std::vector<std::int16_t> cellTags;
    TrState state;
    std::unique_ptr<TrBranch> root;
    // The path ends of accepted readings that may still go on (ending at
    // the cell before the one being read or later), in the tree's order.
    std::vector<TrBranch*> m_liveEnds;
    // The leaves the tree has been given.
    std::size_t m_leafCount = 0;
    std::vector<TrCellMark> cellMarks;
    // For each cell, the cell where its run of free cells ends (buildTree).
    std::vector<int> m_runEnds;
    double graceValue = 0.0;
    int furthestCell = 0;
    int interactive = 0;
    int goAhead = 0;
    int tupletGroup = 0;
    std::vector<TrLeaf*> m_leaves;
    ScPart::SymbolVector oldSymbols;
    std::vector<int> noteTableFlags;

    // Work data of one finishing of a measure.
    std::vector<TrNoteTable> m_noteTables;
    std::vector<std::unique_ptr<TrVoiceSegment>> m_segments;
    bool m_warned = false;
    // Top-level items of the information window, alive as long as the tree.
    std::vector<std::unique_ptr<Leaf>> m_resultItems;
};
