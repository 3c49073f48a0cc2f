/*
 * Holds the contents of one score and answers questions about them. Symbols are reached by measure
 * and part; negative measure numbers stand for lines outside the music, such as header and
 * page-top lines, so one pair of numbers addresses both. The set-up methods fill the score and
 * finish by updating the line layout. Parts put into measures share the score's list of changed
 * parts, from which getChangedParts() and the line-cut store work. Several queries skip parts
 * marked as changed. The current score and its layout are global state, set by init() and
 * makeCurrent() and released by the destructor.
 */
#include "model/score/Score.h"

#include "model/score/ChangedParts.h"
#include "model/score/CurrentScore.h"
#include "model/score/MeasureReadAhead.h"
#include "model/dictionary/DiWord.h"
#include "model/ModelServices.h"
#include "model/files/CFileBase.h"
#include "model/symbols/Symbol.h"
#include "model/symbols/SyRest.h"
#include "model/symbols/SymbolAccess.h"
#include "model/dictionary/SymbolDictionary.h"

#include <stdexcept>

using namespace symbol_access;

Score::Score(ScoreDocument* owner)
    : m_tempLineNames(std::make_unique<ScTempLineName>())
    , m_document(owner)
    , m_changedParts(std::make_shared<ChangedParts>())
{
    m_texts[0].clear();
}

Score::~Score()
{
    // clearContents() leaves the MIDI records and the page-top parts alone, so they are cleared
    // separately here.
    clearContents();
    m_midiRecords.clear();
    m_header.getPageTopParts().clear();
    // A score that is not current (a file reader's score that was never
    // adopted) leaves the current score as it is.
    if (CurrentScore::score() == this)
        CurrentScore::set(nullptr, -1, nullptr);
}

// ---- construction and lifecycle ----

namespace {

constexpr int kBrailleFileProgressTotal = 100;

const DiWord* lineChangeEntry()
{
    return SymbolDictionary::instance().getEntry(eDChangeLine, 0, 0);
}

} // namespace

// Makes this the current score. Without a default part the part count is 0 and neither a header
// part nor a measure is added. Header parts that already exist are not removed; the new one goes
// behind them.
void Score::init(int method, bool withDefaultPart)
{
    m_chordMethod = method;
    m_partTypes.clear();
    m_partCount = withDefaultPart ? 1 : 0;
    if (withDefaultPart)
        m_partTypes.push_back(std::make_unique<ScPartType>());
    m_layouts[0].setRange(1, m_partCount, 1);
    m_layouts[1].setRange(1, m_partCount, 1);
    CurrentScore::set(this, 1, &m_layouts[1]);
    auto header = std::make_unique<ScPart>(HeaderMeasure, 0);
    if (withDefaultPart) {
        header->createSymbol(lineChangeEntry());
        m_header.getHeaderParts().push_back(std::move(header));
        appendNewMeasure(true);
    }
    m_textTabOption.setDefaults();
    updateLineLayout(-2);
}

void Score::initNewScore(int method, const std::vector<PartDefinition>& parts, int layoutMode)
{
    m_chordMethod = method;
    setupParts(0, {}, parts, layoutMode);
    // The index is taken after setupParts() and equals the number of header parts at that moment,
    // so it matches the place where push_back puts the part.
    auto header = std::make_unique<ScPart>(HeaderMeasure, getHeaderCount());
    header->createSymbol(lineChangeEntry());
    m_header.getHeaderParts().push_back(std::move(header));
    appendNewMeasure(true);
    updateLineLayout(-2);
}

void Score::readBrailleFile(CFileBase& file)
{
    // Progress reporting is optional; a file without a progress object is read the same way.
    if (FileProgress* progress = file.progress()) {
        progress->setTotal(kBrailleFileProgressTotal);
        progress->reset();
    }
    m_header.readBrailleLines(file);
    // Paged by the file's own format: the embosser settings' page length
    // would fit the page top lines to another page count and drop lines of
    // the file before the user is asked which format to keep.
    updateLineLayout(-2, file.pageLength());
}

