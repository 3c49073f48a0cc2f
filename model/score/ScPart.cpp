/*
 * Holds the symbols of one part-measure, header line or page top line, numbers them, and answers
 * lookups, step extents and lyric positions from them. Symbols exist in two forms: objects in
 * m_symbols, and the cells of a braille line held as bytes in m_plainCells, which symbols() turns
 * into objects the first time a method needs them. Methods that add, replace or remove symbols
 * drop the kept line change indices and note the change in the ChangedParts list, which is held
 * weakly, so reports are skipped once it is gone. Several answers also depend on the score and
 * layout that CurrentScore names at the time of the call.
 */
#include "model/score/ScPart.h"

#include "model/score/ChangedParts.h"
#include "model/score/CurrentScore.h"
#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/files/CFileBase.h"
#include "model/lines/ScAllLayout.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/ModelServices.h"
#include "model/symbols/SyBeatGroup.h"
#include "model/symbols/SyRest.h"
#include "model/symbols/Symbol.h"
#include "model/symbols/SymbolAccess.h"
#include "model/score/SharedUtilities.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

using namespace symbol_access;

namespace {

// The layout-mask bit of the current layout; all layouts when the index is 0
// (no score yet) or outside the five layouts.
std::uint16_t currentLayoutBit()
{
    const int index = CurrentScore::layoutIndex();
    if (index <= 0 || index >= ScAllLayout::LayoutCount)
        return ScPart::kAllLayouts;
    return static_cast<std::uint16_t>(1u << index);
}

constexpr int kNoClef = 17;

bool currentScoreIsJapanese()
{
    // With no current score the answer is false, so a line made before a score is set starts
    // without the kana bit.
    const Score* score = CurrentScore::score();
    return score && score->getLanguage() == 1;
}

// Both carried states back to their defaults with no clef; the kana mode the
// part was made with stays.
void resetCarriedStates(ScPart& part)
{
    // The kana bit is read before clear() and or-ed back after it, so it survives whatever clear()
    // does to the on bits.
    for (ScPartMode* mode : {&part.getStartMode(), &part.getEndMode()}) {
        const auto kana = mode->m_di_mode.m_on_bits & ScPart::kKanaModeBit;
        mode->clear();
        mode->m_di_mode.m_on_bits |= kana;
        mode->m_clef = kNoClef;
    }
}

} // namespace

ScPart::ScPart(int measure, int part, int measureSteps, int keyCount, int keyKind, int beats, int beatType)
{
    const auto partWord = static_cast<std::uint16_t>(part & SymbolID::kPartMask);
    if (measure == -1) {
        m_id.m_part = partWord | SymbolID::kHeaderLineBit;
        m_layoutMask = currentLayoutBit();
        setKanaMode(currentScoreIsJapanese());
    } else if (measure == -2) {
        m_id.m_part = partWord | SymbolID::kTopLineBit;
        // The top line of page 0 stands in every layout; those of other pages belong to the layout
        // that is current when they are made.
        m_layoutMask = part == 0 ? kAllLayouts : currentLayoutBit();
        setKanaMode(currentScoreIsJapanese());
    } else if (measure >= 0) {
        m_id.m_measure = static_cast<std::uint16_t>(measure);
        m_id.m_part = partWord;
        m_layoutMask = kAllLayouts;
        m_startMode.m_measure_steps = static_cast<std::uint16_t>(measureSteps);
        m_startMode.m_key_count = static_cast<std::uint16_t>(keyCount);
        m_startMode.m_key_kind = static_cast<std::uint16_t>(keyKind);
        m_startMode.m_beats = beats;
        m_startMode.m_beat_type = beatType;
        m_startMode.m_clef = kNoClef;
        // Has to follow the id assignments: markChanged() reads the measure and part index from
        // m_id to find the part type. No changed list is set yet, so only the flag and the kana
        // bit are affected.
        markChanged();
    }
}

// Held cells are copied as cells, so copying a braille line does not make its symbols. The changed
// list and the note position are not copied, but the changed bit is: a copy of a changed part
// enters a list as soon as setChangedList() gives it one.
ScPart::ScPart(const ScPart& other)
    : UndoObj(other)
    , m_lineChanges(other.m_lineChanges)
    , m_plainCells(other.m_plainCells)
    , m_headerType(other.m_headerType)
    , m_id(other.m_id)
    , m_flags(other.m_flags)
    , m_layoutMask(other.m_layoutMask)
    , m_plainSerial(other.m_plainSerial)
{
    m_startMode.assign(other.m_startMode);
    m_endMode.assign(other.m_endMode);
    m_symbols.reserve(other.m_symbols.size());
    for (const auto& symbol : other.m_symbols)
        m_symbols.push_back(symbol->clone());
}

// Withdraws the part from its list, both as a changed part and as a pending note, so that neither
// entry outlives the object. A part with neither returns early without locking the list.
ScPart::~ScPart()
{
    if (!isChanged() && m_linesNote < 0)
        return;
    if (const auto list = m_changedList.lock()) {
        if (isChanged())
            list->remove(*this);
        if (m_linesNote >= 0)
            list->forgetLinesChange(m_linesNote);
    }
}

