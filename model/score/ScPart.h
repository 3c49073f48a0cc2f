#pragma once

// A part-measure: one part within one measure, or one header line (measure
// -1), or one page top line (measure -2). It owns its symbols in braille order,
// stamps each symbol that joins it with its id and the next serial, and keeps
// the translation state at its start and end.

#include "model/state/ScPartMode.h"
#include "model/symbols/SymbolID.h"
#include "model/undo/UndoObj.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class ChangedParts;
class CFileBase;
class DiWord;
class ScPartType;
class Score;
class Symbol;

class ScPart : public UndoObj {
public:
    static constexpr std::uint32_t kChangedFlag = 1;
    static constexpr std::uint32_t kRepeatLengthFlag = 4;
    static constexpr std::uint16_t kAllLayouts = 0xFFFF;
    static constexpr std::uint32_t kKanaModeBit = 0x8000;
    static constexpr int kOrdinarySymbol = 99;

    using SymbolVector = std::vector<std::unique_ptr<Symbol>>;

    // measure >= 0: a part-measure of a measure, born changed, with the five
    // start-mode values and clef 17; -1: header line `part`; -2: top line of
    // page `part`; any other measure: an empty part-measure.
    ScPart(int measure, int part, int measureSteps = 0, int keyCount = 0, int keyKind = 2, int beats = 0,
           int beatType = 0);
    ScPart(const ScPart& other);
    ScPart& operator=(const ScPart&) = delete;
    ~ScPart() override;

    std::unique_ptr<UndoObj> clone() const override;
    std::unique_ptr<ScPart> copy() const { return std::make_unique<ScPart>(*this); }
    virtual int getMeasureIndex() const;

    int getPartIndex() const { return m_id.m_part & SymbolID::kPartMask; }
    // A part of a measure, not a header line or a page top line.
    bool isMeasurePart() const { return getMeasureIndex() >= 0; }
    const SymbolID& getId() const { return m_id; }
    // Header line and page top line parts get their index renumbered when
    // header lines are merged (the kind bits are kept).
    void setPartWord(std::uint16_t partWord)
    {
        symbols();
        m_id.m_part = partWord;
    }
    // The whole id as a score file stored it; its serial is the counter the
    // next symbol's serial follows.
    void setId(const SymbolID& id)
    {
        symbols();
        m_id = id;
    }
    // Moves the part to header line `index` (measure -1), to the top line of
    // page `index` (measure -2) or to part `index` of a measure. Its header
    // type goes, every symbol takes the new measure and part words, and the
    // serial counter follows the highest symbol serial.
    void renumber(int measure, int index);
    ScPartType* getPartType() const;

    std::uint32_t getFlags() const { return m_flags; }
    void setFlags(std::uint32_t flags);
    bool isChanged() const { return (m_flags & kChangedFlag) != 0; }
    void markChanged();
    // The changed list of the score the part-measure stands in: it enters the
    // list while its changed bit is on, and is noted there whenever its
    // symbols change (ChangedParts::takeLinesChanges). Copies start without one.
    void setChangedList(const std::shared_ptr<ChangedParts>& list);
    // Whether the part-measure reports its changes to `list`.
    bool reportsTo(const std::shared_ptr<ChangedParts>& list) const
    {
        return !m_changedList.owner_before(list) && !list.owner_before(m_changedList);
    }

    std::uint16_t getLayoutMask() const { return m_layoutMask; }
    void setLayoutMask(std::uint16_t mask) { m_layoutMask = mask; }
    void setInLayout(bool inLayout);
    bool isOnlyInCurrentLayout() const;
    bool isInAllLayouts() const;

    ScPartMode& getStartMode() { return m_startMode; }
    const ScPartMode& getStartMode() const { return m_startMode; }
    ScPartMode& getEndMode() { return m_endMode; }
    const ScPartMode& getEndMode() const { return m_endMode; }

    // The header type word of a header line; none for other part-measures.
    const std::optional<std::int32_t>& getHeaderType() const { return m_headerType; }
    void setHeaderType(std::optional<std::int32_t> type) { m_headerType = type; }

