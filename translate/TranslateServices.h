#pragma once

// Everything the editing engine, the translation and the global check need of
// the rooms above them: the braille page layout (its lines, placed symbols and
// zoom), the score view with its document and frame, the dialogs, the speech
// wrapper, the application's settings record, the score-to-song converter, the
// MusicXML converter, the text tablature export and the translation
// information window. Each is a small abstract interface in a service slot;
// the application installs the real ones at start-up and tests install
// recording fakes. An empty slot means "not there": the engine then skips
// what it would have asked of it (no view to refresh, speech off, ...).

#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/SymbolCode.h"
#include "model/ModelServices.h"
#include "platform/seams/ServiceSlot.h"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CaretMan;
class DiWord;
class Leaf;
class ScPart;
class Score;
class ScoreDocument;
class TextTabExportDialog;

// The braille page layout of the score view (its line and page records are
// read through ScoreView::getPageLayout; these are the layout's own services).
class BrailleLayout {
public:
    virtual ~BrailleLayout() = default;

    // Lays the whole document out again from the current score and puts the
    // caret back at its saved position; returns 1.
    virtual int relayout() = 0;
    // The line's output test: true when the line is embossed.
    virtual bool isOutputLine(const ViewLine& line) const = 0;
    // The lines of page `page` (0-based) in order, the page's top line first
    // when it shows one; empty when there is no such page.
    virtual std::vector<const ViewLine*> pageLines(int page) const = 0;
    // The placed symbol under the caret column, or the one just before it, in
    // the caret's line; null when there is none.
    virtual const ViewSymbol* symbolAtCaret(const CaretMan& caret) const = 0;
    virtual const ViewSymbol* symbolBeforeCaret(const CaretMan& caret) const = 0;
    virtual int caretSymbolIndex(const CaretMan& caret) const = 0;
    // The line after `line` in page order, or null.
    virtual const ViewLine* nextLine(const ViewLine& line) const = 0;
    // The nearest later (earlier) line of the same kind, and for music lines
    // the same part; null when none.
    virtual const ViewLine* nextLineOfKind(const ViewLine& line) const = 0;
    virtual const ViewLine* prevLineOfKind(const ViewLine& line) const = 0;
    // Walking back from the caret, the nearest placed note, rest or beat group.
    virtual const ViewSymbol* findNoteBeforeCaret(const CaretMan& caret) const = 0;
    // Number of the last line other than a page top line before the first
    // music line; -1 when there is none.
    virtual int lastLineBeforeMusic() const = 0;
    // Rebuilds the view fonts for the current zoom.
    virtual void createFonts() = 0;
    // Zooms the metrics in (+1) or out (-1); the layout refuses, with its own
    // message, to go below its smallest zoom.
    virtual void stepZoom(int direction) = 0;
    virtual void setZoomPercent(int percent) = 0;
};

// The document's switches that the translation reads and clears.
enum class DocumentSwitch { ShowTranslationErrors, ConfirmBeatCombinations, ConfirmUnfinishedTies };

// The score view, its document and its frame, as the engine sees them.
class EditorView {
public:
    virtual ~EditorView() = default;

    // The caret of the braille view; null before a document is attached.
    virtual CaretMan* getCaret() = 0;
    // Repaints the view, keeping the document's song-changed flag.
    virtual void refresh() = 0;
    // Un-inverts the selection highlight and forgets its rectangle and anchor.
    virtual void clearSelection() = 0;
    // Shows the selection highlight over the rectangle (document units),
    // in place of the one shown before.
    virtual void showSelection(const ViewRect& rect) = 0;
    // The document's modified flag.
    virtual void setModified(bool modified) = 0;
    virtual int getSwitch(DocumentSwitch which) const = 0;
    virtual void setSwitch(DocumentSwitch which, int value) = 0;
    // The two reading options the caret position is spoken with.
    virtual int readingOption(int index) const = 0;
    // Flips the main frame's small and large toolbars.
    virtual void toggleToolBarSize() = 0;
    // Replaces the list of the view's global-check result window with the
    // texts and opens the window (or brings it up to date).
    virtual void showGlobalCheckResult(const std::vector<std::string>& texts) = 0;
};

// An entry of the converter's part-name list that the automatic layout dialog shows.
struct PartNameEntry {
    std::string name;
    int kind = 0;
    int index = 0;
    bool output = true;
};

// The converter's options, which the automatic layout dialog edits.
class ConverterOptions {
public:
    virtual ~ConverterOptions() = default;
    // The sign groups kept (1) or left out (0), in the converter's order;
    // empty keeps every group.
    std::vector<int> flags;
    // One per part of the score, 1 for a part taken; empty takes every part.
    std::vector<int> partFlags;
    // The measures per braille line ("4" or "4,4,6,4,4"); empty for no braille print layout.
    std::string layoutText;
};

// Modal dialogs the engine and the translation open themselves (message
// boxes go through platform/ui's MsgBox).
class EditorDialogs {
public:
    virtual ~EditorDialogs() = default;

    // Yes/No box with a check box; answers IDYES or IDNO and whether the box was ticked.
    virtual int askYesNoWithCheck(std::string_view message, std::string_view checkText, bool& checked) = 0;
    // The jump dialog: part and measure as shown to the user; false on Cancel.
    virtual bool runJump(int& part, int& measure) = 0;
    // The automatic layout dialog over the part-name list; false on Cancel.
    virtual bool runAutoLayout(const std::vector<PartNameEntry>& parts, ConverterOptions& options) = 0;
};

// The speech wrapper of the view: each call speaks through the speech library.
class Talker {
public:
    virtual ~Talker() = default;