// Reached through noteLinesChange() only while m_linesNote is negative, so a run of edits makes
// one note until that position is negative again. With no list the position stays negative and the
// next edit tries again.
void ScPart::noteLinesChangeInList()
{
    if (const auto list = m_changedList.lock())
        m_linesNote = list->noteLinesChange(*this);
}

void ScPart::setFlags(std::uint32_t flags)
{
    // Read before m_flags is overwritten; the list is joined or left by comparing the old bit with
    // the new one.
    const bool wasChanged = isChanged();
    const bool same = flags == m_flags;
    m_flags = flags;
    // The layout note is also made when the flags stay the same but the changed bit is on, so
    // marking an already changed part again is still reported.
    if (!same || isChanged())
        if (const auto list = m_changedList.lock())
            list->noteForLayout(*this);
    // Only a flip of the changed bit alters membership: flags 4 to 5 add the part, 1 to 4 remove
    // it, and 1 to 5 leave it where it is.
    if (isChanged() == wasChanged)
        return;
    if (const auto list = m_changedList.lock()) {
        if (wasChanged)
            list->remove(*this);
        else
            list->add(*this);
    }
}

void ScPart::setChangedList(const std::shared_ptr<ChangedParts>& list)
{
    // The old list is left while m_changedList and m_linesNote still refer to it; after the
    // assignments below there would be no way to reach its entries.
    if (const auto old = m_changedList.lock(); old && old != list) {
        if (isChanged())
            old->remove(*this);
        if (m_linesNote >= 0)
            old->forgetLinesChange(m_linesNote);
    }
    // A note position has meaning only in the list that gave it. This test also covers an old list
    // that has already expired, where the block above was skipped. Setting the same list again
    // keeps the position.
    if (!reportsTo(list))
        m_linesNote = -1;
    m_changedList = list;
    // Joining a score changes what its lines are cut from.
    noteLinesChange();
    if (list)
        list->noteForLayout(*this);
    if (isChanged() && list)
        list->add(*this);
}

std::unique_ptr<UndoObj> ScPart::clone() const
{
    return copy();
}

int ScPart::getMeasureIndex() const
{
    return m_id.getMeasureNo();
}

void ScPart::renumber(int measure, int index)
{
    m_headerType.reset();
    // Held cells are read as the kind of line they were read in (a measure's
    // cells and a text line's have different entries): a part that changes
    // kind makes its symbols first.
    const bool toLine = measure == Score::HeaderMeasure || measure == Score::PageTopMeasure;
    // The comparison is true exactly when the kind flips: a measure part going to a line, or a
    // line going to a measure. It must come before the id is rewritten, since isMeasurePart()
    // reads the old one.
    if (!m_plainCells.empty() && toLine == isMeasurePart())
        symbols();
    const auto partWord = static_cast<std::uint16_t>(index & SymbolID::kPartMask);
    if (toLine) {
        m_id.m_measure = 0;
        m_id.m_part = partWord | (measure == Score::HeaderMeasure ? SymbolID::kHeaderLineBit : SymbolID::kTopLineBit);
    } else {
        m_id.m_measure = static_cast<std::uint16_t>(measure);
        m_id.m_part = partWord;
    }
    // The counter is worked out afresh from the serials present. Symbols numbered 4, 9 and 7 give
    // 9, so the next stamped symbol gets 10. The counter can therefore go down if the highest
    // symbols were removed earlier.
    std::int32_t highest = 0;
    // Walks m_symbols directly and not through symbols(), so that a line that keeps its kind can
    // be renumbered without making its held cells into objects.
    for (const auto& symbol : m_symbols) {
        symbol->m_id.m_measure = m_id.m_measure;
        symbol->m_id.m_part = m_id.m_part;
        highest = std::max(highest, symbol->m_id.m_serial);
    }
    // Symbols still held as cells take the new words when they are made.
    if (!m_plainCells.empty())
        highest = std::max(highest, m_plainSerial + static_cast<std::int32_t>(m_plainCells.size()));
    m_id.m_serial = highest;
    noteLinesChange();
}

ScPartType* ScPart::getPartType() const
{
    Score* score = CurrentScore::score();
    return score ? score->getPartType(getPartIndex()) : nullptr;
}

void ScPart::setKanaMode(bool on)
{
    if (on)
        m_startMode.m_di_mode.m_on_bits |= kKanaModeBit;
    else
        m_startMode.m_di_mode.m_on_bits &= ~kKanaModeBit;
}

void ScPart::markChanged()
{
    // Replaces the whole flag word, so kRepeatLengthFlag goes off too and the step extents are
    // taken from the symbols again.
    setFlags(kChangedFlag);
    // Header and page top lines keep the kana mode they were made with: the
    // part-type rule concerns the parts of measures only.
    if (getMeasureIndex() < 0)
        return;
    const ScPartType* type = getPartType();
    setKanaMode(type && type->m_kind == kLyricPart && currentScoreIsJapanese());
}