// Empties the music but not the page-top parts, the MIDI records or the layouts. The layouts keep
// their old part range until they are set again, for instance by makeCurrent().
void Score::clearContents()
{
    clearPartTypes();
    m_header.getHeaderParts().clear();
    m_measures.clear();
    m_textTabOption.setDefaults();
    m_channel10 = 0;
}

void Score::clearPartTypes()
{
    if (m_partCount == 0 && m_partTypes.empty())
        return;
    m_partTypes.clear();
    m_partCount = 0;
}

void Score::setPartTypes(PartTypeVector table)
{
    // The count is stored apart from the table and must follow it, since the loops over parts run
    // to m_partCount. The layouts' part ranges are not adjusted here.
    m_partTypes = std::move(table);
    m_partCount = static_cast<int>(m_partTypes.size());
}

void Score::makeCurrent()
{
    CurrentScore::set(this, 1, &m_layouts[1]);
    // The layout type (line over line or bar over bar) is the score's own.
    m_layouts[0].setRange(1, m_partCount, m_layouts[0].getLayoutMode());
    m_layouts[1].setRange(1, m_partCount, m_layouts[1].getLayoutMode());
}

// The layout at index becomes the current one, while the snapshot is written to the layout at
// target; the two may differ. Both index m_layouts without a range check, so the caller must pass
// valid ones.
void Score::selectLayout(int target, const ScLayout& snapshot, int index)
{
    CurrentScore::setLayout(index, &m_layouts[index]);
    m_layouts[target].assign(snapshot);
}

void Score::selectLayout(int index, const ScLayout::Settings& settings)
{
    CurrentScore::setLayout(index, &m_layouts[index]);
    m_layouts[index].restoreSettings(settings);
}

// Returns null when the score has no document or no view services are installed, so callers have
// to test the result.
ScoreView* Score::getView() const
{
    const ViewServices* views = ModelServices::views.get();
    return m_document && views ? views->viewOf(*m_document) : nullptr;
}

void Score::clearMidiRecords(bool keep)
{
    // The keep switch protects only the score's own records. The lists attached to symbols are
    // emptied in either case.
    if (!keep)
        m_midiRecords.clear();
    for (auto& part : m_header.getHeaderParts())
        for (const auto& symbol : part->getSymbols())
            symbol->m_mms.clear();
    for (std::size_t m = 0; m < m_measures.size(); ++m) {
        readMeasuresAhead(m_measures, m, prefetchSongLinks);
        for (auto& part : m_measures[m]->parts()) {
            // Lyric and chord-name parts too: a record or linked word left from
            // the last conversion would come back into the next song.
            for (const auto& symbol : part->getSymbols()) {
                symbol->m_mms.clear();
                // Only rests that already have a detail are touched; the others have no links to
                // clear.
                if (SyRest* rest = symbol->asRest(); rest && rest->hasDetail())
                    rest->detail().m_mms_links.clear();
            }
        }
    }
}

// ---- access ----

ScPart* Score::headerPartAt(int index) const
{
    const auto& parts = m_header.getHeaderParts();
    if (index < 0 || index >= static_cast<int>(parts.size()))
        return nullptr;
    return parts[static_cast<std::size_t>(index)].get();
}

ScPart* Score::pageTopPartAt(int index) const
{
    const auto& parts = m_header.getPageTopParts();
    if (index < 0 || index >= static_cast<int>(parts.size()))
        return nullptr;
    return parts[static_cast<std::size_t>(index)].get();
}

ScPart* Score::getPartOutsideMeasures(int measure, int part) const
{
    // A negative part gives null for every kind of line, as does any measure number other than the
    // header's and the page top's. Callers can therefore pass a position without checking it
    // first.
    if (part < 0)
        return nullptr;
    if (measure == HeaderMeasure)
        return headerPartAt(part);
    if (measure == PageTopMeasure)
        return pageTopPartAt(part);
    return nullptr;
}