    // Symbols in and out. Every symbol that joins is stamped with this
    // part-measure's id and the next serial.
    const SymbolVector& getSymbols() const { return symbols(); }
    // The symbol list when its symbols are made; none while a braille line
    // read from a file still holds its cells.
    const SymbolVector* madeSymbols() const { return m_plainCells.empty() ? &m_symbols : nullptr; }
    int getSymbolCount() const { return static_cast<int>(m_symbols.size() + m_plainCells.size()); }
    // Null when the index is outside the list.
    Symbol* getSymbol(int index) const;
    int indexOf(const Symbol* symbol) const;
    Symbol* addSymbol(std::unique_ptr<Symbol> symbol);
    // Appends a symbol read from a score file: it keeps the id it was stored
    // with and the serial counter is left alone.
    Symbol* appendStoredSymbol(std::unique_ptr<Symbol> symbol);
    // Throws std::out_of_range for an index outside 0..count.
    Symbol* insertSymbol(std::unique_ptr<Symbol> symbol, int index);
    Symbol& assignSymbolID(Symbol& symbol);
    // Stores the symbol at the index and hands back the one that was there
    // (which the caller moves elsewhere or drops).
    std::unique_ptr<Symbol> replaceSymbolAt(std::unique_ptr<Symbol> symbol, int index);
    // The symbol factory: a new symbol of the entry's class, appended (position
    // -1) or inserted, stamped, owned by the part-measure.
    Symbol* createSymbol(const DiWord* entry, int position = -1, int tag = 0, int groupKind = kOrdinarySymbol);
    void removeAllSymbols();
    void removeSymbolAt(int index);
    void removeSymbol(const Symbol* symbol);
    // Takes every symbol out of the list without deleting it.
    SymbolVector takeAllSymbols();
    std::unique_ptr<Symbol> takeSymbolAt(int index);

    // The ends of the symbol list as the line layout needs them, answered
    // without making the symbols of a braille line held as cells; none when
    // the list is empty.
    struct SymbolEnds {
        SymbolID first;
        SymbolID last;
        bool lastIsOutput = true;
        bool lastIsPageChange = false;
        bool lastIsLineOrBlockChange = false;
    };
    std::optional<SymbolEnds> getSymbolEnds() const;
    // The indices of the line and block changes among the symbols, in order,
    // so that the line layout cuts a part-measure reading only the symbols
    // its lines start and end at. Kept with the part while its list and the
    // kind of every symbol stay as they were; none when the part has more
    // than it keeps (the caller reads the symbols). Makes the symbols of a
    // braille line held as cells.
    std::optional<std::span<const std::uint16_t>> getLineChangeIndices() const;
    // The cells of the symbols first..last (its own ids, in order) while a
    // braille line read from a file holds them all as cells, counted without
    // making them; none once its symbols are made or when it holds neither id.
    std::optional<int> getHeldCellCount(const SymbolID& first, const SymbolID& last) const;

    // Lookups.
    Symbol* findSymbol(const SymbolID& id) const;
    Symbol* findFirstOfKind(int kind) const;
    bool hasSymbolOfKind(int kind) const { return findFirstOfKind(kind) != nullptr; }
    int countSymbolsOfKind(int kind) const;
    Symbol* findLastBarLine() const;
    bool hasBarLine() const { return findLastBarLine() != nullptr; }
    Symbol* getNextNoteOrRest(const SymbolID& id) const;
    Symbol* getPrevNote(const Symbol* symbol) const;
    Symbol* getPrevNoteOrRest(const SymbolID& id) const;
    Symbol* findNoteOrRestAt(int voiceKey1, int voiceKey2, double step) const;
    std::vector<Symbol*> getSymbolArray(bool translatedOnly = false) const;
    std::vector<Symbol*> getMarkedSymbols() const;
    int clearSymbolMarks();
    std::string getBrailleText() const;
    int getBrailleTextLength() const;
    int getCellWidth() const;
    double getMinStartStep() const;
    double getEndStep() const;
    // getEndStep, getMinStartStep and getBrailleTextLength taken in one walk;
    // Score::refreshNotes adds getCellWidth.
    struct Extent {
        double endStep = 0.0;
        double minStartStep = 0.0;
        int brailleLength = 0;
        int cellWidth = 0;
    };
    // The extent, the same walk giving each translated note and rest still
    // without a play length its play length when playLengths is set (the
    // notes they are linked to are looked up in score).
    Extent refreshNotes(const Score& score, bool playLengths);
    int getKeyNaturalCount() const;
    void getMeasureRepeat(int& type, int& first, int& second) const;
    bool getMetronome(const Symbol* start, int& noteValue, int& dots, int& bpm, int& secondBpm,
                      const Symbol** last = nullptr) const;
    int getBeatGroupIndex(const Symbol* group) const;
    bool isProvisionalMeasure() const;
    double getNoteStepFromLyric(int lyricVoice, int noteNumber, SymbolID& id, int& x) const;