// Index 0 is accepted here, unlike in currentLayoutBit(). With layout 2 current the bit is 4, so
// taking a part with mask 0xFFFF out leaves 0xFFFB. An index outside the layouts leaves the mask
// alone.
void ScPart::setInLayout(bool inLayout)
{
    const int index = CurrentScore::layoutIndex();
    if (index < 0 || index >= ScAllLayout::LayoutCount)
        return;
    const auto bit = static_cast<std::uint16_t>(1u << index);
    if (inLayout)
        m_layoutMask |= bit;
    else
        m_layoutMask &= static_cast<std::uint16_t>(~bit);
}

// Looks for a bit of another layout, so a part in no layout at all also answers true, and bits
// above the last layout are ignored. With layout 1 current, mask 0x0002 gives true and 0x0006
// gives false.
bool ScPart::isOnlyInCurrentLayout() const
{
    const int current = CurrentScore::layoutIndex();
    for (int i = 0; i < ScAllLayout::LayoutCount; ++i)
        if (i != current && (m_layoutMask & (1u << i)))
            return false;
    return true;
}

bool ScPart::isInAllLayouts() const
{
    // Only the five layout bits count, so the mask need not be equal to kAllLayouts.
    return (m_layoutMask & 0x1f) == 0x1f;
}

// ---- symbols in and out ----

void ScPart::stamp(Symbol& symbol)
{
    // m_id.m_serial is the last serial given, so it is raised before use. Removing a symbol does
    // not lower it, which keeps a removed symbol's id from passing to the next one that joins.
    ++m_id.m_serial;
    symbol.m_id = SymbolID{m_id.m_measure, m_id.m_part, m_id.m_serial};
}

Symbol* ScPart::getSymbol(int index) const
{
    // The count includes held cells without making them, and makePlainSymbols() makes one symbol
    // per cell, so an index that passes here is also valid in the list below.
    if (index < 0 || index >= getSymbolCount())
        return nullptr;
    return symbols()[static_cast<std::size_t>(index)].get();
}

int ScPart::indexOf(const Symbol* symbol) const
{
    for (std::size_t i = 0; i < symbols().size(); ++i)
        if (symbols()[i].get() == symbol)
            return static_cast<int>(i);
    return -1;
}

// The counter already stands past the serials set aside for held cells, and changeSymbols() makes
// those cells into symbols first, so the new symbol follows them in both order and serial. The
// returned pointer survives growth of the vector, because the list stores owners and not the
// symbols themselves.
Symbol* ScPart::addSymbol(std::unique_ptr<Symbol> symbol)
{
    stamp(*symbol);
    changeSymbols().push_back(std::move(symbol));
    return symbols().back().get();
}

// Since the counter does not move, it has to be set with setId() to at least the highest stored
// serial; otherwise stamp() would later give out a serial that is already in use.
Symbol* ScPart::appendStoredSymbol(std::unique_ptr<Symbol> symbol)
{
    changeSymbols().push_back(std::move(symbol));
    return symbols().back().get();
}

Symbol* ScPart::insertSymbol(std::unique_ptr<Symbol> symbol, int index)
{
    // Checked before stamping, so a refused call changes neither the counter nor the list. An
    // index equal to the count appends.
    if (index < 0 || index > getSymbolCount())
        throw std::out_of_range("ScPart::insertSymbol: index outside the symbol list");
    // The serial tells when a symbol joined and not where it stands: after an insertion, serials
    // no longer rise along the list.
    stamp(*symbol);
    SymbolVector& list = changeSymbols();
    return list.insert(list.begin() + index, std::move(symbol))->get();
}

// Gives the symbol a new id without moving it, so the kept line change indices remain right and
// only the change is noted. Ids held elsewhere for this symbol no longer find it.
Symbol& ScPart::assignSymbolID(Symbol& symbol)
{
    stamp(symbol);
    noteLinesChange();
    return symbol;
}

std::unique_ptr<Symbol> ScPart::replaceSymbolAt(std::unique_ptr<Symbol> symbol, int index)
{
    if (index < 0 || index >= getSymbolCount())
        throw std::out_of_range("ScPart::replaceSymbolAt: index outside the symbol list");
    stamp(*symbol);
    // After the swap the parameter owns the symbol that was replaced, which goes back to the
    // caller with its old id.
    std::swap(changeSymbols()[static_cast<std::size_t>(index)], symbol);
    return symbol;
}

Symbol* ScPart::createSymbol(const DiWord* entry, int position, int tag, int groupKind)
{
    auto symbol = makeSymbolForEntry(entry, static_cast<std::int16_t>(tag), groupKind);
    if (position == -1)
        return addSymbol(std::move(symbol));
    return insertSymbol(std::move(symbol), position);
}