// Unlike the part lookups, which return null, this throws for a bad index, because it returns a
// reference.
ScMeasure& Score::getMeasure(int index) const
{
    if (index < 0 || index >= getMeasureCount())
        throw std::out_of_range("Score::getMeasure: index outside the measures");
    return *m_measures[static_cast<std::size_t>(index)];
}

ScPart* Score::getPartCreating(int measure, int part)
{
    // Appends measures until the index exists: with 2 measures and measure 4 wanted, three are
    // added. The very first has no predecessor to follow, so it is made by appendNewMeasure(). A
    // negative measure adds nothing.
    while (getMeasureCount() <= measure) {
        if (m_measures.empty())
            appendNewMeasure(false);
        else
            appendMeasureLikeLast();
    }
    return getPart(measure, part);
}

Symbol* Score::getSymbol(int measure, int part, int index) const
{
    const ScPart* p = getPart(measure, part);
    return p ? p->getSymbol(index) : nullptr;
}

Symbol* Score::findSymbol(const SymbolID& id) const
{
    const ScPart* part = getPart(id.getMeasureNo(), id.getPartIndex());
    return part ? part->findSymbol(id) : nullptr;
}

// Goes on within the part, then to the first symbol of the same part in a later measure, passing
// over empty or absent ones. The start is found through the symbol's own ID, so a symbol that is
// no longer in the part its ID names gives null.
Symbol* Score::getNextSymbol(const Symbol& symbol) const
{
    const int measure = symbol.m_id.getMeasureNo();
    const int partIndex = symbol.m_id.getPartIndex();
    const ScPart* part = getPart(measure, partIndex);
    if (!part)
        return nullptr;
    const int index = part->indexOf(&symbol);
    if (index < 0)
        return nullptr;
    if (Symbol* next = part->getSymbol(index + 1))
        return next;
    // Header and page-top lines do not run on into the measures, so the search ends with the part.
    if (measure < 0)
        return nullptr;
    for (int m = measure + 1; m < getMeasureCount(); ++m)
        if (const ScPart* later = getPart(m, partIndex); later && later->getSymbolCount() > 0)
            return later->getSymbol(0);
    return nullptr;
}

bool Score::isPartChanged(int measure, int part) const
{
    const ScPart* p = getPart(measure, part);
    return p && p->isChanged();
}

void Score::setPartChanged(int measure, int part, bool changed)
{
    ScPart* p = getPart(measure, part);
    if (!p)
        return;
    p->setFlags(changed ? ScPart::kChangedFlag : (p->getFlags() & ~ScPart::kChangedFlag));
}

std::vector<ScPart*> Score::getChangedParts() const
{
    return m_changedParts->inScore(*this);
}

const LineCutStore& Score::lineCutStore()
{
    // Brings the store up to date on each call. The result refers to the score's own store, which
    // a later call updates in place.
    m_lineCutStore.update(*this, m_changedParts);
    return m_lineCutStore;
}

void Score::adoptPart(ScPart& part)
{
    // The list is shared by the score and its parts. A part that goes into a measure has to pass
    // through here to be given this score's list.
    part.setChangedList(m_changedParts);
}

ScMeasure& Score::adoptMeasure(ScMeasure& measure)
{
    for (const auto& part : measure.parts())
        adoptPart(*part);
    return measure;
}

void Score::replaceMeasure(std::unique_ptr<ScMeasure> measure)
{
    // The measure carries its own index, which decides the slot. The check comes before adoption,
    // so a rejected measure is not tied to this score. Storing it destroys the old measure, and
    // pointers to its parts and symbols become invalid.
    const int index = measure->getIndex();
    if (index < 0 || index >= getMeasureCount())
        throw std::out_of_range("Score::replaceMeasure: index outside the measures");
    adoptMeasure(*measure);
    m_measures[static_cast<std::size_t>(index)] = std::move(measure);
}

namespace {

void putAt(std::vector<std::unique_ptr<ScPart>>& parts, int index, std::unique_ptr<ScPart> part)
{
    // An index outside the list, negative ones included, appends the part instead of failing.
    if (index >= 0 && index < static_cast<int>(parts.size()))
        parts[static_cast<std::size_t>(index)] = std::move(part);
    else
        parts.push_back(std::move(part));
}

} // namespace

