#pragma once

// The braille music score of the one open document: part types, header lines,
// page top lines, measures with one part-measure per part, the five line
// layouts, the embosser and staff print layouts, the title-block texts, the
// text tablature options and the links from symbols to song events. Every
// other piece of the program reaches it through the current score
// (CurrentScore).
//
// Numbering shared by the whole program: a measure of 0 or more is the measure
// at that index; -1 names the header lines (the part is then the header-line
// index), -2 the page top lines (the part is the page), -3 a blank line
// between blocks (caret only).

#include "model/score/ScAllHeader.h"
#include "model/lines/ScAllLayout.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/lines/LineCutStore.h"
#include "model/lines/ScLayout.h"
#include "model/symbols/ScMMSRecord.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/lines/ScSPrinterLayout.h"
#include "model/lines/ScTempLineName.h"
#include "model/score/TextTabOption.h"
#include "model/undo/UndoObj.h"

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class ChangedParts;
class CFileBase;
class DiWord;
class ScoreConverter;
class ScoreDocument;
class ScoreView;
class ViewLayout;
class Symbol;

// One part of a new score as the parts dialog defines it.
struct PartDefinition {
    int kind = 0;
    int clef = 17;
    int chordDirection = 0;
    int finger = 1;
    int strings = 0;
};

class Score : public UndoObj {
public:
    using MeasureVector = std::vector<std::unique_ptr<ScMeasure>>;
    using PartTypeVector = std::vector<std::unique_ptr<ScPartType>>;
    using TextList = std::vector<std::string>;
    using MidiRecordVector = std::vector<std::unique_ptr<ScMMSRecord>>;

    static constexpr int HeaderMeasure = -1;
    static constexpr int PageTopMeasure = -2;
    static constexpr int BlankLineMeasure = -3;
    static constexpr int TextListCount = 5;   // title, composer, lyricist, arranger, rights

    explicit Score(ScoreDocument* owner = nullptr);
    ~Score() override;
    Score(const Score&) = delete;
    Score& operator=(const Score&) = delete;

    // A whole score is never cloned: undo captures its pieces.
    std::unique_ptr<UndoObj> clone() const override { return nullptr; }

    // ---- construction and lifecycle ----
    void init(int method, bool withDefaultPart);
    void initNewScore(int method, const std::vector<PartDefinition>& parts, int layoutMode = 1);
    // Reads a BASE or NAB file into the header and page top lines and lays
    // the lines out by the file's own page length.
    void readBrailleFile(CFileBase& file);
    void clearContents();
    void clearPartTypes();
    // Replaces the part-type table; the part count follows its size.
    void setPartTypes(PartTypeVector table);
    void makeCurrent();
    ScLayout& getLayout(int index) { return m_layouts[index]; }
    const ScLayout& getLayout(int index) const { return m_layouts[index]; }
    void selectLayout(int target, const ScLayout& snapshot, int index);
    // Makes layout `index` current with the settings given, keeping its lines.
    void selectLayout(int index, const ScLayout::Settings& settings);
    ScoreDocument* getDocument() const { return m_document; }
    void setDocument(ScoreDocument* document) { m_document = document; }
    // The first braille view of the owning document; null without a document,
    // a view, or the view services.
    ScoreView* getView() const;

    // ---- fields ----
    int getChordWritingMethod() const { return m_chordMethod; }
    void setChordWritingMethod(int method) { m_chordMethod = method; }
    int getPickupFlag() const { return m_pickupFlag; }
    void setPickupFlag(int flag) { m_pickupFlag = flag; }
    int getPartCount() const { return m_partCount; }
    const PartTypeVector& getPartTypes() const { return m_partTypes; }
    // Null when the index is outside the part table.
    ScPartType* getPartType(int part) const
    {
        if (part < 0 || part >= m_partCount || part >= static_cast<int>(m_partTypes.size()))
            return nullptr;
        return m_partTypes[static_cast<std::size_t>(part)].get();
    }
    int getOptionA() const { return m_optionA; }
    void setOptionA(int value) { m_optionA = value; }
    // Option word A is the staff-notation display flag: 1 while staff notation
    // is drawn under the braille lines (the score frame's lower pane is then
    // collapsed). It is kept with the score and toggled by the view.
    int getStaffNotationFlag() const { return m_optionA; }
    void setStaffNotationFlag(int flag) { m_optionA = flag; }
    int getOptionB() const { return m_optionB; }
    void setOptionB(int value) { m_optionB = value; }
    // Option word B is the abbreviation display flag: 1 while the lines show
    // the abbreviation row. Kept with the score and toggled by the view.
    int getAbbreviationFlag() const { return m_optionB; }
    void setAbbreviationFlag(int flag) { m_optionB = flag; }
    int getLanguage() const { return m_language; }
    void setLanguage(int language) { m_language = language; }
    int getAutoBlankLines() const { return m_autoBlankLines; }
    void setAutoBlankLines(int value) { m_autoBlankLines = value; }
    int getBlankLinesBetweenBlocks() const { return m_blankLines; }
    void setBlankLinesBetweenBlocks(int value) { m_blankLines = value; }
    int getChannel10Allowed() const { return m_channel10; }
    void setChannel10Allowed(int value) { m_channel10 = value; }
    ScoreConverter* getConverter() const { return m_converter; }
    void setConverter(ScoreConverter* converter) { m_converter = converter; }
    ScAllHeader& getHeader() { return m_header; }
    const ScAllHeader& getHeader() const { return m_header; }
    ScBPrinterLayout& getBPrinterLayout() { return m_bprinterLayout; }
    const ScBPrinterLayout& getBPrinterLayout() const { return m_bprinterLayout; }
    ScSPrinterLayout& getSPrinterLayout() { return m_sprinterLayout; }
    TextList& getTextList(int index) { return m_texts.at(static_cast<std::size_t>(index)); }
    const TextList& getTextList(int index) const { return m_texts.at(static_cast<std::size_t>(index)); }
    TextTabOption& getTextTabOption() { return m_textTabOption; }
    // The template may be changed through this one: the next relayout then
    // makes every entry of its lines again.
    ScTempLineName& getTempLineNames()
    {
        m_tempLinesSource = {};
        return *m_tempLineNames;
    }
    const ScTempLineName& getTempLineNames() const { return *m_tempLineNames; }
    const MidiRecordVector& getMidiRecords() const { return m_midiRecords; }
    MidiRecordVector& midiRecords() { return m_midiRecords; }

