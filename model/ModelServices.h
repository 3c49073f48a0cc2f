#pragma once

// Everything the model room needs from the rooms above it, in one place.
//
// Installed services: each need is a small abstract interface held in a
// seams::ServiceSlot of ModelServices. The upper room installs its
// implementation when the program starts; tests install fakes with the slot's
// scoped guard. An empty slot means that room is absent (tests, tools): the
// caller treats it as "nothing there" (no layout, no view, no song), never as
// an error.
//
// Passed in: interfaces an upper room implements and hands to one model call
// (the view's page layout, the braille display, a file's progress, the text
// tablature dialog). They need no slot.
//
// Handles: records of upper rooms that the model keeps a link to and never
// looks into (the document that owns a score, the converter bound to it). The
// upper room's class derives from the handle; only a service of that room
// turns a handle back into its class.

#include "libs/dwmms/tagAEFORM.h"
#include "model/symbols/SymbolID.h"
#include "platform/seams/ServiceSlot.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class Score;
class Symbol;

// ---- Handles ----

// The document that owns a score (application). ViewServices answers its view.
class ScoreDocument {
protected:
    ScoreDocument() = default;
    ~ScoreDocument() = default;
};

// The score-to-song converter bound to a score while a conversion runs (MIDI
// editing). The rooms that call its hooks reach it through seams of their own.
class ScoreConverter {
protected:
    ScoreConverter() = default;
    ~ScoreConverter() = default;
};

// ---- Passed in: the braille view (application, layout) ----

struct ViewPoint {
    int x = 0;
    int y = 0;
};