void ScPart::removeAllSymbols()
{
    // The steps of changeSymbols() are done here by hand because calling it would make symbols of
    // the held cells only to delete them. The serial counter stays, so later symbols do not reuse
    // the old ids.
    m_lineChanges.generation = 0;
    noteLinesChange();
    m_plainCells.clear();
    m_symbols.clear();
}

void ScPart::removeSymbolAt(int index)
{
    // The returned owner is dropped at once, which deletes the symbol.
    takeSymbolAt(index);
}

void ScPart::removeSymbol(const Symbol* symbol)
{
    const int index = indexOf(symbol);
    if (index >= 0)
        removeSymbolAt(index);
}

ScPart::SymbolVector ScPart::takeAllSymbols()
{
    // The symbols leave with the ids they had, and the counter is not reset.
    SymbolVector taken;
    taken.swap(changeSymbols());
    return taken;
}

std::unique_ptr<Symbol> ScPart::takeSymbolAt(int index)
{
    if (index < 0 || index >= getSymbolCount())
        throw std::out_of_range("ScPart: symbol index outside the list");
    SymbolVector& list = changeSymbols();
    auto taken = std::move(list[static_cast<std::size_t>(index)]);
    list.erase(list.begin() + index);
    return taken;
}

// ---- lookups ----

Symbol* ScPart::findSymbol(const SymbolID& id) const
{
    for (const auto& symbol : symbols())
        if (symbol->m_id == id)
            return symbol.get();
    return nullptr;
}

Symbol* ScPart::findFirstOfKind(int kind) const
{
    for (const auto& symbol : symbols())
        if (symbol->kind() == kind)
            return symbol.get();
    return nullptr;
}

int ScPart::countSymbolsOfKind(int kind) const
{
    // eDUndef stands for any kind and is answered from the count, without making held cells into
    // symbols.
    if (kind == eDUndef)
        return getSymbolCount();
    return static_cast<int>(std::count_if(symbols().begin(), symbols().end(),
                                          [kind](const auto& s) { return s->kind() == kind; }));
}

Symbol* ScPart::findLastBarLine() const
{
    for (auto it = symbols().rbegin(); it != symbols().rend(); ++it)
        if (isBarLine(**it))
            return it->get();
    return nullptr;
}

Symbol* ScPart::getNextNoteOrRest(const SymbolID& id) const
{
    // The flag is set after the test, so the symbol with the given id is never its own successor.
    // An id that is not in the list gives null.
    bool after = false;
    for (const auto& symbol : symbols()) {
        if (after && isNoteOrRest(*symbol))
            return symbol.get();
        if (symbol->m_id == id)
            after = true;
    }
    return nullptr;
}

// The nearest note before the symbol, rests not counted. A null symbol asks for the last note of
// the part; one whose id is not in the list gives null. Symbols are matched by id and not by
// address.
Symbol* ScPart::getPrevNote(const Symbol* symbol) const
{
    Symbol* found = nullptr;
    for (const auto& s : symbols()) {
        if (symbol && s->m_id == symbol->m_id)
            return found;
        if (s->kind() == eDNote)
            found = s.get();
    }
    return symbol ? nullptr : found;
}

Symbol* ScPart::getPrevNoteOrRest(const SymbolID& id) const
{
    Symbol* found = nullptr;
    for (const auto& s : symbols()) {
        if (s->m_id == id)
            return found;
        if (isNoteOrRest(*s))
            found = s.get();
    }
    return nullptr;
}

// When several notes share the voice and the step, as in a chord, the first in list order is
// returned. Symbols without a note state are passed over.
Symbol* ScPart::findNoteOrRestAt(int voiceKey1, int voiceKey2, double step) const
{
    for (const auto& s : symbols()) {
        if (!isNoteOrRest(*s) || !std::as_const(*s).getNoteState())
            continue;
        if (s->getVoiceKey1() == voiceKey1 && s->getVoiceKey2() == voiceKey2
            && nearlyEqual(s->getStartStep(), step, -1.0))
            return s.get();
    }
    return nullptr;
}

std::vector<Symbol*> ScPart::getSymbolArray(bool translatedOnly) const
{
    std::vector<Symbol*> result;
    for (const auto& s : symbols())
        if (!translatedOnly || isTranslated(*s))
            result.push_back(s.get());
    return result;
}

std::vector<Symbol*> ScPart::getMarkedSymbols() const
{
    std::vector<Symbol*> result;
    for (const auto& s : symbols())
        if (s->m_mark != 0)
            result.push_back(s.get());
    return result;
}

// The result is the number of symbols in the part, not the number that were marked.
int ScPart::clearSymbolMarks()
{
    for (auto& s : symbols())
        s->m_mark = 0;
    return getSymbolCount();
}

std::string ScPart::getBrailleText() const
{
    std::string text;
    for (const auto& s : symbols())
        text += s->braille();
    return text;
}

int ScPart::getBrailleTextLength() const
{
    int length = 0;
    for (const auto& s : symbols())
        length += brailleLength(*s);
    return length;
}