    // ---- access ----
    int getMeasureCount() const { return static_cast<int>(m_measures.size()); }
    int getHeaderCount() const { return static_cast<int>(m_header.getHeaderParts().size()); }
    int getPageTopCount() const { return static_cast<int>(m_header.getPageTopParts().size()); }
    const MeasureVector& getMeasures() const { return m_measures; }
    // Null outside the score. Inline for the measures of the score: a
    // relayout asks for part-measures several times for every symbol.
    ScPart* getPart(int measure, int part) const
    {
        if (measure < 0 || part < 0)
            return getPartOutsideMeasures(measure, part);
        if (measure >= getMeasureCount())
            return nullptr;
        const auto& parts = m_measures[static_cast<std::size_t>(measure)]->parts();
        return static_cast<std::size_t>(part) < parts.size() ? parts[static_cast<std::size_t>(part)].get() : nullptr;
    }
    // Throws std::out_of_range outside 0..measure count - 1.
    ScMeasure& getMeasure(int index) const;
    ScPart* getPartCreating(int measure, int part);
    Symbol* getSymbol(int measure, int part, int index) const;
    Symbol* findSymbol(const SymbolID& id) const;
    Symbol* getNextSymbol(const Symbol& symbol) const;
    bool isPartChanged(int measure, int part) const;
    void setPartChanged(int measure, int part, bool changed);
    // The changed part-measures of the measures, in part then measure order,
    // found without walking the score.
    std::vector<ScPart*> getChangedParts() const;
    ChangedParts& changedParts() { return *m_changedParts; }
    // What a cut of every music line reads of the part-measures, brought up
    // to date.
    const LineCutStore& lineCutStore();
    // Hands the score's changed list to a part-measure put into one of its
    // measures from outside the score's own measure and part calls.
    void adoptPart(ScPart& part);
    void replaceMeasure(std::unique_ptr<ScMeasure> measure);
    void replacePart(std::unique_ptr<ScPart> part);

    // ---- navigation (measure and part in/out) ----
    bool stepToNextFilledMeasure(int& measure, int& part) const;
    bool stepToPrevFilledMeasure(int& measure, int& part) const;
    bool stepToNextPart(int& measure, int& part) const;
    bool stepToPrevPart(int& measure, int& part) const;
    int partFromListIndex(int row) const;

    // ---- queries ----
    int countSymbols(int firstPart, int lastPart, int firstMeasure, int lastMeasure) const;
    std::vector<int> collectSymbolCodes(int firstPart, int lastPart, int firstMeasure, int lastMeasure) const;
    int getFirstMusicPart() const;
    bool isFirstMusicPart(int part) const { return part == getFirstMusicPart(); }
    bool hasChordPart() const;
    int countLyricParts(int part) const;
    int countLyricLines(int part) const { return countLyricParts(part); }
    bool isMultiPart() const;
    const DiWord* findKeySignature() const;
    const DiWord* findTimeSignature() const;
    bool hasTimeSignature() const { return findTimeSignature() != nullptr; }
    bool lastMeasureHasContent() const;
    bool hasUntranslatedChanges() const;
    int getLastLineChangeMeasure() const;
    Symbol* findLineChangeAfter(const Symbol& symbol) const;
    void collectLineSegment(const Symbol& symbol, std::vector<Symbol*>& list) const;
    void clearMidiRecords(bool keep);
    // Brings the translated notes and rests of every unchanged part-measure of
    // every part other than lyric and chord parts up to date for a layout
    // build: each one still without a play length gets it. A layout that
    // rebuilds some measures gives their range.
    void refreshNotes(int firstMeasure = 0, int lastMeasure = std::numeric_limits<int>::max());
    // The same, handing every part-measure of the range (those of lyric and
    // chord parts and changed ones too) to `visit` once its notes are up to
    // date, with its extent taken in the same walk.
    void refreshNotes(int firstMeasure, int lastMeasure,
        const std::function<void(int measure, int part, const ScPart& partMeasure, const ScPart::Extent& extent)>&
            visit);