struct ViewRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A placed braille symbol of a view line (the layout's placed record, which a
// score symbol links to through Symbol::m_layout).
class ViewSymbol {
public:
    virtual ~ViewSymbol() = default;
    // Measure, part word and serial of the score symbol behind it.
    virtual int getMeasureNo() const = 0;
    virtual int getPartWord() const = 0;
    virtual int getSerial() const = 0;
    virtual int getStartColumn() const = 0;
    virtual int getCellLength() const = 0;
    virtual int getKind() const = 0;
    // The score symbol whose layout link is this placed symbol, or null.
    virtual const Symbol* getScoreSymbol() const = 0;
    // True when the part-measure the symbol belongs to is flagged changed
    // (not translated since its last edit).
    virtual bool isPartChanged() const { return false; }
};

// A placed braille line: kind 1 page top line, 2 header line, 3 blank line
// between blocks, 4 music line.
class ViewLine {
public:
    static constexpr int PageTopKind = 1;
    static constexpr int HeaderKind = 2;
    static constexpr int BlankKind = 3;
    static constexpr int MusicKind = 4;

    virtual ~ViewLine() = default;
    virtual int getLineNumber() const = 0;
    virtual int getPageIndex() const = 0;
    virtual int getIndexInPage() const = 0;
    // The line's length in cells, not counting the line or block change that
    // ends it: at the end of the line the caret stands on that change.
    virtual int getCellCount() const = 0;
    virtual int getY() const = 0;
    virtual int getPartNumber() const = 0;
    virtual int getKind() const = 0;
    virtual int getSymbolCount() const = 0;
    virtual const ViewSymbol* getSymbol(int index) const = 0;
    virtual const ViewSymbol* symbolAtColumn(int column) const = 0;
    virtual int symbolIndexAtColumn(int column) const = 0;
};

// The page layout of the braille view.
class ViewLayout {
public:
    virtual ~ViewLayout() = default;
    virtual int getLineCount() const = 0;
    virtual const ViewLine* findLine(int number) const = 0;
    virtual const ViewLine* lineAtPoint(ViewPoint point) const = 0;
    virtual int getPageCount() const = 0;
    virtual int getPageLineCount(int page) const = 0;
    virtual const ViewLine* getPageLine(int page, int index) const = 0;
    virtual const ViewLine* prevLineOfKind(const ViewLine& line) const = 0;

    // A line of a page as a list kept by the layout gives it: its index in
    // the page, kind and part.
    struct PageLineKind {
        int index;
        int kind;
        int part;
    };
    // The lines getPageLine gives for the page, in order, from a list the
    // layout keeps, so that a reader of every line's kind need not visit
    // each line; empty when the layout keeps none (the lines are read then).
    virtual std::span<const PageLineKind> getPageLineKinds(int /*page*/) const { return {}; }
};

// The braille view of a score document as the score model sees it: its page
// layout, the metrics and device conversions the caret needs, and the things
// that follow the caret (the system caret, the lower pane).
class ScoreView {
public:
    virtual ~ScoreView() = default;

    // The view's page layout; null before one is made.
    virtual const ViewLayout* getPageLayout() const = 0;
    // True while the braille is laid out for the staff-notation view.
    virtual bool isStaffLayoutMode() const = 0;

    // Layout metrics in logical units at the current zoom.
    virtual int getCellPitch() const = 0;
    virtual int getLineHeight() const = 0;
    virtual int getLyricRow2() const = 0;
    // x of the staff-notation mark drawn for the symbol; false when it has none.
    virtual bool getMarkX(const Symbol& symbol, int& x) const = 0;

    // The system caret and the device conversions of the view.
    virtual int logicalToDeviceHeight(int height) const = 0;
    virtual void createSystemCaret(int width, int height) = 0;
    virtual void destroySystemCaret() = 0;
    virtual void setSystemCaretPosition(ViewPoint devicePoint) = 0;
    virtual bool docToDevicePoint(ViewPoint& point) const = 0;
    virtual bool caretToDevicePoint(ViewPoint& point) const = 0;
    virtual void deviceToDocRect(ViewRect& rect) const = 0;
    virtual void deviceToDocPoint(ViewPoint& point) const = 0;
    virtual ViewRect getClientRect() const = 0;
    virtual void scrollToPosition(ViewPoint logical) = 0;
    // The document's lower pane follows the caret line.
    virtual void followCaret() = 0;
};

// The braille display the view gives the caret (CaretMan::setBrailleDisplay).
class BrailleDisplayLink {
public:
    virtual ~BrailleDisplayLink() = default;
    virtual void displayCaretLine() = 0;
};

// ---- Passed in: files and dialogs ----

// The progress shown while a score file is read or written: a count of units
// up to a total. The view's progress dialog implements it; a probe or a
// backup may run without one.
class FileProgress {
public:
    virtual ~FileProgress() = default;

    // Sets the total and a step of one unit.
    virtual void setTotal(int units) = 0;
    // Back to position 0.
    virtual void reset() = 0;
    // Announces that many further units; the position is scaled to them.
    virtual void rescale(int units) = 0;
    // One step on, never beyond the total.
    virtual void step() = 0;
};

// The choices of the text tablature export dialog, which the options record
// reads (TextTabOption::readFromDialog).
class TextTabExportDialog {
public:
    virtual ~TextTabExportDialog() = default;

    virtual int getTargetPart() const = 0;
    virtual int getInstrument() const = 0;
    virtual bool isTuningOn() const = 0;
    virtual int getTuning(int string) const = 0;  // string 0-5
    virtual bool isChordLineOn() const = 0;
    virtual int getChordLine() const = 0;
    virtual bool isNotePitchOn() const = 0;
    virtual int getNotePitch() const = 0;
    virtual bool isLyricOn() const = 0;
    virtual bool isFingerOn() const = 0;
    virtual int getFinger() const = 0;
    virtual int getLineChange() const = 0;
    virtual int getDelimiter() const = 0;
    virtual int getMeasure() const = 0;
    virtual int getNoteValue() const = 0;
    virtual int getChordFormat() const = 0;
    virtual int getTie() const = 0;
    virtual int getSlur() const = 0;
    virtual int getStringFret() const = 0;
};

// ---- Installed services ----

// The staff-notation mark of a beat group, as a symbol's description shows it.
struct BeatGroupMarkInfo {
    SymbolID linkedNote;   // the note the group is bound to; serial 0 = none
    int startStep = 0;     // from the beginning of the measure, 480 to a quarter note
    int lengthSteps = 0;
};

// The braille page layout and the staff notation (layout room).
class LayoutServices {
public:
    virtual ~LayoutServices() = default;

    // The staff layout's base metric in pixels at the current zoom.
    virtual int staffBaseMetric() const = 0;
    // The mark of a placed symbol when it is a beat-group mark.
    virtual std::optional<BeatGroupMarkInfo> beatGroupMarkOf(const ViewSymbol& placed) const = 0;
    // The score symbol behind the last placed symbol of the braille line that
    // holds `symbol`; null when no line holds it.
    virtual const Symbol* lastSymbolOfLine(const Score& score, const Symbol& symbol) const = 0;
};

// The views of the score documents (application).
class ViewServices {
public:
    virtual ~ViewServices() = default;

    // The first braille view of the document, or null when it has none.
    virtual ScoreView* viewOf(const ScoreDocument& document) const = 0;
};

// A document's song as the score archive reads and writes it: a music file
// stores every event of the song after the score. Passed to an archive; the
// song of the current document is also installed, for the automatic backup.
class SongServices {
public:
    virtual ~SongServices() = default;

    // Moves before the first event.
    virtual void seekTop() = 0;
    // The next event, passing over deleted records and continuation records;
    // for system exclusive, meta and words events `payload` receives the bytes
    // gathered from the continuation records. False at the end of the song.
    virtual bool nextEvent(tagAEFORM& record, std::vector<std::uint8_t>& payload) = 0;

    // Inserts after the current event; each answers 0 or a negative store error.
    virtual int insertRecord(const tagAEFORM& record) = 0;
    virtual int insertSysEx(int line, int track, std::int32_t tick, const std::uint8_t* bytes, std::size_t length) = 0;
    virtual int insertMeta(const tagAEFORM& record, const std::uint8_t* bytes, std::size_t length) = 0;
    virtual int insertWords(const std::uint8_t* text, std::size_t length, std::uint16_t word, int track,
        std::int32_t tick) = 0;
};

// The slots. A slot holds no ownership: the installer keeps its service alive
// while it is installed.
struct ModelServices {
    static inline seams::ServiceSlot<LayoutServices> layout;
    static inline seams::ServiceSlot<ViewServices> views;
    // The song of the current document, which the automatic backup writes with the score.
    static inline seams::ServiceSlot<SongServices> currentSong;

    // The names of the slots that hold a service.
    static std::vector<std::string> installed();
    // Empties every slot.
    static void reset();
};