int ScPart::getCellWidth() const
{
    const Score* score = CurrentScore::score();
    const ScoreView* view = score ? score->getView() : nullptr;
    const int measure = getMeasureIndex();
    // The measure is checked against both ends because header and page top lines have negative
    // indices and a part may carry an index the current score does not have.
    if (view && view->isStaffLayoutMode() && measure >= 0 && measure < score->getMeasureCount())
        return score->getMeasure(measure).getFixedCellWidth();
    return getBrailleTextLength();
}

namespace {

// The start and duration of a translated symbol that has a duration (rest,
// when given, is the symbol as a note or rest); false for any other.
bool stepsOf(const Symbol& symbol, const SyRest* rest, double& start, double& duration)
{
    if (!isTranslated(symbol))
        return false;
    duration = rest ? rest->getDuration() : symbol.getDuration();
    // On false the start is left as it was while the duration may have been overwritten, so
    // callers use the two only after true.
    if (duration == 0.0)
        return false;
    start = rest ? rest->getStartStep() : symbol.getStartStep();
    return true;
}

} // namespace

// The search begins at 0, so the result is never positive: starts of -480 and 0 give -480, while
// starts of 240 and 480 give 0.
double ScPart::getMinStartStep() const
{
    if (symbols().empty() || (m_flags & kRepeatLengthFlag))
        return 0.0;
    double least = 0.0;
    double start = 0.0;
    double duration = 0.0;
    for (const auto& s : symbols())
        if (stepsOf(*s, nullptr, start, duration))
            least = std::min(least, start);
    return least;
}

// The furthest end counts, not that of the last symbol, since voices follow one another in the
// list. Symbols at 0 lasting 960 and at 0 lasting 480 give 960. With the repeat-length flag the
// measure length of the end mode is used instead.
double ScPart::getEndStep() const
{
    if (m_flags & kRepeatLengthFlag)
        return m_endMode.m_measure_steps;
    double end = 0.0;
    double start = 0.0;
    double duration = 0.0;
    for (const auto& s : symbols())
        if (stepsOf(*s, nullptr, start, duration))
            end = std::max(end, start + duration);
    return end;
}

ScPart::Extent ScPart::refreshNotes(const Score& score, bool playLengths)
{
    Extent extent;
    double start = 0.0;
    double duration = 0.0;
    for (const auto& s : symbols()) {
        extent.brailleLength += brailleLength(*s);
        SyRest* rest = isTranslated(*s) ? s->asRest() : nullptr;
        if (stepsOf(*s, rest, start, duration)) {
            extent.endStep = std::max(extent.endStep, start + duration);
            extent.minStartStep = std::min(extent.minStartStep, start);
        }
        // A negative play length means it has not been worked out yet, so values already set are
        // kept. The linked note is searched in the whole score because it may stand in another
        // part-measure.
        if (playLengths && rest && rest->getPlayLength() < 0) {
            const SymbolID* linked = rest->getLinkedNoteId();
            rest->setPlayLength(rest->computePlayLength(linked ? score.findSymbol(*linked) : nullptr));
        }
    }
    // Applied after the walk and not as an early return, because the braille length and the play
    // lengths are needed in this case too. cellWidth keeps its default here.
    if (m_flags & kRepeatLengthFlag) {
        extent.endStep = m_endMode.m_measure_steps;
        extent.minStartStep = 0.0;
    }
    return extent;
}

int ScPart::getKeyNaturalCount() const
{
    // A changed part answers 0 without looking at its symbols.
    if (isChanged())
        return 0;
    // Of the key symbols only those in rows 2, 5, 8 and so on count, and the column holds the
    // number less one: row 5, column 2 gives 3. The first such symbol decides.
    for (const auto& s : symbols())
        if (s->kind() == eDKey && s->row() % 3 == 2)
            return s->column() + 1;
    return 0;
}

// Row 2 holds the signs that set the type or open a number; other rows hold digits, gathered in
// decimal into the number that is open. Row 2 column 4, digits 1 and 2, row 2 column 3, digit 8
// gives type 1, first 12, second 8. Digits met before a number is opened are dropped.
void ScPart::getMeasureRepeat(int& type, int& first, int& second) const
{
    type = 0;
    first = 0;
    second = 0;
    int numberIndex = 0;
    for (const auto& s : symbols()) {
        if (!isTranslated(*s) || s->kind() != eDMeasureRepeat)
            continue;
        const int column = s->column();
        if (s->row() != 2) {
            if (s->row() == 1)
                type = 1;
            if (numberIndex == 1)
                first = first * 10 + column;
            else if (numberIndex == 2)
                second = second * 10 + column;
            continue;
        }
        if (column <= 2)
            type = 2;
        else if (column == 3)
            ++numberIndex;
        else if (column == 4) {
            type = 1;
            ++numberIndex;
        } else if (column == 5)
            type = 3;
    }
    // With a single number both results are the same, so the caller can read them as a range.
    if (second == 0)
        second = first;
}