    // ---- line layout and page top lines ----
    void updateLineLayout(int mode);
    // The same with a page length of its own instead of the embosser settings'
    // (a braille file is paged by its own format until the user chooses).
    void updateLineLayout(int mode, int pageLength);
    // The same after an edit: only the lines of the part-measures changed
    // since the layout was built are cut again, when nothing else changed.
    // For the engine's edits, which note every part-measure they change.
    void updateChangedLineLayout(int mode);
    void appendPageTopPart();
    void removePageTopParts(int count);
    void fitPageTopParts(int lastPage);

    // ---- header parts and template lines ----
    void rebuildTempLineNames();
    int syncTempLineNames();
    // The same after a relayout of `from` that changed only the lines of
    // pages firstPage..lastPage: when the template's lines were last made
    // from that layout, as the page layout of the score's view, and nothing
    // changed them since, only those pages' entries are written again (the
    // running indices after them move when their count changed).
    int syncTempLineNames(const ViewLayout& from, int firstPage, int lastPage);
    void restoreHeader(const ScAllHeader& captured);
    void restoreTempLineNames(int flag, int blankLineWord, const ScTempLineName::PartTypeVector& partTypes,
                              const ScTempLineName::LineVector& lines);

    // ---- structure edits ----
    void initFromTracks(int count, const std::vector<int>& counts, const PartTypeVector& prepared);
    void setupParts(int keep, const PartTypeVector& oldPartTypes, const std::vector<PartDefinition>& parts,
                    int layoutMode);
    void setBPrinterLayout(const ScBPrinterLayout& layout);
    void setPartClef(int part, int clef);
    int assignMidiChannels();
    void updateFirstMeasureLength();
    void repairNonOutputPageBreaks();
    struct Contents;
    void restoreContents(const Contents& contents);
    void appendHeaderPart(int headerType, std::unique_ptr<ScPart> part);
    void mergeHeaderLines(int index);
    void appendNewMeasure(bool withLineChange);
    ScMeasure& appendMeasureLikeLast();
    void shiftPart(int part, int from, int delta);
    void removePartMeasures(int measure, int part, int count) { shiftPart(part, measure + count, -count); }
    // Enlarges the part table to `count` entries (new ones default).
    void growPartTypes(int count);

    // The whole content that an undo capture of the score holds.
    struct Contents {
        int chordMethod = 0;
        int pickupFlag = 0;
        int partCount = 0;
        PartTypeVector partTypes;
        int optionA = 1;
        int optionB = 1;
        int language = 0;
        std::array<TextList, TextListCount> texts;
        MeasureVector measures;
        MidiRecordVector midiRecords;
        std::unique_ptr<ScTempLineName> tempLineNames;
    };
    Contents captureContents() const;

private:
    // A header or page top part-measure (getPart's negative measures).
    ScPart* getPartOutsideMeasures(int measure, int part) const;
    ScPart* headerPartAt(int index) const;
    ScPart* pageTopPartAt(int index) const;
    int linesPerPage() const;
    void buildLineLayout(int mode, int pageLength, bool changesOnly);
    ScMeasure& adoptMeasure(ScMeasure& measure);

    // Rewrites the template's words and part types, leaving its lines.
    void resetTempLineHead();
    bool rewriteTempLinePages(const ViewLayout& from, int firstPage, int lastPage);

    std::unique_ptr<ScTempLineName> m_tempLineNames;
    // The layout the template's lines were last made from, its page count
    // and the number of entries made; empty once anything else may have
    // changed them.
    struct TempLinesSource {
        const ViewLayout* layout = nullptr;
        int pages = 0;
        std::size_t lines = 0;
    };
    TempLinesSource m_tempLinesSource;
    ScoreDocument* m_document = nullptr;
    int m_chordMethod = 0;
    int m_pickupFlag = 0;
    int m_partCount = 0;
    PartTypeVector m_partTypes;
    ScAllLayout m_layouts;
    ScAllHeader m_header;
    int m_optionA = 1;
    int m_optionB = 1;
    ScBPrinterLayout m_bprinterLayout;
    ScSPrinterLayout m_sprinterLayout;
    int m_language = 0;
    int m_autoBlankLines = 1;
    int m_blankLines = 0;
    int m_channel10 = 0;
    ScoreConverter* m_converter = nullptr;
    std::array<TextList, TextListCount> m_texts;
    TextTabOption m_textTabOption;
    MeasureVector m_measures;
    MidiRecordVector m_midiRecords;
    LineCutStore m_lineCutStore;
    // Declared after the measures, so that it goes first and the part-measures
    // destroyed with the score find it gone.
    std::shared_ptr<ChangedParts> m_changedParts;
};
