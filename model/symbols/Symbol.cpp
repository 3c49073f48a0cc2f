/*
 * Gives every braille sign its common behaviour: neutral answers to note queries, the factory that
 * picks a class for a dictionary entry, and time signature arithmetic, which goes from an entry's
 * column through one table to beats and steps. Assigning to a symbol's entry or output mask passes
 * through operators that raise two shared counters when a line could change, so code that keeps
 * line places can compare a remembered count with the current one.
 */
#include "model/symbols/Symbol.h"

#include "model/dictionary/DiWord.h"
#include "model/symbols/SNoteAttr.h"
#include "model/symbols/SymbolDescription.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/symbols/SyBeatGroup.h"
#include "model/symbols/SyNote.h"
#include "model/symbols/SyRest.h"
#include "model/symbols/SymbolAccess.h"
#include "model/score/Watch.h"

#include <array>
#include <atomic>
#include <cmath>

namespace {

// The factor is how many measures getMeasureGroupSteps joins: a 3/8 measure is 720 steps, and its
// factor 3 gives 2160.
struct TimeSignatureRow {
    int beatType;
    int beats;
    int factor;
};

// The numbered time signatures, entries (41, 1, column), by column.
constexpr std::array<TimeSignatureRow, 35> kTimeSignatureTable = {{
    {4, 4, 1},  {2, 2, 1},  {2, 2, 1},  {2, 3, 1},  {2, 4, 1},  {2, 6, 1},  {4, 2, 2},
    {4, 3, 2},  {4, 4, 1},  {4, 5, 1},  {4, 6, 1},  {4, 7, 1},  {4, 8, 1},  {4, 12, 1},
    {4, 16, 1}, {8, 2, 4},  {8, 3, 3},  {8, 4, 2},  {8, 5, 2},  {8, 6, 2},  {8, 7, 2},
    {8, 8, 1},  {8, 9, 1},  {8, 12, 1}, {8, 16, 1}, {16, 2, 8}, {16, 3, 6}, {16, 4, 4},
    {16, 5, 4}, {16, 6, 3}, {16, 7, 3}, {16, 8, 2}, {16, 9, 2}, {16, 12, 2}, {16, 16, 1},
}};

const TimeSignatureRow* timeSignatureRowOf(const DiWord* entry)
{
    if (entry == nullptr)
        return nullptr;
    // A negative column becomes a huge unsigned number, so the one comparison below rejects it
    // along with columns from 35 up.
    const auto column = static_cast<std::size_t>(entry->column());
    return column < kTimeSignatureTable.size() ? &kTimeSignatureTable[column] : nullptr;
}

// Starts at 1 and only grows, so that 0 can mark places never found. It is
// never reset: a count met again would let stale places pass for current.
std::atomic<std::uint64_t> g_lineChangeGeneration{1};

bool isLineOrBlockChangeEntry(const DiWord* entry)
{
    return entry != nullptr && symbol_access::isLineOrBlockChange(entry->kind());
}

std::atomic<std::uint64_t> g_lineEndGeneration{1};

void noteLineEndChange()
{
    g_lineEndGeneration.fetch_add(1, std::memory_order_relaxed);
}

// Needs the old entry as well as the new one. A plain sign replaced by a line change raises both
// counts; a line change replaced by a block change raises only the line end count; one plain sign
// put for another raises neither.
void noteLineChangeKind(const DiWord* before, const DiWord* after)
{
    const bool was = isLineOrBlockChangeEntry(before);
    const bool is = isLineOrBlockChangeEntry(after);
    if (was != is)
        g_lineChangeGeneration.fetch_add(1, std::memory_order_relaxed);
    // A line change of another form (a page change, a block change) ends its
    // line otherwise.
    if ((was || is) && before != after)
        noteLineEndChange();
}

}  // namespace

Symbol::Symbol() = default;

Symbol::Symbol(std::int16_t tag, const DiWord* entry) : m_word(entry), m_tag(tag) {}

Symbol::Symbol(const DiWord* entry) : m_word(entry), m_tag(-1) {}

Symbol::Symbol(int kind, int row, int column, int /*extra*/)
    : m_word(SymbolDictionary::instance().getEntry(kind, row, column)), m_tag(-1)
{
}

// Copy construction raises no count, as the members' copy constructors are the default ones;
// assignment goes through the operators of SymbolEntry and OutputMask and can.
Symbol::Symbol(const Symbol& other) = default;
Symbol& Symbol::operator=(const Symbol& other) = default;
Symbol::~Symbol() = default;

SymbolEntry& SymbolEntry::operator=(const SymbolEntry& other)
{
    // Must run before m_entry is overwritten, since it compares the two entries.
    noteLineChangeKind(m_entry, other.m_entry);
    m_entry = other.m_entry;
    return *this;
}

void Symbol::setEntry(const DiWord* entry)
{
    m_word = SymbolEntry(entry);
}

std::uint64_t Symbol::lineChangeGeneration()
{
    return g_lineChangeGeneration.load(std::memory_order_relaxed);
}

std::uint64_t Symbol::lineEndGeneration()
{
    return g_lineEndGeneration.load(std::memory_order_relaxed);
}

OutputMask& OutputMask::operator=(const OutputMask& other)
{
    // Counted even when the bits are equal, because a symbol assigned over another brings its id
    // along with them.
    noteLineEndChange();
    m_bits = other.m_bits;
    return *this;
}