void Score::replacePart(std::unique_ptr<ScPart> part)
{
    // Both numbers are read before the part is moved away. Only parts of real measures are
    // adopted; header and page-top parts are not. A measure number that fits no case drops the
    // part without an error, where replaceMeasure() would throw.
    const int measure = part->getMeasureIndex();
    const int index = part->getPartIndex();
    if (measure == HeaderMeasure)
        putAt(m_header.getHeaderParts(), index, std::move(part));
    else if (measure == PageTopMeasure)
        putAt(m_header.getPageTopParts(), index, std::move(part));
    else if (measure >= 0 && measure < getMeasureCount()) {
        adoptPart(*part);
        putAt(m_measures[static_cast<std::size_t>(measure)]->changeParts(), index, std::move(part));
    }
}

// ---- navigation ----

bool Score::stepToNextFilledMeasure(int& measure, int& part) const
{
    // Outside the music there is no next measure, so the step goes to the next line, which is
    // counted by part.
    if (measure >= -3 && measure <= -1)
        return stepToNextPart(measure, part);
    for (int m = measure + 1; m < getMeasureCount(); ++m) {
        const ScPart* p = getPart(m, part);
        if (p && p->getSymbolCount() > 0) {
            measure = m;
            return true;
        }
    }
    // A failed search still moves the position, to the last measure, and reports false. The
    // backward search does the same with measure 0.
    measure = getMeasureCount() - 1;
    return false;
}

bool Score::stepToPrevFilledMeasure(int& measure, int& part) const
{
    if (measure >= -3 && measure <= -1)
        return stepToPrevPart(measure, part);
    for (int m = measure - 1; m >= 0; --m) {
        const ScPart* p = getPart(m, part);
        if (p && p->getSymbolCount() > 0) {
            measure = m;
            return true;
        }
    }
    measure = 0;
    return false;
}

bool Score::stepToNextPart(int& measure, int& part) const
{
    if (measure == BlankLineMeasure)
        return false;
    // The limit depends on the area: parts in the music, pages for page-top lines (0 without a
    // view or page layout), header parts in the header.
    int limit = m_partCount;
    if (measure == PageTopMeasure) {
        const ScoreView* view = getView();
        const ViewLayout* layout = view ? view->getPageLayout() : nullptr;
        limit = layout ? layout->getPageCount() : 0;
    } else if (measure == HeaderMeasure) {
        limit = getHeaderCount();
    }
    if (part + 1 < limit) {
        ++part;
        return true;
    }
    // Pulls the part back to the last valid one: with a limit of 3, both 2 and 7 end at 2 and the
    // result is false.
    part = limit - 1;
    return false;
}

bool Score::stepToPrevPart(int& measure, int& part) const
{
    if (measure == BlankLineMeasure)
        return false;
    if (part - 1 >= 0) {
        --part;
        return true;
    }
    part = 0;
    return false;
}

// The list has one row before the parts and one after them. With 4 parts, row 0 gives -1, rows 1
// to 4 give parts 0 to 3, and row 5 gives -3.
int Score::partFromListIndex(int row) const
{
    if (row == 0)
        return -1;
    if (row == m_partCount + 1)
        return -3;
    return row - 1;
}

// ---- queries ----

int Score::countSymbols(int firstPart, int lastPart, int firstMeasure, int lastMeasure) const
{
    // Both ranges include their last element. Parts that do not exist add nothing, and a reversed
    // range gives 0.
    int count = 0;
    for (int p = firstPart; p <= lastPart; ++p)
        for (int m = firstMeasure; m <= lastMeasure; ++m)
            if (const ScPart* part = getPart(m, p))
                count += part->getSymbolCount();
    return count;
}

