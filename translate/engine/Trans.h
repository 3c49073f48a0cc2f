#pragma once

// The editing engine behind the braille music score window. The score view
// owns exactly one; every edit of the braille goes through it: typed cells,
// signs from palettes and dialogs, deletion, the clipboard, measure
// boundaries, undo and redo and the score-wide commands. Each edit is one
// undo step and follows one frame (refuse, open the step, record, change,
// lay out again, place the caret, speak).
//
// The engine reaches the view, its page layout and caret, the speech wrapper
// and the converters through the slots of TranslateServices.

#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/SymbolCode.h"
#include "model/lines/ScTempLine.h"
#include "model/score/ScPartType.h"
#include "model/symbols/SymbolID.h"
#include "model/undo/Undo.h"
#include "platform/clipboard/ClipboardBackend.h"
#include "translate/check/TestGlobal.h"
#include "translate/engine/ClipboardBlock.h"
#include "translate/engine/TrPart.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class BrailleLayout;
class CaretMan;
struct EditStartValues;
struct FileNewValues;
class DiWord;
class ScPart;
class Score;
class ScoreDocument;
class Symbol;
class Talker;
class TextTabExportDialog;
class ViewLine;
class ViewSymbol;
struct ViewRect;

// What the dialog that sets up a part assignment of lines gives the engine:
// the parts in order, whether blank lines separate blocks, and one template
// line per laid-out line.
struct LinePartAssignment {
    int blankLineFlag = 0;
    std::vector<ScPartType> partTypes;
    std::vector<ScTempLine> lines;
};

// What the dialog that applies a part assignment of lines gives the engine.
struct LinePartChange {
    bool autoAssign = false;
    int language = 1;     // 0 English, 1 Japanese
    int chordMethod = 0;  // 0 interval, 1 note, 2 note II
};

// What the typed-text dialog gives the engine.
struct TypedTextResult {
    Score* score = nullptr;
    CaretMan* caret = nullptr;
    int mode = 1;
    std::string text;
    std::vector<SymbolCode> codes;
};

class Trans {
public:
    Trans();
    virtual ~Trans();
    Trans(const Trans&) = delete;
    Trans& operator=(const Trans&) = delete;

    // ---- life cycle ----
    void resetAll();
    void setScore(Score* score) { m_score = score; }
    Score* getScore() const { return m_score; }
    // The view sets it when it attaches a document; the translate command
    // speaks its result only then.
    void setEngine(Trans* engine) { m_engine = engine; }
    Undo& getUndo() { return m_undo; }
    const Undo& getUndo() const { return m_undo; }
    TrPart& getTrPart() { return m_trPart; }
    TestGlobal& getTestGlobal() { return m_testGlobal; }
    int getTranslationError() const { return m_transError; }
    // The document was saved (or a new or opened score starts with an empty
    // history): from now on it counts as modified exactly when undo or redo
    // takes it away from this state.
    void markSavePoint();

    // ---- input ----
    int inputBrailleCell(Score* score, CaretMan* caret, const DotsRecord& dots, int mode, int noBreak,
        int breakCount);
    // Both answer whether the signs went in (false when the caret refused them).
    bool inputSymbol(Score* score, CaretMan* caret, int kind, int row, int column);
    bool inputSymbols(Score* score, CaretMan* caret, int count, const SymbolCode* codes);
    void talk(std::string_view text, int differentTone);
    bool isSpeechOn() const { return m_talker != nullptr; }

    // ---- deletion and the clipboard ----
    void registerClipboardFormats();
    void backSpace();
    void deleteSymbol();
    // The names of the deleted symbols; nullopt when nothing was deleted.
    std::optional<std::string> deleteAtCaret(Score* score, CaretMan* caret);
    void deleteSelection(Score* score, bool keepLayout);
    void deleteSelectionForInput(Score* score, CaretMan* caret);
    void cut();
    platform::ClipboardData copyToClipboard(bool cut);
    std::optional<platform::ClipboardData> copyRange(int firstPart, int lastPart, int firstMeasure,
        int lastMeasure);
    std::optional<platform::ClipboardData> easyCopy(int firstMeasure, int lastMeasure);
    int paste(const platform::ClipboardContents& data);
    bool easyPaste(int repeatCount, int measure, int part);
    int pasteRange(int repeatCount, const ClipboardBlock& block);
    bool isClipboardAvailable(const platform::ClipboardContents& data) const;
    bool getClipboardFormat(const platform::ClipboardContents& data, std::string& format) const;
    int getClipboardKind() const;
    int getClipboardCount() const { return m_clipboardCount; }

