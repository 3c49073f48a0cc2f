#pragma once

// The editing window of the braille music score: the upper pane of the score
// frame. It owns the editing engine, the page layout, the caret and the
// braille display, paints the laid-out braille pages through the drawing
// context, draws its own caret (and moves the screen reader's text cursor with
// it), converts between document and device coordinates, and runs the
// commands of the score window from one table (ScoreCommands).
//
// Coordinates: document units are tenths of a millimetre with y growing
// downward, as the layout and the caret use them; logical units add the
// scroll origin (the left margin and the left-area width, the top margin);
// device units are the viewport's pixels, the logical point scaled and moved
// by the scroll position.

#include "app/score/CSubView.h"
#include "app/voice/Pin.h"
#include "app/score/ScoreCommands.h"
#include "app/score/SixKeyInput.h"
#include "app/documents/ScoreFiles.h"
#include "app/common/ViewDialogs.h"
#include "layout/LayoutRoomServices.h"
#include "model/ModelServices.h"
#include "model/lines/CaretMan.h"
#include "platform/ports/PortBackend.h"
#include "translate/TranslateServices.h"
#include "translate/engine/Trans.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <memory>
#include <string>
#include <string_view>

class ApplicationShell;
class CDotwenDoc;
class CSubView;
class FineLayout;
class GlPrintPager;
class InkPageSink;
class InkPrinters;
struct InkPrintInfo;
class GlLayout;
class GlLine;
class QAction;
class ScoreFileDialogs;