std::vector<int> Score::collectSymbolCodes(int firstPart, int lastPart, int firstMeasure, int lastMeasure) const
{
    std::vector<int> out;
    // The output starts with the number of parts; each part then gives its symbol count followed
    // by that many codes. Two parts with 2 and 0 symbols give 2, 2, code, code, 0. The count must
    // cover the same measures as the loop below, or a reader would lose its place.
    out.push_back(lastPart - firstPart + 1);
    for (int p = firstPart; p <= lastPart; ++p) {
        out.push_back(countSymbols(p, p, firstMeasure, lastMeasure));
        for (int m = firstMeasure; m <= lastMeasure; ++m)
            if (const ScPart* part = getPart(m, p))
                for (const auto& symbol : part->getSymbols())
                    out.push_back(static_cast<int>(symbol->code()));
    }
    return out;
}

void Score::refreshNotes(int firstMeasure, int lastMeasure)
{
    refreshNotes(firstMeasure, lastMeasure, nullptr);
}

void Score::refreshNotes(int firstMeasure, int lastMeasure,
    const std::function<void(int measure, int part, const ScPart& partMeasure, const ScPart::Extent& extent)>& visit)
{
    // As ScPart::getCellWidth: the measures' fixed widths while the current
    // score's view lays out staff notation, else the braille lengths.
    const Score* current = CurrentScore::score();
    const ScoreView* view = current && visit ? current->getView() : nullptr;
    const bool fixedWidths = view && view->isStaffLayoutMode();
    for (int p = 0; p < m_partCount; ++p) {
        const ScPartType* type = getPartType(p);
        // A part without a type is treated as music.
        const bool music = !type || !isLyricOrChordNameKind(type->m_kind);
        if (!music && !visit)
            continue;
        for (int m = std::max(firstMeasure, 0); m <= lastMeasure && m < getMeasureCount(); ++m) {
            ScPart* part = getPart(m, p);
            if (!part)
                continue;
            // Play lengths are refreshed only for music parts not marked as changed. With a
            // visitor, the other parts are processed too, but just for their extent; without one
            // they are skipped.
            const bool playLengths = music && !part->isChanged();
            if (!playLengths && !visit)
                continue;
            ScPart::Extent extent = part->refreshNotes(*this, playLengths);
            if (!visit)
                continue;
            const int measure = part->getMeasureIndex();
            // The fixed width comes from the current score, which need not be this one and may
            // have fewer measures. The index is therefore checked against its count, and the
            // braille length serves as the fallback.
            extent.cellWidth = fixedWidths && measure >= 0 && measure < current->getMeasureCount()
                ? current->getMeasure(measure).getFixedCellWidth()
                : extent.brailleLength;
            visit(m, p, *part, extent);
        }
    }
}

int Score::getFirstMusicPart() const
{
    for (int p = 0; p < m_partCount; ++p) {
        const ScPartType* type = getPartType(p);
        if (type && !isLyricOrChordNameKind(type->m_kind))
            return p;
    }
    // Part 0 is the answer even when there is no music part or no part at all, so the result does
    // not prove that one exists.
    return 0;
}

bool Score::hasChordPart() const
{
    for (int p = 0; p < m_partCount; ++p)
        if (const ScPartType* type = getPartType(p); type && type->m_kind == kChordNamePart)
            return true;
    return false;
}

int Score::countLyricParts(int part) const
{
    int count = 0;
    for (int p = 0; p < m_partCount; ++p)
        if (const ScPartType* type = getPartType(p); type && type->m_kind == kLyricPart && type->m_attached_part == part)
            ++count;
    return count;
}

bool Score::isMultiPart() const
{
    // A missing type counts as kind -1 and matches neither case below. Only a single staff part,
    // or a right hand followed by a left hand, is not multi-part; the reverse order and a score
    // without parts both give true.
    auto kindOf = [this](int p) { return getPartType(p) ? getPartType(p)->m_kind : -1; };
    if (m_partCount == 1 && isStaffPartKind(kindOf(0)))
        return false;
    if (m_partCount == 2 && kindOf(0) == kPianoRightHand && kindOf(1) == kPianoLeftHand)
        return false;
    return true;
}