OutputMask& OutputMask::operator=(std::uint16_t bits)
{
    // The exclusive or leaves bit 0 set only if it differs: 0xffff to 0xfffe counts, 0xffff to
    // 0xfffd does not.
    if (((m_bits ^ bits) & 1) != 0)
        noteLineEndChange();
    m_bits = bits;
    return *this;
}

std::unique_ptr<Symbol> Symbol::clone() const
{
    return std::make_unique<Symbol>(*this);
}

// Here and in the four methods after it, head is cleared too, so a caller reusing the variable
// keeps no id from an earlier query.
const DiWord* Symbol::getSlurEnd(const SymbolID*& head) const
{
    head = nullptr;
    return nullptr;
}

const DiWord* Symbol::getGraceSlurEnd(const SymbolID*& head) const
{
    head = nullptr;
    return nullptr;
}

const DiWord* Symbol::getTieEnd(const SymbolID*& head) const
{
    head = nullptr;
    return nullptr;
}

const DiWord* Symbol::getPhraseSlurEnd(const SymbolID*& head) const
{
    head = nullptr;
    return nullptr;
}

const DiWord* Symbol::getDynamicsEnd(const SymbolID*& head) const
{
    head = nullptr;
    return nullptr;
}

void Symbol::dump(const std::string& indent) const
{
    dumpLine(indent + " Symbol", 0);
    dumpLine("SymbolID " + std::to_string(m_id.m_measure) + " " + std::to_string(m_id.m_part) + " " +
                 std::to_string(m_id.m_serial),
             0);
}

std::string Symbol::describe() const
{
    return describeBase();
}

std::string Symbol::describeBase() const
{
    return describeSymbolBase(*this);
}

// Asked of every symbol on every relayout: a class id, not a cast (nothing
// derives from a beat group).
static_assert(SyBeatGroup::kClassId == Symbol::kBeatGroupClassId);

// Initialised before any code runs, so braille() can return a reference to it even while other
// static objects are being built.
constinit const std::string Symbol::kNoBraille;

bool Symbol::isNote() const
{
    // 0x16 is 22, the note kind, held in the upper half of the code; the lower half is masked off.
    return !isBeatGroup() && (code() & 0xffff0000u) == 0x160000u;
}

void Symbol::getTimeSignature(int& beats, int& beatType) const
{
    getTimeSignatureValues(m_word, beats, beatType);
}

int Symbol::getMeasureSteps() const
{
    return timeSignatureSteps(m_word);
}

int Symbol::getMeasureGroupSteps() const
{
    // -1 marks an entry that is no time signature, 0 one whose column is outside the table.
    if (kind() != eDTime)
        return -1;
    const TimeSignatureRow* row = timeSignatureRowOf(m_word);
    return row != nullptr ? getMeasureSteps() * row->factor : 0;
}

std::unique_ptr<Symbol> makeSymbolForEntry(const DiWord* entry, std::int16_t tag, int groupKind)
{
    if (groupKind != SyBeatGroup::kOrdinaryGroupKind)
        return std::make_unique<SyBeatGroup>(tag, entry, groupKind);
    const int kind = entry != nullptr ? entry->kind() : eDUndef;
    // Has to come before the range test below: the note kind, 22, also lies under eDBreath and
    // would become an SNoteAttr.
    if (kind == eDNote)
        return std::make_unique<SyNote>(tag, entry);
    if (kind <= eDBreath)
        return std::make_unique<SNoteAttr>(tag, entry);
    if (kind == eDRest)
        return std::make_unique<SyRest>(tag, entry);
    if (kind == eDBeatGroup)
        return std::make_unique<SyBeatGroup>(tag, entry, SyBeatGroup::kOrdinaryGroupKind);
    return std::make_unique<Symbol>(tag, entry);
}

int appendSymbols(SymbolList& list, const SymbolList& other)
{
    list.insert(list.end(), other.begin(), other.end());
    return 1;
}

const DiWord* findTimeSignatureEntry(int beats, int beatType)
{
    // The first match wins: 4/4 stands at columns 0 and 8, and 2/2 at 1 and 2, so the answers are
    // columns 0 and 1.
    for (std::size_t column = 0; column < kTimeSignatureTable.size(); ++column) {
        const TimeSignatureRow& row = kTimeSignatureTable[column];
        if (row.beats == beats && row.beatType == beatType)
            return SymbolDictionary::instance().getEntry(eDTime, 1, static_cast<int>(column));
    }
    return nullptr;
}

void getTimeSignatureValues(const DiWord* entry, int& beats, int& beatType)
{
    const TimeSignatureRow* row = timeSignatureRowOf(entry);
    beats = row != nullptr ? row->beats : 0;
    beatType = row != nullptr ? row->beatType : 0;
}

int timeSignatureSteps(const DiWord* entry)
{
    if (entry == nullptr || entry->kind() != eDTime)
        return 0;
    const TimeSignatureRow* row = timeSignatureRowOf(entry);
    if (row == nullptr)
        return 0;
    // A quarter note is 480 steps. The cast keeps the division out of integers, where 6/8 would be
    // 0; here it gives 0.75 * 4 * 480 = 1440.
    const double steps = static_cast<double>(row->beats) / row->beatType * 4 * 480;
    return static_cast<int>(std::fabs(steps));
}
