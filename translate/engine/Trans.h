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
    void inputSymbol(Score* score, CaretMan* caret, int kind, int row, int column);
    void inputSymbols(Score* score, CaretMan* caret, int count, const SymbolCode* codes);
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

    // ---- selection (the caret moves that build it come with the view's keys) ----
    bool hasSelection() const { return m_anchorColumn != -1; }
    int getAnchorColumn() const { return m_anchorColumn; }
    int getSelectedCount() const { return static_cast<int>(m_selectedIds.size()); }
    int getSelectedLength() const { return m_selectedLength; }
    std::span<const SymbolCode> getSelectedCodes() const { return m_selectedCodes; }
    std::span<const SymbolID> getSelectedIds() const { return m_selectedIds; }
    // Grows the selection by one symbol at its front (side 0) or end (side 1);
    // the anchor is the caret column when there was no selection.
    void addToSelection(const CaretMan& caret, const SymbolID& id, int side);
    void clearSelection();
    void resetDragState();
    void refreshSelectedCodes();
    int moveLeft(CaretMan* caret, bool extend);

    // ---- measure boundaries ----
    ScPart* findRunStart(ScPart* part);
    int mergeMeasureRun(ScPart* first, ScPart* last);
    int mergeProvisionalMeasures(ScPart* part, int index);
    ScPart* findProvisionalMeasure(ScPart* from, ScPart* to);
    void splitAtBarLines(Score* score, ScPart* part);
    void insertSymbolAt(Score* score, int measure, int part, int index, int kind, int row, int column, bool record);
    int insertCell(Score* score, int measure, int part, int index, const DotsRecord& dots, int mode, int noBreak,
        int breakCount, const DiWord*& entry, int pageBreak);
    void insertSymbolsAt(Score* score, int measure, int part, int index, int count, const DiWord* const* entries);
    void deleteRange(Score* score, Symbol* first, Symbol* last, bool record);

    // ---- translation (filled by the translate command) ----
    void translateScore(Score* score);
    void translateTopLineParts(Score* score, int& result);
    void translateHeaderParts(Score* score, int& result);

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
    // The common frame of an edit.
    void openStep(Score& score);
    void setRecorders();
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
    // 5. the selection: ids and codes in line order, one entry per symbol
    int m_anchorColumn = -1;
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