// Reads forward from `start` and stops at the first symbol that cannot belong to the mark. Tempo
// note columns 5, 0 and 1 followed by digits 1, 2, 0 give note value 2, one dot and bpm 120. A
// start that is not in the list gives false. `last` is written only when a digit is taken, so the
// caller sets it beforehand.
bool parseMetronomeSymbols(const std::vector<Symbol*>& symbols, const Symbol* start, int& noteValue, int& dots,
                           int& bpm, int& secondBpm, const Symbol** last)
{
    noteValue = -1;
    dots = 0;
    bpm = 0;
    secondBpm = 0;
    bool started = false;
    bool noteSeen = false;
    // Digits go to the tempo chosen by the latest column 1 or 2 sign. While this is null a digit
    // ends the reading.
    int* target = nullptr;
    for (const Symbol* s : symbols) {
        if (!started && s != start)
            continue;
        started = true;
        const int kind = s->kind();
        if (kind == eDTempoNote) {
            const int column = s->column();
            if (column >= 3) {
                noteValue = column - 3;
                noteSeen = true;
            } else if (noteSeen && column == 0) {
                ++dots;
            } else if (noteSeen && column == 1) {
                target = &bpm;
            } else if (noteSeen && column == 2) {
                target = &secondBpm;
            }
        } else if (kind == eDNumber && target) {
            *target = *target * 10 + s->column();
            if (last)
                *last = s;
        } else if (kind != eDNumberMode) {
            break;
        }
    }
    return noteSeen && bpm > 0;
}

bool ScPart::getMetronome(const Symbol* start, int& noteValue, int& dots, int& bpm, int& secondBpm,
                         const Symbol** last) const
{
    return parseMetronomeSymbols(getSymbolArray(), start, noteValue, dots, bpm, secondBpm, last);
}

// Numbers only the beat groups that carry no number of their own: in the order unnumbered,
// numbered, unnumbered, the last has index 1. Null, another kind of symbol, a numbered group or a
// group of another part gives -1.
int ScPart::getBeatGroupIndex(const Symbol* group) const
{
    const auto* beatGroup = dynamic_cast<const SyBeatGroup*>(group);
    if (!beatGroup || beatGroup->hasNumber())
        return -1;
    int index = 0;
    for (const auto& s : symbols()) {
        if (s.get() == group)
            return index;
        const auto* other = dynamic_cast<const SyBeatGroup*>(s.get());
        if (other && !other->hasNumber())
            ++index;
    }
    return -1;
}

bool ScPart::isProvisionalMeasure() const
{
    // From the end, where the bar line stands, until both are known: a
    // relayout asks this of every part-measure with a bar.
    bool hasBar = false;
    bool hasContent = false;
    const SymbolVector& list = symbols();
    for (auto it = list.rbegin(); it != list.rend() && !(hasBar && hasContent); ++it) {
        const int k = (*it)->kind();
        if (isBarOrEndLine(k))
            hasBar = true;
        else if (k != eDSpace && !isLineOrBlockChange(k))
            hasContent = true;
    }
    const int measure = getMeasureIndex();
    const Score* score = CurrentScore::score();
    // A part holding a bar but no content is provisional from measure 1 on when the same part of
    // the previous measure is absent, is empty or does not end in a bar line. A bar together with
    // content is never provisional.
    if (hasBar) {
        if (hasContent || measure < 1)
            return false;
        const ScPart* previous = score ? score->getPart(measure - 1, getPartIndex()) : nullptr;
        if (!previous || previous->symbols().empty())
            return true;
        return !isBarLine(*previous->symbols().back());
    }
    // Without a bar, a part of nothing but spaces and line changes is not provisional; an empty
    // one goes on to the test below.
    if (!symbols().empty() && !hasContent)
        return false;
    // The last measure of the score may lack its bar line; an earlier one without it is
    // provisional. With no current score the answer is true.
    return !(score && measure == score->getMeasureCount() - 1);
}

