#pragma once

// One braille music sign placed in a part-measure: a dictionary entry with its
// registration id, output and translation switches, and its links to the page
// layout and to the song event made from it. The derived kinds (SNoteAttr,
// SyRest, SyNote, SyBeatGroup) override only what concerns them, so any symbol
// can be asked for a duration, a pitch or an attached slur and symbols without
// one give a neutral answer.
//
// A symbol whose entry is missing (read from an old or damaged file) reads as
// no sign (eDUndef, no cells) everywhere.

#include "model/symbols/ScMMSRecord.h"
#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolCode.h"
#include "model/symbols/SymbolID.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class SNoteAttrMode;
class SyNotePitchOctave;
class SyRest;
class ViewSymbol;

// A list of dictionary entries answered by the sign queries; empty = none.
using WordList = std::vector<const DiWord*>;

// A symbol's dictionary entry: read as the entry's pointer anywhere, changed
// only by its symbol (Symbol::setEntry and assignment), which tells the part
// lists when a symbol becomes or stops being a line or block change.
class SymbolEntry {
public:
    SymbolEntry() = default;
    explicit SymbolEntry(const DiWord* entry) : m_entry(entry) {}
    SymbolEntry(const SymbolEntry&) = default;
    operator const DiWord*() const { return m_entry; }
    const DiWord* operator->() const { return m_entry; }
    const DiWord* get() const { return m_entry; }

private:
    friend class Symbol;
    SymbolEntry& operator=(const SymbolEntry& other);
    const DiWord* m_entry = nullptr;
};

// A symbol's output switches (bit i: cell i is output): read as the bits
// anywhere; a change of bit 0, which tells whether a line ending at the symbol
// is output, and a copy from another symbol's (the symbol assigned over, its
// id with it) are counted by Symbol::lineEndGeneration.
class OutputMask {
public:
    OutputMask() = default;
    OutputMask(std::uint16_t bits) : m_bits(bits) {}
    OutputMask(const OutputMask&) = default;
    OutputMask& operator=(const OutputMask& other);
    OutputMask& operator=(std::uint16_t bits);
    OutputMask& operator|=(std::uint16_t bits) { return *this = static_cast<std::uint16_t>(m_bits | bits); }
    OutputMask& operator&=(std::uint16_t bits) { return *this = static_cast<std::uint16_t>(m_bits & bits); }
    OutputMask& operator^=(std::uint16_t bits) { return *this = static_cast<std::uint16_t>(m_bits ^ bits); }
    operator std::uint16_t() const { return m_bits; }

private:
    std::uint16_t m_bits = 0xffff;
};

class Symbol {
public:
    static constexpr int kClassId = 12;
    static constexpr int kUndefinedNoteType = 6;
    static constexpr int kUndefinedPitch = 7;
    static constexpr int kUndefinedOctave = -15;
    static constexpr int kNoClef = 17;
    static constexpr int kAllKinds = eDUndef;  // kind argument of getAttachedSymbols: no filter
    static constexpr int kBeatGroupClassId = 22;  // SyBeatGroup::kClassId

    // Empty symbol for reading an archive: no entry, tag 0.
    Symbol();
    Symbol(std::int16_t tag, const DiWord* entry);
    explicit Symbol(const DiWord* entry);
    // The entry at (kind, row, column) of the dictionary; tag -1. The fourth argument is not used.
    Symbol(int kind, int row, int column, int extra = 0);
    Symbol(const Symbol& other);
    Symbol& operator=(const Symbol& other);
    virtual ~Symbol();

    // A new copy of the same class.
    virtual std::unique_ptr<Symbol> clone() const;

    virtual int getClassId() const { return kClassId; }
    // The symbol as a rest or note (SyRest and the classes made from it),
    // else null: the layout asks this of every symbol on every relayout.
    virtual SyRest* asRest() { return nullptr; }
    virtual const SyRest* asRest() const { return nullptr; }
    virtual int getPartIndex() const { return m_id.getPartIndex(); }
    virtual int getMeasureNo() const { return m_id.getMeasureNo(); }