    bool equals(const ScPart& other) const;

    // Fills the part with the next line of a BASE or NAB file; false at the
    // end of the file, where the part gets only its line change.
    bool readBrailleLine(CFileBase& file);
    // Makes the part a freshly read braille line: changed, in every layout,
    // carried states reset, then one dictionary symbol per cell of `cells`
    // (up to `cellsPerLine` cells; all when 0) and a line change.
    void fillBrailleLine(const std::string& cells, int cellsPerLine);

private:
    // The symbol list; the symbols of a braille line read from a file are
    // made here, the first time anything asks for them.
    SymbolVector& symbols() const
    {
        if (!m_plainCells.empty())
            makePlainSymbols();
        return m_symbols;
    }
    // The list to change: the kept line change indices go, and the change
    // is noted in the score's list.
    SymbolVector& changeSymbols()
    {
        m_lineChanges.generation = 0;
        noteLinesChange();
        return symbols();
    }
    void noteLinesChange()
    {
        if (m_linesNote < 0)
            noteLinesChangeInList();
    }
    void noteLinesChangeInList();
    void makePlainSymbols() const;
    const DiWord* plainEntry(std::size_t index) const;
    void stamp(Symbol& symbol);
    void setKanaMode(bool on);

    // The indices getLineChangeIndices answers, found when the symbol
    // generation was `generation` (0: not found since the list changed).
    struct LineChanges {
        static constexpr std::uint8_t kKept = 3;
        static constexpr std::uint8_t kTooMany = 0xff;
        std::uint64_t generation = 0;
        std::array<std::uint16_t, kKept> at{};
        std::uint8_t count = 0;
    };

    // What the line layout reads of every part-measure comes first, so that
    // it shares the object's first cache line.
    mutable LineChanges m_lineChanges;
    mutable SymbolVector m_symbols;
    // A braille line read from a file, kept as its cells until its symbols are
    // first asked for: one byte per cell instead of a symbol. Each cell has a
    // dictionary entry, and the last stands for the line change after them.
    // The symbols it stands for follow m_symbols and were given the serials
    // after m_plainSerial; they take the id's measure and part words when they
    // are made, so only renumbering changes those words while cells are held.
    mutable std::string m_plainCells;
    std::optional<std::int32_t> m_headerType;
    SymbolID m_id{};
    std::uint32_t m_flags = 0;
    std::uint16_t m_layoutMask = 0;
    ScPartMode m_startMode;
    ScPartMode m_endMode;
    std::int32_t m_plainSerial = 0;
    // Where the changed list holds the note of a change of the symbols not
    // taken yet; -1 for none.
    std::int32_t m_linesNote = -1;
    std::weak_ptr<ChangedParts> m_changedList;
    friend class ChangedParts;
};

// Reads a metronome mark (tempo note, dots, "=", numbers) starting at `start`
// in `symbols`: note value -1 and zeros when none; true when a note value was
// seen and the bpm is above 0.
bool parseMetronomeSymbols(const std::vector<Symbol*>& symbols, const Symbol* start, int& noteValue, int& dots,
                           int& bpm, int& secondBpm, const Symbol** last);