// Finds the step and x position of a note for a lyric by walking one voice from step 0, each
// symbol's duration leading to the next. Note numbers count from 0 and rests are not counted; -1
// asks for a place before the first note, and -2 returns 0 with id and x untouched. The measure
// length comes back when the voice breaks off or has too few notes.
double ScPart::getNoteStepFromLyric(int lyricVoice, int noteNumber, SymbolID& id, int& x) const
{
    if (noteNumber == -2)
        return 0.0;
    id = SymbolID{};
    if (m_endMode.m_attr_modes.empty())
        return 0.0;
    std::vector<std::pair<int, int>> voices;
    for (const auto& s : symbols()) {
        if (!s->isNote() || !std::as_const(*s).getNoteState())
            continue;
        const std::pair<int, int> voice{s->getVoiceKey1(), s->getVoiceKey2()};
        if (std::find(voices.begin(), voices.end(), voice) == voices.end())
            voices.push_back(voice);
    }
    // Voices are numbered from 1 in the order their first notes appear, and a number too high
    // takes the last one: with two voices, 5 is read as 2. A part without notes gives 0 and
    // returns below.
    lyricVoice = std::min(lyricVoice, static_cast<int>(voices.size()));
    if (lyricVoice <= 0)
        return 0.0;
    const auto [key1, key2] = voices[static_cast<std::size_t>(lyricVoice - 1)];
    const double length = m_endMode.m_measure_steps;
    const Score* score = CurrentScore::score();
    const ScoreView* view = score ? score->getView() : nullptr;
    int notesMet = 0;
    double position = 0.0;
    while (position < length) {
        const Symbol* found = findNoteOrRestAt(key1, key2, position);
        // Where the voice has nothing at this step, the symbol of the same first key with second
        // key 0 carries the walk on, so a voice that splits for only some of the measure can still
        // be followed.
        if (!found && key2 > 0)
            found = findNoteOrRestAt(key1, 0, position);
        if (!found)
            return length;
        if (found->isNote()) {
            const bool first = noteNumber == -1 && notesMet == 0;
            if (notesMet == noteNumber || first) {
                int markX = 0;
                // Without a view or a mark position there is no x to give, so the id is emptied as
                // well and the step is 0.
                if (!view || !view->getMarkX(*found, markX)) {
                    id = SymbolID{};
                    return 0.0;
                }
                id = found->m_id;
                x = first ? markX - 2 * view->getLyricRow2() : markX;
                // The place before the first note lies 480 steps ahead of it, so a first note at
                // step 0 gives -480.
                return first ? found->getStartStep() - 480.0 : found->getStartStep();
            }
            ++notesMet;
        }
        // A symbol without a duration would hold the walk in place.
        if (found->getDuration() <= 0.0)
            return length;
        position += found->getDuration();
    }
    return length;
}

bool ScPart::equals(const ScPart& other) const
{
    // The cheap fields come first, so parts that differ in them are told apart without making held
    // cells into symbols. The changed list and the note position are not compared.
    if (m_headerType != other.m_headerType || !(m_id == other.m_id) || m_flags != other.m_flags
        || m_layoutMask != other.m_layoutMask || !m_startMode.equals(other.m_startMode)
        || !m_endMode.equals(other.m_endMode) || symbols().size() != other.symbols().size())
        return false;
    for (std::size_t i = 0; i < symbols().size(); ++i) {
        const Symbol& a = *symbols()[i];
        const Symbol& b = *other.symbols()[i];
        if (!(a.m_id == b.m_id) || a.m_word != b.m_word || a.m_tag != b.m_tag || a.m_translate != b.m_translate
            || a.m_output_mask != b.m_output_mask || a.m_mark != b.m_mark || a.getClassId() != b.getClassId()
            || a.getStartStep() != b.getStartStep() || a.getDuration() != b.getDuration()
            || a.m_extra1 != b.m_extra1 || a.m_extra2 != b.m_extra2)
            return false;
    }
    return true;
}

bool ScPart::readBrailleLine(CFileBase& file)
{
    std::string line;
    int emptyLines = 0;
    const bool read = file.readLine(line, emptyLines);
    fillBrailleLine(line, file.cellsPerLine());
    return read;
}

void ScPart::fillBrailleLine(const std::string& cells, int cellsPerLine)
{
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    markChanged();
    setLayoutMask(kAllLayouts);
    resetCarriedStates(*this);
    // Called for its effects: cells still held from an earlier fill become symbols before
    // m_plainCells is replaced, the kept indices go, and the change is noted.
    changeSymbols();
    const std::size_t limit = cellsPerLine > 0 ? static_cast<std::size_t>(cellsPerLine) : cells.size();
    // One symbol per cell and the line change, held as cells until asked for:
    // a file of many lines holds them all at once.
    std::string plain;
    plain.reserve(std::min(cells.size(), limit) + 1);
    for (std::size_t i = 0; i < cells.size() && i < limit; ++i) {
        if (cells[i] == '\0')
            break;
        // Bytes that are no braille cell (non-ASCII text) have no entry and are left out.
        const char cell = CFileBase::brailleChar(cells[i]);
        if (dictionary.plainEntryForChar(cell))
            plain.push_back(cell);
    }
    plain.push_back(CFileBase::kBlankCell);
    // The serials are set aside now although the symbols are made later. With the counter at 0,
    // three cells and the line change leave m_plainSerial at 0 and the counter at 4, so the cell
    // at index i stands for serial m_plainSerial + i + 1. The other methods that read held cells
    // rely on this.
    m_plainSerial = m_id.m_serial;
    m_id.m_serial += static_cast<std::int32_t>(plain.size());
    m_plainCells = std::move(plain);
}

// The entry of the held cell at the index; the last cell is the line change.
const DiWord* ScPart::plainEntry(std::size_t index) const
{
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    if (index + 1 < m_plainCells.size())
        return dictionary.plainEntryForChar(m_plainCells[index]);
    return dictionary.noteEntryForChar(CFileBase::kBlankCell, isMeasurePart(), 1, false, 1);
}