    // 1 Japanese, else English: the language of the paired phrases.
    virtual void setLanguage(int japanese) = 0;
    virtual void talk(std::string_view text, int differentTone) = 0;
    virtual void talkLang(std::string_view japanese, std::string_view english, int flag) = 0;
    virtual void talkPlain(std::string_view text) = 0;
    virtual void talkTypedCell(const DotsRecord& dots, int keyState, const DiWord* entry) = 0;
    virtual void talkSymbol(const ViewSymbol* placed, int detail, std::string_view prefix) = 0;
    virtual void talkCutCopy(int count, std::span<const SymbolCode> codes, bool cut) = 0;
    virtual void talkPart(const ScPart* part) = 0;
    virtual void talkBlankLine() = 0;
    virtual void talkCaretPosition(const CaretMan& caret, int option1, int option2) = 0;
    virtual void talkLine(const ViewLine& line, const CaretMan& caret) = 0;
    virtual void talkLineFromCaret(const ViewLine& line, const CaretMan& caret) = 0;
    virtual void talkLineToCaret(const ViewLine& line, const CaretMan& caret) = 0;
    virtual void toggleEchoDots() = 0;
    virtual void toggleReadDots() = 0;
    virtual void setPositionMode(int mode) = 0;
};

// Makes the speech wrapper the engine owns; none installed means speech is off.
class TalkerFactory {
public:
    virtual ~TalkerFactory() = default;
    virtual std::unique_ptr<Talker> createTalker() = 0;
};

// The application's settings record as far as the translation uses it.
class EditorSettings {
public:
    virtual ~EditorSettings() = default;

    // The translation message level (0 shows nothing) and whether child
    // items of the translation information window carry "(L%d)".
    virtual int translationMessageLevel() const = 0;
    virtual bool levelSuffix() const = 0;
    // The application's language setting (1 Japanese, 0 English).
    virtual void setLanguageSetting(int language) = 0;
    // The double-slur option of the global check, kept in the record.
    virtual void setDoubleSlurOption(int value) = 0;
};

// The score-to-song converter.
class SongConverter {
public:
    virtual ~SongConverter() = default;
    // Binds a converter to the document and transposes every note of its song.
    virtual void transpose(ScoreDocument* document, int semitones) = 0;
};

// The sign groups a MusicXML import keeps, one flag each (1 kept), in this
// order: slurs; staccato and the like; expression terms and abbreviations;
// pedal, finger and string signs; abbreviated repeats of three or more;
// measure repeats; clef and octave signs; lyrics.
using ImportSignGroups = std::array<int, 8>;

// One MusicXML converter over the current score.
class MusicXmlConverter {
public:
    virtual ~MusicXmlConverter() = default;
    // False (after showing the offending measures) when the score cannot be exported.
    virtual bool preExportCheck() = 0;
    virtual std::vector<PartNameEntry> buildPartNameList() = 0;
    virtual ConverterOptions& options() = 0;
    // Writes the score out, runs the layout tool and reads its result back.
    virtual void autoLayout(const ConverterOptions& options) = 0;
    // Writes the score as a MusicXML file; false, with the reason when one is
    // known, when no file was written.
    virtual bool exportMusicXml(const std::string& path, std::string& reason) = 0;
    // Reads a MusicXML file into the current score; false, with the reason
    // when one is known, when it could not be read.
    virtual bool importMusicXml(const std::string& path, std::string& reason) = 0;
    // The sign groups the next import keeps; every group until set.
    virtual void setImportGroups(const ImportSignGroups& groups) = 0;
};

class MusicXmlServices {
public:
    virtual ~MusicXmlServices() = default;
    virtual std::unique_ptr<MusicXmlConverter> makeConverter(bool exportMode, bool autoLayout) = 0;
};

// The text tablature export.
class TextTabServices {
public:
    virtual ~TextTabServices() = default;
    // Asks for the file name and writes the score's tablature with the dialog's options.
    virtual void exportScore(Score& score, const TextTabExportDialog& dialog) = 0;
};

// The sink of the translation's report: the translation-information window
// (TransInfoDlg of the dialogs room) shows it.
// Each analysed reading of a part-measure adds one entry under the entry of the
// reading it follows; translation runs the same without one installed.
class TransInfoSink {
public:
    virtual ~TransInfoSink() = default;

    // Shows one message for `object` under the entry of `parent` (top level
    // when null or without an entry); an object that already has an entry is
    // relabelled instead. The text is the caller's, handed over.
    virtual void addItem(Leaf* parent, Leaf* object, std::string text, int level) = 0;
    // Deletes every entry.
    virtual void clear() = 0;

    // The label of a new entry: the text, followed by "(L<level>)" when the
    // level suffix is on and the entry has a parent (the level read as a
    // signed 8-bit value).
    static std::string itemLabel(const std::string& text, int level, bool hasParent, bool levelSuffix);
};

// Reports one message: the object keeps the text whether or not a window is
// there, and the installed window shows it.
void addTranslationInfoItem(Leaf* parent, Leaf* object, const std::string& text, int level);
// The "TransMessageLevel" setting: 0 (nothing reported) without settings.
int translationMessageLevel();

struct TranslateServices {
    static inline seams::ServiceSlot<BrailleLayout> layout;
    static inline seams::ServiceSlot<EditorView> view;
    static inline seams::ServiceSlot<EditorDialogs> dialogs;
    static inline seams::ServiceSlot<TalkerFactory> talker;
    static inline seams::ServiceSlot<EditorSettings> settings;
    static inline seams::ServiceSlot<SongConverter> songConverter;
    static inline seams::ServiceSlot<MusicXmlServices> musicXml;
    static inline seams::ServiceSlot<TextTabServices> textTab;
    static inline seams::ServiceSlot<TransInfoSink> translationInfo;

    // The names of the slots that hold a service.
    static std::vector<std::string> installed();
    // Empties every slot.
    static void reset();
};