class CDotwenView : public QAbstractScrollArea,
                    public GlView,
                    public ScoreView,
                    public EditorView,
                    public BrailleLayout {
    Q_OBJECT
public:
    static constexpr int kMaxTempoCodes = 100;

    explicit CDotwenView(CDotwenDoc& document, QWidget* parent = nullptr);
    ~CDotwenView() override;

    CDotwenDoc& document() const { return m_document; }
    Trans& trans() { return m_trans; }
    GlLayout* layout() const { return m_layout.get(); }
    CaretMan* caret() const { return m_caret.get(); }
    Pin& pin() { return m_pin; }
    void setSubView(CSubView* subView) { m_subView = subView; }

    // Paints the laid-out pages and, on the screen, the selection inverted.
    void OnDraw(gdi::DrawContext& dc);
    // A new or opened score: the engine, the undo history and the caret
    // start again, the layout is rebuilt.
    void resetForDocument();
    // Relays out, puts the caret back and repaints (the framework's update).
    void OnUpdate();

    // ---- the command route ----
    // True when the view has the command; then `enabled`, `checkable` and `checked` are its state.
    bool commandState(int id, bool& enabled, bool& checkable, bool& checked) const;
    // Runs the command when the view has it and it is enabled; false when the view has no such command.
    bool runCommand(int id);

    // ---- state the commands share ----
    int noteValue = 2;
    int keyInquiry = 0;
    int shiftDown = 0;
    int controlDown = 0;
    int staffPrintMode = 0;
    int showRulesFlag = 1;
    int staffShown = 1;
    int showAbbreviationsFlag = 1;
    std::string openedFileName;
    // Set when an open was cancelled or failed (the new-score wizard reads it).
    int openFailed = 0;

    // Converts every part (-1) or one part of the score into the document's
    // song; the MIDI windows show the new song.
    void scoreToMidi(int part);

    // ---- opening and saving ----
    // Asks for a file (MusicXML only with `importOnly`, after its import
    // options) and opens it into the document; true when a file was opened.
    bool fileOpen(int importOnly);
    // The open and import commands: fileOpen, then the opened score is
    // translated and shown. True when a file was opened.
    bool openCommand(int importOnly);
    // Opens a given path (a dropped file, a file the program is asked to open).
    bool openPath(const std::string& path);
    // Asks to save a modified document before another is opened; false stops the open.
    bool saveModified();
    // Saves under the path, or asks for a name when `chooseName` is set or the
    // save under the path does not succeed; true when saved.
    bool doSave(const std::string& path, bool chooseName);
    // Writes the document to the path by the path's kind; true when saved.
    bool saveByKind(const std::string& path);
    // The dialogs of the open command: the program's own, or a test's.
    void useFileDialogs(ScoreFileDialogs& dialogs) { m_fileDialogs = &dialogs; }

    // The view's forwarder to the engine with the current score and the caret.
    void inputSymbol(int kind, int row, int column);
    // The name the MusicXML export proposes for a document path.
    static std::string musicXmlExportName(const std::string& documentPath);
    // The codes of a tempo mark (at most kMaxTempoCodes).
    static std::vector<SymbolCode> tempoCodes(const TempoChoice& choice);
    // The wheel: delta in 120ths of a notch, scroll lines per notch.
    int wheelMoveCaret(int delta, int linesPerNotch);
    // The context menu of the line under the caret: its resource id, 0 for none.
    int contextMenuOf(const GlLine* line) const;
    // The entries of a context menu in the user-interface language.
    static std::span<const int> contextMenuEntries(int menu, bool japanese);

    // ---- coordinates ----
    gdi::Point docOrigin() const;
    bool docToLogicalPoint(gdi::Point& point, bool withOrigin) const;
    gdi::Point logicalToDevice(gdi::Point logical) const;
    gdi::Point deviceToDoc(gdi::Point device) const;
    double pixelsPerUnit() const;
    // The caret as it is drawn, in device pixels; empty while hidden.
    QRect caretRect() const;

    // GlView
    bool docToLogical(gdi::Point& point, bool withOrigin) const override;
    gdi::Rect clientDocRect() const override;
    bool showRules() const override { return showRulesFlag != 0; }
    bool showStaff() const override { return staffShown != 0; }
    bool showAbbreviations() const override { return showAbbreviationsFlag != 0; }
    bool isStaffPrintMode() const override { return staffPrintMode != 0; }
    int caretLine() const override;
    int caretColumn() const override;

    // ScoreView
    const ViewLayout* getPageLayout() const override;
    bool isStaffLayoutMode() const override { return staffPrintMode != 0; }
    int getCellPitch() const override;
    int getLineHeight() const override;
    int getLyricRow2() const override;
    bool getMarkX(const Symbol& symbol, int& x) const override;
    int logicalToDeviceHeight(int height) const override;
    void createSystemCaret(int width, int height) override;
    void destroySystemCaret() override;
    void setSystemCaretPosition(ViewPoint devicePoint) override;
    bool docToDevicePoint(ViewPoint& point) const override;
    bool caretToDevicePoint(ViewPoint& point) const override;
    void deviceToDocRect(ViewRect& rect) const override;
    void deviceToDocPoint(ViewPoint& point) const override;
    ViewRect getClientRect() const override;
    void scrollToPosition(ViewPoint logical) override;
    void followCaret() override;

    // EditorView
    CaretMan* getCaret() override { return m_caret.get(); }
    void refresh() override;
    void clearSelection() override;
    void setModified(bool modified) override;
    int getSwitch(DocumentSwitch which) const override;
    void setSwitch(DocumentSwitch which, int value) override;
    int readingOption(int index) const override;
    void toggleToolBarSize() override;

    // BrailleLayout
    int relayout() override;
    bool isOutputLine(const ViewLine& line) const override;
    const ViewSymbol* symbolAtCaret(const CaretMan& caret) const override;
    const ViewSymbol* symbolBeforeCaret(const CaretMan& caret) const override;
    int caretSymbolIndex(const CaretMan& caret) const override;
    const ViewLine* nextLine(const ViewLine& line) const override;
    const ViewLine* nextLineOfKind(const ViewLine& line) const override;
    const ViewLine* prevLineOfKind(const ViewLine& line) const override;
    const ViewSymbol* findNoteBeforeCaret(const CaretMan& caret) const override;
    int lastLineBeforeMusic() const override;
    std::vector<const ViewLine*> pageLines(int page) const override;
    void showSelection(const ViewRect& rect) override;
    void showGlobalCheckResult(const std::vector<std::string>& texts) override;
    void createFonts() override;
    void stepZoom(int direction) override;
    void setZoomPercent(int percent) override;

    // The braille of the laid-out lines as Unicode braille, one line per
    // layout line, and where the caret stands in it (the screen reader's text).
    QString accessibleText() const;
    int accessibleCaretOffset() const;

    // ---- command handlers (run through the command table) ----
    // symbol entry
    void onNoteValue(const ScoreCommand& command);
    void onNoteName(const ScoreCommand& command);
    void onDirect(const ScoreCommand& command);
    void onPalette(const ScoreCommand& command);
    void onSelfEntry(const ScoreCommand& command);
    void onColumnChoice(const ScoreCommand& command);
    void onBarLine(const ScoreCommand& command);
    void onEndLinePalette(const ScoreCommand& command);
    void onKeySignature(const ScoreCommand& command);
    void onTimeSignature(const ScoreCommand& command);
    void onTempo(const ScoreCommand& command);
    void onLyrics(const ScoreCommand& command);
    void onChordName(const ScoreCommand& command);
    void onChangeAllPitch(const ScoreCommand& command);
    void onFirstTempo(const ScoreCommand& command);
    void onFirstTone(const ScoreCommand& command);
    void onTextInput(const ScoreCommand& command);
    // editing and translation
    void onUndo(const ScoreCommand& command);
    void onRedo(const ScoreCommand& command);
    void onCut(const ScoreCommand& command);
    void onCopy(const ScoreCommand& command);
    void onPaste(const ScoreCommand& command);
    void onEasyCopy(const ScoreCommand& command);
    void onEasyPaste(const ScoreCommand& command);
    void onMarking(const ScoreCommand& command);
    void onPickup(const ScoreCommand& command);
    void onJump(const ScoreCommand& command);
    void onChangeClef(const ScoreCommand& command);
    void onGeneralSettings(const ScoreCommand& command);
    void onLanguage(const ScoreCommand& command);
    void onChordType(const ScoreCommand& command);
    void onPartFormation(const ScoreCommand& command);
    void onPartNames(const ScoreCommand& command);
    void onAutoLayout(const ScoreCommand& command);
    void onLineParts(const ScoreCommand& command);
    void onReflectLineParts(const ScoreCommand& command);
    void onPageBreak(const ScoreCommand& command);
    void onTranslate(const ScoreCommand& command);
    void onTransLevel(const ScoreCommand& command);
    void onTranslationInfo(const ScoreCommand& command);
    void onGlobalCheck(const ScoreCommand& command);
    void onDivideToBraille(const ScoreCommand& command);
    void onAutoTranslate(const ScoreCommand& command);
    void onUntranslate(const ScoreCommand& command);
    // files, display and settings
    void onFileNew(const ScoreCommand& command);
    void onFileOpen(const ScoreCommand& command);
    void onImport(const ScoreCommand& command);
    void onFileSave(const ScoreCommand& command);
    void onFileSaveAs(const ScoreCommand& command);
    void onBackupSetup(const ScoreCommand& command);
    void onSettingsDialog(const ScoreCommand& command);
    void onPrintLayout(const ScoreCommand& command);
    void onPrintPreview(const ScoreCommand& command);
    void onPrint(const ScoreCommand& command);
    void onMusicXmlExport(const ScoreCommand& command);
    void onStaffNotation(const ScoreCommand& command);
    void onAbbreviations(const ScoreCommand& command);
    void onRules(const ScoreCommand& command);
    void onPinSettings(const ScoreCommand& command);
    void onToolBarSize(const ScoreCommand& command);
    void onColor(const ScoreCommand& command);
    void onResetColors(const ScoreCommand& command);
    void onZoom(const ScoreCommand& command);
    void onZoomStep(const ScoreCommand& command);
    void onSixDots(const ScoreCommand& command);
    void onSoundAlarm(const ScoreCommand& command);
    void onBraillePrint(const ScoreCommand& command);
    // commands whose work is not part of the program yet
    void onPlayAll(const ScoreCommand& command);
    void onPlayFromCaret(const ScoreCommand& command);
    void onStopPlay(const ScoreCommand& command);
    void onPartTone(const ScoreCommand& command);
    void onPartQuick(const ScoreCommand& command);

    // ---- ink printing (CDotwenViewPrint.cpp) ----
    // The staff print layout from print preparation until the next one.
    std::unique_ptr<FineLayout> fineLayout;
    bool OnPreparePrinting(InkPrintInfo& info);
    // Positions the pager on the page to print; answers the document point at
    // the page's top-left corner.
    gdi::Point OnPrepareDC(InkPrintInfo& info);
    void OnPrint(gdi::DrawContext& dc, InkPrintInfo& info);
    void OnEndPrinting(InkPrintInfo& info);
    void endPrinting();
    void endStaffPrint();
    bool editPrintLayout();
    void printPreviewWithLayout();
    // Prints through a test's printers instead of the system's.
    void useInkPrinters(InkPrinters& printers) { m_inkPrinters = &printers; }
    // The printer setup chose a printer: a staff print pager there is pages
    // for its page from now on.
    void printerChosen();

    // Says that the part of the program a command needs was not started (spoken and shown).
    static void tellServiceNotStarted();
    // Shows one of the windows that stay beside this view (the octave, chord
    // and slur palettes, the dictionary browser), or focuses it when it is
    // shown; false when there is none.
    bool openModelessPalette(int command);

    // The ports the braille print command opens: the system's, or a test's.
    void useEmbosserPorts(platform::PortBackend& ports) { m_embosserPorts = &ports; }

    // ---- the keyboard and the mouse ----
    // Stores the six-key input method and the user's own keys (method 8) in the
    // settings; false, and nothing stored, for a method outside 0-8 or method 8
    // with fewer than six keys.
    bool setInputDotsMode(int method, const std::string& freeKeys);
    // The speech on/off command asks first: under key inquiry F9 is explained
    // (true) instead of run.
    bool inquireSpeechToggle(int key);
    int dragging = 0;
    ViewPoint dragAnchor{};

signals:
    // The caret moved: sent once the action that moved it has settled, so
    // that its page, part and measure are those of the new place.
    void caretMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool enabledByRule(const ScoreCommand& command) const;
    bool checkedByRule(const ScoreCommand& command) const;
    void createShortcuts();
    void updateScrollSizes();
    // Tells the status bar and the screen reader of the caret and text once
    // the current action has settled: the caret reports its place before it
    // has taken its page, part and measure, and an edit moves it several
    // times on its way; one text change or one caret move for a typed cell.
    void announceCaret();
    void sendCaretUpdate();
    // Speaks the key-inquiry text and clears the mode; true when the mode was on.
    bool inquire(std::string_view japanese, std::string_view english);
    // Speaks in the normal tone (or, with the mode as the tone, in the different one).
    void speak(std::string_view japanese, std::string_view english, int differentTone = 0);
    void setCommandFlag();
    Score* score() const;
    const GlLine* caretGlLine() const;
    int caretPartKind() const;
    ScoreEditing editing();
    bool handleDialog(DialogOutcome outcome);
    void runGlobalCheck();
    void applyViewColor(int index, gdi::Color color);
    // The layout's colours from the settings record.
    void syncViewColors();
    void waitForSpeech();
    void setMainTitle(const std::string& text);
    // False, after telling the user to close it, while the easy copy or paste window is shown.
    bool easyDialogsClosed();
    // Reads the file into the document and lays the opened score out; false when it was not opened.
    bool readIntoDocument(const std::string& path, FileKind kind);
    // The opened score translated and shown, its file name in the main window's title.
    void showOpened(const std::string& path);
    // The writers of the export kinds over this view's page layout.
    score_files::SaveServices saveServices();
    // Writes the score as MusicXML through the converter at full size; false with a reason.
    bool writeMusicXml(const std::string& path, std::string& reason);
    ApplicationShell* app() const;
    InkPrinters& inkPrinters() const;
    int filePrint(bool direct);
    int printPages(InkPageSink& sink, InkPrintInfo& info, int first, int last);
    void abandonStaffPrint();
    GlPrintPager* printPager() const;
    // The keyboard: the key machine works on the view's flags for one key.
    void loadKeyState();
    void storeKeyState();
    bool commandFlagSet() const;
    void setCommandFlagTo(bool value);
    void runKeyDownTable(int key, bool autoRepeat);
    void runKeyUpTable(int key);
    void enterCell(const SixKeyEvent& cell);
    void ringMarginBell();
    void switchInputMethod();
    void openContextMenuAtCaret();
    // Focus lost: a drag ends, the modifiers are let go, the phrase is cut off.
    void keysLostFocus();

    CDotwenDoc& m_document;
    Trans m_trans;
    std::unique_ptr<CaretMan> m_caret;
    std::unique_ptr<GlLayout> m_layout;
    Pin m_pin;
    QPointer<CSubView> m_subView;
    gdi::Rect m_selectionRect{};
    bool m_caretShown = false;
    QSize m_caretSize{2, 24};
    QPoint m_caretPosition;
    QString m_lastAccessibleText;
    int m_lastAccessibleOffset = -1;
    bool m_caretUpdatePending = false;
    platform::PortBackend* m_embosserPorts;
    InkPrinters* m_inkPrinters = nullptr;
    int m_savedStaffShown = 1;
    std::unique_ptr<ScoreFileDialogs> m_ownFileDialogs;
    ScoreFileDialogs* m_fileDialogs;
    seams::ServiceSlot<BrailleLayout>::Scoped m_layoutGuard;
    seams::ServiceSlot<EditorView>::Scoped m_viewGuard;
    SixKeyInput m_keys;
    // The method and keys last given to m_keys (the settings may change them elsewhere).
    int m_keysMethod = -1;
    std::string m_keysFreeKeys;
};