    // ---- selection ----
    bool hasSelection() const { return m_anchorColumn != -1; }
    int getAnchorColumn() const { return m_anchorColumn; }
    int getSelectedCount() const { return static_cast<int>(m_selectedIds.size()); }
    int getSelectedLength() const { return m_selectedLength; }
    std::span<const SymbolCode> getSelectedCodes() const { return m_selectedCodes; }
    std::span<const SymbolID> getSelectedIds() const { return m_selectedIds; }
    // Grows the selection by one symbol at its front (side 0) or end (side 1);
    // the anchor is the caret column when there was no selection.
    void addToSelection(const CaretMan& caret, const SymbolID& id, int side);
    // Shrinks it by its first (side 0) or last (side 1) symbol, which must be `id`.
    void removeFromSelection(const CaretMan& caret, const SymbolID& id, int side);
    void clearSelection();
    void resetDragState();
    void refreshSelectedCodes();

    // ---- caret moves (the view's arrow, Home and End keys and the wheel) ----
    // Each answers 1 when the caret moved.
    int moveLeft(CaretMan* caret, bool extend);
    int moveRight(CaretMan* caret, bool extend);
    int moveUp(CaretMan* caret, bool samePart, bool speakPosition);
    int moveDown(CaretMan* caret, bool samePart, bool speakPosition);
    void moveToLineHead(bool select, bool file);
    void moveToLineEnd(bool select, bool file);
    void moveToPreviousMeasure(CaretMan* caret, bool barLine);
    void moveToNextMeasure(CaretMan* caret, bool barLine);
    void moveToPreviousPart(CaretMan* caret, bool barLine);
    void moveToNextPart(CaretMan* caret, bool barLine);
    void findNextSymbol(int kind);
    // The next symbol of the dictionary kind after the position (in the rest
    // of the part-measure, the later parts of the measure, then all parts of
    // each later measure); null when there is none.
    Symbol* findNextOfKind(int kind, int measure, int part, int index) const;
    void jump();

    // ---- mouse selection ----
    void beginDrag(int column, int line);
    void dragTo(int x);
    void endDrag();
    bool isDragging() const { return m_dragged != 0; }
    // Double click: the symbol under the caret becomes the selection; answers
    // its highlight rectangle, or an empty one.
    ViewRect selectSymbolAtCaret();

    // ---- speech commands ----
    void changeSpeechLineMode();
    void toggleKeyEchoReading();
    void toggleDetailReading();
    void setPositionReadingMode(int mode);
    void cancelSpeech();
    void speakSymbolDetail();
    void speakLineByMode();
    void speakCaretToLineEnd();
    void speakLineHeadToCaret();
    void speakCaretLine();
    void resetKeyEcho();
    void setKeyEchoOff();
    void speakBlank();

    // ---- line breaks, page breaks and line attributes ----
    void insertLineBreak(bool block, bool page);
    void insertLineChange();
    void insertHeaderLineChange();
    void insertBlockChange();
    void togglePageBreak();
    // True when the page break was set or cleared (or already was as asked).
    bool setPageBreak(int on);
    void toggleNonOutputBraille();
    void toggleNonOutputLine();
    void toggleNoTranslateBraille();
    void toggleNoTranslateLine();
    void toggleNoTranslateBelow();
    // 6 when the range was made non-output (not translated), 7 when output (translated).
    // The symbols from `first` to `last` in score order, both included.
    std::vector<Symbol*> symbolsFromTo(Symbol* first, Symbol* last) const;
    int toggleNonOutputRange(Symbol* first, Symbol* last);
    int toggleNoTranslateRange(Symbol* first, Symbol* last);