    virtual void setVoiceKey1(int) {}
    virtual void setVoiceKey2(int) {}
    virtual void setNoteState(const SNoteAttrMode&) {}
    virtual void setDuration(double) {}
    virtual void setStartStep(double) {}
    virtual SNoteAttrMode* getNoteState() { return nullptr; }
    virtual const SNoteAttrMode* getNoteState() const { return nullptr; }
    virtual int getVoiceKey1() const { return 0; }
    virtual int getVoiceKey2() const { return 0; }
    virtual double getStartStep() const { return 0.0; }
    virtual double getDuration() const { return 0.0; }
    virtual int getTupletNumber() const { return 0; }
    virtual int getTupletIndex() const { return 0; }
    virtual int getNoteType() const { return kUndefinedNoteType; }
    virtual int getDotCount() const { return 0; }
    virtual int getTupletWord() const { return -1; }
    virtual int getTupletTotal() const { return 0; }
    virtual WordList getAttachedSigns(int /*kind*/) const { return {}; }
    virtual const DiWord* findAttachedSign(int /*kind*/, int /*column*/) const { return nullptr; }
    virtual WordList getExpressionSigns() const { return {}; }
    virtual WordList getAbbreviationSigns() const { return {}; }
    virtual WordList getHandSigns() const { return {}; }
    // The chord signs (note entries) in force on a note or rest.
    virtual WordList getChordSigns() const { return {}; }
    // Head results: the sign's entry (or null), and `head` the id of the note where the sign began.
    virtual const DiWord* getSlurEnd(const SymbolID*& head) const;
    virtual const DiWord* getGraceSlurEnd(const SymbolID*& head) const;
    virtual const DiWord* getTieEnd(const SymbolID*& head) const;
    virtual const DiWord* getPhraseSlurEnd(const SymbolID*& head) const;
    virtual const DiWord* getDynamicsEnd(const SymbolID*& head) const;
    virtual bool endsDynamicsAtPrevious() const { return false; }
    virtual SyNotePitchOctave* getPitchOctave() { return nullptr; }
    virtual void dump(const std::string& indent) const;
    virtual int getPitch() const { return kUndefinedPitch; }
    virtual int getOctave() const { return kUndefinedOctave; }
    virtual const SymbolID* getLinkedNoteId() const { return nullptr; }
    virtual int getClef() const { return kNoClef; }
    virtual WordList getFingerSigns() const { return {}; }
    virtual void addChordPitch(const SyNotePitchOctave&) {}
    virtual int getChordCount() const { return 0; }
    virtual std::span<const SyNotePitchOctave> getChordPitches() const { return {}; }
    virtual WordList getAttachedSymbols(int /*kind*/) const { return {}; }
    // The text shown for the symbol in the translation-information window.
    virtual std::string describe() const;
    virtual bool isStem() const { return false; }
    virtual void setClef(int) {}
    virtual void setLinkedNoteId(const SymbolID&) {}
    virtual bool hasLinkedNote() const { return false; }
    virtual bool isGraceNote() const { return false; }
    virtual void setCarrierId(const SymbolID&) {}
    virtual const SymbolID* getCarrierId() const { return nullptr; }

    std::int32_t getSerial() const { return m_id.m_serial; }
    void setTag(std::int16_t tag) { m_tag = tag; }
    bool isBeatGroup() const { return getClassId() == kBeatGroupClassId; }
    // A note entry in an object that is not a beat group.
    bool isNote() const;

    // Puts another dictionary entry in place of the symbol's own.
    void setEntry(const DiWord* entry);
    // Counts the changes of any symbol into or out of a line or block change
    // by its entry (never 0): a part's kept places of its line and block
    // changes hold while the count stays as it was when they were found.
    static std::uint64_t lineChangeGeneration();
    // Counts, besides, the changes of what a line cut reads of the symbols
    // its lines end at, their lists left as they were: a line or block
    // change's entry put in place of another, its output bit, a symbol
    // assigned over another (never 0).
    static std::uint64_t lineEndGeneration();

    // The entry's code; the no-sign code when the entry is missing. Inline:
    // the layout asks it dozens of times for every symbol of a relayout.
    SymbolCode code() const { return m_word != nullptr ? m_word->code : kNoSymbolCode; }
    int kind() const { return symbolCodeKind(code()); }
    int row() const { return symbolCodeRow(code()); }
    int column() const { return symbolCodeColumn(code()); }
    // The entry's braille text; empty when the entry is missing.
    const std::string& braille() const { return m_word != nullptr ? m_word->braille : kNoBraille; }

    // Time-signature queries on the symbol's entry.
    void getTimeSignature(int& beats, int& beatType) const;
    int getMeasureSteps() const;
    int getMeasureGroupSteps() const;

    SymbolID m_id;
    SymbolEntry m_word;                 // shared with the dictionary, never owned
    std::int16_t m_tag = 0;
    std::uint8_t m_translate = 1;       // 1 takes part in translation
    OutputMask m_output_mask;           // bit i: cell i is output
    std::uint16_t m_mark = 0;
    ViewSymbol* m_layout = nullptr;     // placed record in the page layout, set by the layout; never stored
    ScMMSRecord m_mms;
    std::int32_t m_extra1 = 0;
    std::int32_t m_extra2 = 0;

protected:
    // The lines of the base description and of the kinds that extend it.
    std::string describeBase() const;

private:
    static const std::string kNoBraille;
};

// The class the symbol factory makes for an entry: a beat group for a group
// kind other than 99 whatever the entry, else by the entry's dictionary kind
// (22 SyNote, up to 37 SNoteAttr, 38 SyRest, 67 SyBeatGroup, others Symbol).
std::unique_ptr<Symbol> makeSymbolForEntry(const DiWord* entry, std::int16_t tag, int groupKind = 99);

// A list that refers to symbols owned elsewhere (selections, work lists).
using SymbolList = std::vector<Symbol*>;
// Appends the other list's pointers (no copies); answers 1.
int appendSymbols(SymbolList& list, const SymbolList& other);

// Numbered time signatures: entries (41, 1, column), columns 0-34.
const DiWord* findTimeSignatureEntry(int beats, int beatType);
void getTimeSignatureValues(const DiWord* entry, int& beats, int& beatType);
int timeSignatureSteps(const DiWord* entry);