// Const because it changes only the form of the content, which is why no change is noted in the
// list. It must work on m_symbols directly: symbols() would call it again while the cells are
// still there.
void ScPart::makePlainSymbols() const
{
    m_lineChanges.generation = 0;
    m_symbols.reserve(m_symbols.size() + m_plainCells.size());
    for (std::size_t i = 0; i < m_plainCells.size(); ++i) {
        auto symbol = makeSymbolForEntry(plainEntry(i), 0, kOrdinarySymbol);
        symbol->m_id = SymbolID{m_id.m_measure, m_id.m_part, m_plainSerial + static_cast<std::int32_t>(i) + 1};
        m_symbols.push_back(std::move(symbol));
    }
    // Emptied only after the loop, which reads the cells; from here on symbols() and madeSymbols()
    // hand out the finished list.
    m_plainCells.clear();
    m_plainCells.shrink_to_fit();
}

std::optional<std::span<const std::uint16_t>> ScPart::getLineChangeIndices() const
{
    const SymbolVector& list = symbols();
    const std::uint64_t now = Symbol::lineChangeGeneration();
    LineChanges& changes = m_lineChanges;
    // The kept indices hold for one symbol generation. A change of the list sets the kept
    // generation to 0, and a new generation means that symbol kinds may have changed; both lead to
    // a fresh walk.
    if (changes.generation != now) {
        changes.count = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!isLineOrBlockChange(*list[i]))
                continue;
            // A fourth change, or one at an index above 65535, ends the walk. The outcome is kept
            // like any other, so later calls answer none without walking again.
            if (changes.count == LineChanges::kKept || i > std::numeric_limits<std::uint16_t>::max()) {
                changes.count = LineChanges::kTooMany;
                break;
            }
            changes.at[changes.count++] = static_cast<std::uint16_t>(i);
        }
        changes.generation = now;
    }
    if (changes.count == LineChanges::kTooMany)
        return std::nullopt;
    // The span points into m_lineChanges, so it must not be used after the list changes, the
    // indices are found again or the part is gone.
    return std::span<const std::uint16_t>(changes.at.data(), changes.count);
}

std::optional<int> ScPart::getHeldCellCount(const SymbolID& first, const SymbolID& last) const
{
    // Only a part made up wholly of held cells is answered here; symbols standing before the cells
    // would not be counted.
    if (m_plainCells.empty() || !m_symbols.empty())
        return std::nullopt;
    const auto held = [&](const SymbolID& id) {
        return id.m_measure == m_id.m_measure && id.m_part == m_id.m_part && id.m_serial > m_plainSerial
            && id.m_serial <= m_plainSerial + static_cast<std::int32_t>(m_plainCells.size());
    };
    if (!held(first) || !held(last) || last.m_serial < first.m_serial)
        return std::nullopt;
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    // Turns serials back into cell indices: with m_plainSerial 10, serial 11 is index 0.
    const auto from = static_cast<std::size_t>(first.m_serial - m_plainSerial - 1);
    const auto to = static_cast<std::size_t>(last.m_serial - m_plainSerial - 1);
    // The cells within the line from the table; the line change at the end as plainEntry reads it.
    const std::size_t lastInLine = std::min(to + 1, m_plainCells.size() - 1);
    int cells = 0;
    for (std::size_t index = from; index < lastInLine; ++index)
        if (const DiWord* entry = dictionary.plainEntryForChar(m_plainCells[index]))
            cells += static_cast<int>(entry->braille.size());
    if (to + 1 == m_plainCells.size())
        if (const DiWord* entry = plainEntry(to))
            cells += static_cast<int>(entry->braille.size());
    return cells;
}

std::optional<ScPart::SymbolEnds> ScPart::getSymbolEnds() const
{
    if (m_plainCells.empty()) {
        if (m_symbols.empty())
            return std::nullopt;
        const Symbol& last = *m_symbols.back();
        return SymbolEnds{m_symbols.front()->m_id, last.m_id, isOutput(last), isPageChange(last),
                          isLineOrBlockChange(last)};
    }
    const auto count = static_cast<std::int32_t>(m_plainCells.size());
    // Symbols already made stand before the held cells, so the first of them is the start of the
    // list; otherwise it is the first held cell, under the serial it will get when made.
    const SymbolID first = m_symbols.empty() ? SymbolID{m_id.m_measure, m_id.m_part, m_plainSerial + 1}
                                             : m_symbols.front()->m_id;
    // A symbol made from a held cell is output, as every new symbol is.
    const Symbol last(0, plainEntry(m_plainCells.size() - 1));
    return SymbolEnds{first, SymbolID{m_id.m_measure, m_id.m_part, m_plainSerial + count}, isOutput(last),
                      isPageChange(last), isLineOrBlockChange(last)};
}