    // ---- part assignment of lines ----
    void setLinePartAssignment(const LinePartAssignment& dialog);
    void clearLinePartAssignment();
    void applyLinePartChange(const LinePartChange& dialog);
    bool autoAssignLineParts();
    bool checkLinePartAssignment();
    int rebuildPartsFromLines(Score* score);
    int repairMeasureEnds(Score* score);
    void numberLyricParts(Score* score);

    // ---- measure boundaries ----
    ScPart* findRunStart(ScPart* part);
    int mergeMeasureRun(ScPart* first, ScPart* last);
    int mergeProvisionalMeasures(ScPart* part, int index);
    ScPart* findProvisionalMeasure(ScPart* from, ScPart* to);
    void splitAtBarLines(Score* score, ScPart* part);
    // The inserted symbol, or null.
    Symbol* insertSymbolAt(Score* score, int measure, int part, int index, int kind, int row, int column, bool record);
    int insertCell(Score* score, int measure, int part, int index, const DotsRecord& dots, int mode, int noBreak,
        int breakCount, const DiWord*& entry, int pageBreak);
    void insertSymbolsAt(Score* score, int measure, int part, int index, int count, const DiWord* const* entries);
    void deleteRange(Score* score, Symbol* first, Symbol* last, bool record);

    // ---- the Translate command ----
    void translateAll(int withUndo);
    void translateScore(Score* score);
    void translateTopLineParts(Score* score, int& result);
    void translateHeaderParts(Score* score, int& result);
    void initFirstMeasureStates(Score* score);
    void translateChangedParts(Score* score, int& result);
    // 1 translated (or nothing to do), 0 not translated; result 7 stops the run.
    int translatePart(Score* score, ScPart* part, int& result, int mode);
    int prepareStartState(Score* score, ScPart* part);
    void insertRepeatPlaceholders(ScPart* part, int count, std::uint32_t flag);

    // ---- undo, redo and score-wide commands ----
    void undo();
    void redo();
    void setAllProvisional();
    void divideToBraille();
    void changeChordMethod(int method, int applyToBraille);
    void changeClef(int part, int clef);
    void applyGeneralSettings(const EditStartValues& start, const FileNewValues& parts);
    void changeLanguage(int language);
    void changeScoreStructure(const FileNewValues& parts);
    void applyPartQuickSettings(int part, int volume, int program);
    void applyBPrinterLayout(Score* score, int model, int paper, int cellsPerLine, int linesPerPage);
    void autoLayout();
    void appendKeyTimeToHeader(Score* score, int key, int time);
    void inputTypedText(const TypedTextResult& result);
    void showTranslationInfo();
    void changeAllPitch(ScoreDocument* document, int amount);
    void exportTextTab(const TextTabExportDialog& dialog);
    void setZoom(int percent);
    void zoomStep(int direction);
    void toggleToolBarSize();
    bool hasUntranslatedParts() const;

private:
    // The caret to the next (forward) or previous part, or line of the same kind outside the measures.
    void moveToNeighbourPart(CaretMan* caret, bool barLine, bool forward);
    // One line up (direction -1) or down (1); see moveUp and moveDown.
    int moveVertically(CaretMan* caret, bool samePart, bool speakPosition, int direction);
    void relayoutAfterZoom();
    // The common frame of an edit. The step keeps the lines of the template
    // of a part assignment of lines only while an assignment is in progress
    // (the relayout after undo makes them again), or always when the edit
    // changes the template itself.
    void openStep(Score& score);
    void openTemplateStep(Score& score);
    void beginStep();
    void setRecorders();
    // Records every part-measure, the current layout and, when asked, the header lines.
    void recordWholeScore(Score& score, bool withHeader);
    void relayoutAfterEdit(Score& score, int layoutMeasure);
    void relayoutView();
    void dropUnchangedStep();
    int historyLevel() const;
    void setModifiedFromSavePoint();
    CaretMan* viewCaret() const;
    const ViewLine* caretLine(const CaretMan& caret) const;
    bool isCaretOnOutputLine(const CaretMan& caret) const;
    void clearViewSelection();
    void setSelection(int anchorColumn, std::vector<SymbolID> ids, int length);
    // Selects the one placed symbol under the caret; false when there is none.
    bool selectPlacedSymbolAtCaret(const CaretMan& caret, const BrailleLayout& layout);
    void showSelectionHighlight(const CaretMan& caret);
    bool extendSelection(CaretMan& caret, const ViewSymbol& placed, bool leftwards);
    void speakSymbolAtCaret(const CaretMan& caret, std::string_view prefix);
    void speakSymbolBeforeCaret(const CaretMan& caret);
    void speakPartAtCaret(const CaretMan& caret);
    void talkPair(std::string_view japanese, std::string_view english);
    void showCaretLineOnDisplay(const CaretMan& caret);
    const ViewLine* findViewLine(int number) const;