namespace {

const DiWord* findHeaderSign(const ScAllHeader& header, int kind)
{
    const auto& parts = header.getHeaderParts();
    // The last header part holding such a sign wins, but within that part it is the first sign.
    // Parts marked as changed are passed over.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if ((*it)->isChanged())
            continue;
        if (const Symbol* symbol = (*it)->findFirstOfKind(kind))
            return symbol->m_word;
    }
    return nullptr;
}

} // namespace

const DiWord* Score::findKeySignature() const
{
    return findHeaderSign(m_header, 40);
}

const DiWord* Score::findTimeSignature() const
{
    return findHeaderSign(m_header, 41);
}

bool Score::lastMeasureHasContent() const
{
    if (m_measures.empty())
        return false;
    for (const auto& part : m_measures.back()->parts())
        if (part->getSymbolCount() > 1)
            return true;
    return false;
}

bool Score::hasUntranslatedChanges() const
{
    for (const auto& measure : m_measures)
        for (const auto& part : measure->parts()) {
            if (!part->isChanged())
                continue;
            for (const auto& symbol : part->getSymbols())
                if (!isLineOrBlockChange(*symbol))
                    return true;
        }
    return false;
}

int Score::getLastLineChangeMeasure() const
{
    for (int m = getMeasureCount() - 1; m >= 0; --m)
        for (const auto& part : m_measures[static_cast<std::size_t>(m)]->parts())
            if (part->getSymbolCount() > 0 && part->getSymbols().back()->kind() == eDChangeLine)
                return m + 1;
    return 0;
}

Symbol* Score::findLineChangeAfter(const Symbol& symbol) const
{
    const int measure = symbol.m_id.getMeasureNo();
    const int partIndex = symbol.m_id.getPartIndex();
    if (measure == HeaderMeasure) {
        // Each header part is a line of its own, so the answer is the last symbol of the next
        // header part, returned without testing its kind.
        const ScPart* next = headerPartAt(partIndex + 1);
        return (next && next->getSymbolCount() > 0) ? next->getSymbols().back().get() : nullptr;
    }
    const ScPart* part = getPart(measure, partIndex);
    if (!part)
        return nullptr;
    const int index = part->indexOf(&symbol);
    // If the symbol is not in the part, index is -1 and the search starts at the first symbol.
    for (int i = index + 1; i < part->getSymbolCount(); ++i)
        if (isLineOrBlockChange(*part->getSymbol(i)))
            return part->getSymbol(i);
    if (measure < 0)
        return nullptr;
    for (int m = measure + 1; m < getMeasureCount(); ++m)
        if (const ScPart* later = getPart(m, partIndex))
            for (const auto& s : later->getSymbols())
                if (isLineOrBlockChange(*s))
                    return s.get();
    return nullptr;
}

void Score::collectLineSegment(const Symbol& symbol, std::vector<Symbol*>& list) const
{
    const int measure = symbol.m_id.getMeasureNo();
    const int partIndex = symbol.m_id.getPartIndex();
    const ScPart* part = getPart(measure, partIndex);
    if (measure < 0 || !part)
        return;
    int index = part->indexOf(&symbol);
    if (index < 0)
        return;
    std::vector<Symbol*> segment;
    // Walks backwards from the symbol, through earlier measures if needed, up to the previous line
    // or block change, which is left out. The starting symbol is included even if it is such a
    // change itself.
    for (int m = measure; m >= 0; --m) {
        const ScPart* p = getPart(m, partIndex);
        if (!p)
            break;
        if (m != measure)
            index = p->getSymbolCount() - 1;
        for (int i = index; i >= 0; --i) {
            Symbol* s = p->getSymbol(i);
            if (s != &symbol && isLineOrBlockChange(*s)) {
                list.insert(list.begin(), segment.rbegin(), segment.rend());
                return;
            }
            segment.push_back(s);
        }
    }
    // Reached when no earlier change was found; what was collected still counts. The segment was
    // gathered back to front, so the reverse iterators restore reading order: C, B, A goes in as
    // A, B, C ahead of what the list already held.
    list.insert(list.begin(), segment.rbegin(), segment.rend());
}