    // Parts of the line operations.
    std::vector<Symbol*> selectedSymbols() const;
    std::vector<Symbol*> lineSymbols(const ViewLine& line) const;
    void recordSymbolsOf(const std::vector<Symbol*>& symbols);
    int toggleNonOutputOf(const std::vector<Symbol*>& symbols);
    int toggleNoTranslateOf(const std::vector<Symbol*>& symbols);
    int blockChangeRefusal(const CaretMan& caret, bool& insideMeasure);
    // The block change inserted in the caret's part.
    Symbol* insertBlockChangeInMeasure(Score& score, const CaretMan& caret, bool insideMeasure);
    void finishLineEdit(Score& score, int layoutMeasure);

    // Parts of the part assignment.
    void storeTemplateFlags(Score& score);
    bool warnAndStop(std::string_view warning, const ScTempLine& line);
    std::string formatLinePosition(const ViewLine& line) const;
    static bool lineStartsWith(const ViewLine& line, const std::string& braille);
    static std::string lineHeadBraille(const ViewLine& line);
    static bool isRehearsalLine(const ViewLine& line);
    int matchBrailleAt(const ScPart& part, int end, const std::string& braille) const;
    bool matchesPartChord(const ScPart& part, int end) const;
    bool isRehearsalMark(const ScPart& part, int end) const;
    void repairLineEnds(Score& score, int part);
    void repairBlanks(Score& score, int part);
    void removeTrailingMeasures(Score& score, int part);
    void closeLastMeasures(Score& score);

    // Parts of the larger operations.
    bool isProvisional(const ScPart& part) const;
    ScPart* firstProvisionalAfter(ScPart& part);
    ScPart* mergeRunsFrom(ScPart& part, int& index);
    void translateLinesOf(Score& score, int measure);
    std::string selectedNames() const;
    void deleteBlockChanges(Score& score, const Symbol& blockChange);
    std::optional<ClipboardBlock> readClipboardBlock(const platform::ClipboardContents& data,
        std::string* format) const;

    // 1. translation state
    Undo* m_undoRecorder = nullptr;
    Trans* m_engine = nullptr;
    TrPart m_trPart;
    Score* m_score = nullptr;
    int m_transError = 0;
    // 2. the global check
    TestGlobal m_testGlobal;
    // 3. the speech wrapper; null when speech is off
    std::unique_ptr<Talker> m_talker;
    // 4. drag state of a mouse selection
    int m_dragged = 0;
    int m_dragCell = -1;
    int m_dragColumn = -1;
    int m_dragPrevColumn = -1;
    const ViewLine* m_dragLine = nullptr;
    int m_dragLineLength = -1;
    int m_dragDirection = 0;
    int m_dragAnchor = -1;
    // 5. the selection: ids and codes in line order, one entry per symbol
    int m_anchorColumn = -1;
    int m_selectionLine = -1;
    std::vector<SymbolCode> m_selectedCodes;
    std::vector<SymbolID> m_selectedIds;
    int m_selectedLength = 0;
    int m_clipboardCount = 0;
    // 6. the undo history
    Undo m_undo;
    // 7. the clipboard formats
    std::string m_tenjiFormat;
    std::string m_tenjiAllPartsFormat;

    // Undo steps applied when the document was last saved; -1 when that
    // state can no longer be reached.
    int m_savedLevel = 0;
    // The "TransHeaderAuto" setting, read when the engine is made.
    int m_transHeaderAuto = 1;
};
