/*
 * Stores a sequence of tick-ordered records in a doubly linked chain of pool pages, edited and
 * read through a single cursor made of a page id and an index in that page. Beside the cursor it
 * keeps position bases, the 1-based numbers of the page's first record in the save, data and show
 * views, and stream-wide totals for the same views. Inserting, deleting and clearing change pages,
 * then bring counts, totals, bases and the tick directory back in line, while seeks use the bases
 * and the directory to avoid scanning records. Public methods take the recursive mutex and call
 * one another; the private helpers expect it to be held already.
 */
#include "libs/dwmms/CStream.h"

#include "libs/dwmms/CGlobal.h"
#include "libs/dwmms/MmsStatus.h"

#include <algorithm>
#include <cstring>

std::atomic<unsigned long> CStream::m_lStreamIdx{0};
// One per thread, handed out in place of a record when there is none; handOut clears it each time,
// so whatever a caller wrote into it does not last.
thread_local tagAEFORM CStream::nullRec{};

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {

constexpr int kFullPage = kPageRecords;  // 64
constexpr int kPrevFillTarget = 56;       // a full page gives its front to a previous page below this
constexpr int kSplitTail = 8;             // records that a split moves into a new page
constexpr long kShortWalk = 2;            // pages a tick seek walks rather than jump

bool inData(const tagAEFORM& r) { return !r.hasFlag(CStream::kDataMask); }
bool inShow(const tagAEFORM& r) { return !r.hasFlag(CStream::kShowMask); }

struct Counts {
    long save = 0, data = 0, show = 0;
};

Counts countRange(const tagAEFORM* recs, long n)
{
    Counts c;
    for (long i = 0; i < n; ++i) {
        ++c.save;
        c.data += inData(recs[i]);
        c.show += inShow(recs[i]);
    }
    return c;
}

void addCounts(tagAEPAGE& p, const Counts& c, long sign)
{
    p.count += static_cast<std::int32_t>(sign * c.save);
    p.dataCount += static_cast<std::int32_t>(sign * c.data);
    p.showCount += static_cast<std::int32_t>(sign * c.show);
}

// Sets a page's data and show counts from its records and answers how much they
// grew. A record whose flags were changed in place leaves the counts stale until
// MmsRefreshSteps, so wherever records leave a page, or move between pages, the
// page is recounted instead of having the leaving records' counts taken off: a
// subtraction by the new flags could leave counts that no page can have.
Counts recount(tagAEPAGE& p)
{
    // p.count must already hold the new number of records. The save growth is reported as 0, since
    // callers account for added or removed records themselves.
    const Counts c = countRange(p.rec, p.count);
    const Counts grown{0, c.data - p.dataCount, c.show - p.showCount};
    p.dataCount = static_cast<std::int32_t>(c.data);
    p.showCount = static_cast<std::int32_t>(c.show);
    return grown;
}

} // namespace

CStream::CStream() : m_streamId(++m_lStreamIdx) {}

CStream::~CStream()
{
    MmsClearStream();
}

tagAEPAGE* CStream::page(long id) const
{
    return mms.MmsPagePtr(id);
}

// Looked up through the pool, so an id that is not a valid page gives null
// instead of an address outside the block.
tagAEPAGE* CStream::MmsPagePtr(long pageId) const
{
    return page(pageId);
}

tagAEFORM* CStream::handOut(tagAEFORM** out, tagAEFORM* r) const
{
    if (!r) {
        nullRec.clear();
        r = &nullRec;
    }
    if (out)
        *out = r;
    return r;
}

// The bases grow by the counts of the page being left: save base 1 with 56 records gives 57 on the
// next page. While the bases are not known this sum means nothing, and ensureBases replaces it
// later.
void CStream::_MmsNextPage()
{
    tagAEPAGE* p = current();
    m_saveBase += p->count;
    m_dataBase += p->dataCount;
    m_showBase += p->showCount;
    m_currentPage = p->next;
}

// The caller checks first that a previous page exists. Here the counts of the page being entered
// are taken off, so they must be up to date before the call.
void CStream::_MmsPrevPage()
{
    tagAEPAGE* prev = page(current()->prev);
    m_saveBase -= prev->count;
    m_dataBase -= prev->dataCount;
    m_showBase -= prev->showCount;
    m_currentPage = prev->id;
}

void CStream::addToTotals(long save, long data, long show)
{
    m_saveTotal += save;
    m_dataTotal += data;
    m_showTotal += show;
}

// ---- the tick directory ----

void CStream::rebuildDirectory()
{
    m_directory.clear();
    // Page ids of 0 end the chain, as page() finds nothing for them. Record 0 is read without a
    // test, so the pages in the chain are expected to hold records.
    for (tagAEPAGE* p = page(m_firstPage); p; p = page(p->next))
        m_directory.push_back({static_cast<std::int32_t>(p->id), p->rec[0].tick()});
    m_directoryValid = true;
    m_directoryHint = 0;
}

// The page's place in the directory, looked for near where the last one was
// found first; -1 (and the directory given up until the next seek) when it is
// not there.
long CStream::directoryPos(long pageId)
{
    if (!m_directoryValid)
        return -1;
    const long n = static_cast<long>(m_directory.size());
    // The hint can lie past the end after entries were removed, so each guess is range-checked; a
    // wrong hint costs no more than the linear search below.
    for (long d : {0L, 1L, -1L, 2L, -2L}) {
        const long i = m_directoryHint + d;
        if (i >= 0 && i < n && m_directory[static_cast<std::size_t>(i)].page == pageId)
            return m_directoryHint = i;
    }
    const auto it = std::find_if(m_directory.begin(), m_directory.end(),
                                 [pageId](const DirEntry& e) { return e.page == pageId; });
    if (it == m_directory.end()) {
        m_directoryValid = false;
        return -1;
    }
    return m_directoryHint = it - m_directory.begin();
}

// To be called whenever a page's record 0 changes, because jumpNearTick trusts these ticks. An
// empty page is left as it is, having no first tick yet.
void CStream::noteFirstTick(const tagAEPAGE* p)
{
    if (p && p->count > 0)
        if (const long i = directoryPos(p->id); i >= 0)
            m_directory[static_cast<std::size_t>(i)].firstTick = p->rec[0].tick();
}

// An empty page is entered with tick 0 as a placeholder, so the caller must call noteFirstTick
// once it has put records in.
void CStream::notePageAdded(long after, const tagAEPAGE* added)
{
    const long i = directoryPos(after);
    if (i < 0)
        return;
    m_directory.insert(m_directory.begin() + i + 1,
                       {static_cast<std::int32_t>(added->id), added->count > 0 ? added->rec[0].tick() : 0});
    m_directoryHint = i + 1;
}

void CStream::notePageRemoved(long pageId)
{
    if (const long i = directoryPos(pageId); i >= 0)
        m_directory.erase(m_directory.begin() + i);
}

// Puts the cursor on the page where a tick seek's walk would end, found in the
// directory, when that page is more than a short walk away. The bases are then
// left to be summed when next asked for.
void CStream::jumpNearTick(long t, bool after)
{
    if (!m_directoryValid)
        rebuildDirectory();
    const long here = directoryPos(m_currentPage);
    if (here < 0 || m_directory.empty())
        return;
    // A binary search, which needs first ticks that do not decrease. With first ticks 0, 480, 480,
    // 960 and t = 480, `after` false ends at 1 and targets page 0, whose tail may hold the last
    // earlier record; `after` true ends at 3 and targets page 2.
    const auto end = std::partition_point(m_directory.begin(), m_directory.end(), [t, after](const DirEntry& e) {
        return after ? e.firstTick <= t : e.firstTick < t;
    });
    const long target = std::max<long>(0, static_cast<long>(end - m_directory.begin()) - 1);
    // For a near page the walk in seekTick is cheap and keeps the bases known, whereas a jump
    // forces them to be summed from the first page.
    if (std::labs(target - here) <= kShortWalk)
        return;
    // The page must still sit in the chain where the directory has it.
    tagAEPAGE* p = page(m_directory[static_cast<std::size_t>(target)].page);
    const long prevId = target > 0 ? m_directory[static_cast<std::size_t>(target - 1)].page : 0;
    tagAEPAGE* prev = page(prevId);
    if (!p || p->prev != prevId || (prevId != 0 && (!prev || prev->next != p->id))) {
        m_directoryValid = false;
        return;
    }
    m_currentPage = p->id;
    m_directoryHint = target;
    m_basesKnown = false;
}

void CStream::ensureBases()
{
    if (m_basesKnown)
        return;
    // Positions count from 1, so the first page has base 1 in all three views and a later page has
    // 1 plus the counts of the pages before it.
    m_saveBase = m_dataBase = m_showBase = 1;
    for (tagAEPAGE* p = page(m_firstPage); p && p->id != m_currentPage; p = page(p->next)) {
        m_saveBase += p->count;
        m_dataBase += p->dataCount;
        m_showBase += p->showCount;
    }
    m_basesKnown = true;
}

// Frees the given page and the ones chained after it. The link from the page before and the first
// and last ids are left for the caller to mend. A failed disposal does not stop the loop; the last
// failure is returned.
int CStream::_MmsFreePage(long pageId)
{
    int rc = MmsStatus::Ok;
    while (tagAEPAGE* p = page(pageId)) {
        // Read before the page is given back, after which its fields no longer belong to this
        // stream.
        pageId = p->next;
        addToTotals(-p->count, -p->dataCount, -p->showCount);
        if (int r = mms.MmsDisposPage(p->id); r != MmsStatus::Ok)
            rc = r;
    }
    return rc;
}

// ---- insertion and deletion ----

int CStream::MmsInsRec(tagAEFORM* r)
{
    Lock lock(m_mutex);
    // Copied first because r may point into this very page, as records handed out by the read
    // methods do, and the memmove below would shift it.
    const tagAEFORM rec = *r;
    tagAEPAGE* p = current();
    if (!p) {
        long id = 0;
        if (int rc = mms.MmsNewPage(&id); rc != MmsStatus::Ok)
            return rc;
        p = page(id);
        p->next = p->prev = 0;
        p->rec[0] = rec;
        p->count = 1;
        p->dataCount = inData(rec);
        p->showCount = inShow(rec);
        addToTotals(1, p->dataCount, p->showCount);
        m_firstPage = m_lastPage = m_currentPage = id;
        m_saveBase = m_dataBase = m_showBase = 1;
        m_basesKnown = true;
        m_index = 0;
        m_directory.assign(1, {static_cast<std::int32_t>(id), rec.tick()});
        m_directoryValid = true;
        m_directoryHint = 0;
        return MmsStatus::Ok;
    }
    // After a seek to the bottom the index equals the count; stepping back to the last record
    // makes the insertion an append.
    if (m_index >= p->count)
        m_index = p->count - 1;
    if (p->count >= kFullPage) {
        // A page left full by a split that found no page: make room first.
        int rc = rebalance();
        // The rebalance may have moved the cursor to a neighbouring page, so the page is fetched
        // again.
        p = current();
        if (p->count >= kFullPage)
            return rc != MmsStatus::Ok ? rc : MmsStatus::StoreFull;
    }
    // The new record goes after the cursor and becomes the current one, so repeated calls keep
    // their order. Index -1 gives slot 0, in front of the first record.
    const long slot = m_index + 1;
    std::memmove(&p->rec[slot + 1], &p->rec[slot], sizeof(tagAEFORM) * static_cast<std::size_t>(p->count - slot));
    p->rec[slot] = rec;
    const Counts added = countRange(&rec, 1);
    addCounts(*p, added, 1);
    addToTotals(added.save, added.data, added.show);
    m_index = slot;
    if (slot == 0)
        noteFirstTick(p);
    if (p->count < kFullPage)
        return MmsStatus::Ok;
    // Room is made as soon as the page fills, so the next insertion finds a free slot. An error
    // from here concerns the split; the record is already in.
    return rebalance();
}

// Adds the records behind the last one in the order given, without comparing ticks. Pages are
// filled to 56 of 64, which leaves slots for later insertions: 130 records on an empty stream make
// pages of 56, 56 and 18. If no page can be had, the records copied so far stay and the cursor is
// on the last of them.
int CStream::MmsAppendRecs(const tagAEFORM* recs, long n)
{
    Lock lock(m_mutex);
    if (n <= 0)
        return MmsStatus::Ok;
    if (!current()) {
        tagAEFORM first = recs[0];
        if (int rc = MmsInsRec(&first); rc != MmsStatus::Ok)
            return rc;
        ++recs;
        --n;
    }
    MmsSeekBottom();
    tagAEPAGE* p = current();
    while (n > 0) {
        if (p->count >= kPrevFillTarget) {
            long id = 0;
            if (int rc = mms.MmsNewPage(&id); rc != MmsStatus::Ok) {
                m_index = p->count - 1;
                return rc;
            }
            tagAEPAGE* added = page(id);
            added->count = added->dataCount = added->showCount = 0;
            added->prev = p->id;
            added->next = 0;
            p->next = added->id;
            m_lastPage = added->id;
            notePageAdded(p->id, added);
            // Needs p->next to be set and p's counts to be final, since it follows the one and
            // adds the other to the bases.
            _MmsNextPage();
            p = added;
        }
        const long take = std::min<long>(n, kPrevFillTarget - p->count);
        std::memcpy(&p->rec[p->count], recs, sizeof(tagAEFORM) * static_cast<std::size_t>(take));
        const Counts added = countRange(&p->rec[p->count], take);
        const bool wasEmpty = p->count == 0;
        addCounts(*p, added, 1);
        addToTotals(added.save, added.data, added.show);
        if (wasEmpty)
            noteFirstTick(p);
        recs += take;
        n -= take;
    }
    m_index = p->count - 1;
    return MmsStatus::Ok;
}

// Positions are 1-based and should ascend, because the walk goes forward only: one that lies
// before the page reached is skipped, and one past the end stops the loop. With pages of 56,
// position 60 is slot 3 of the second page. The cursor stays put. A visitor that changes flags
// leaves the view counts stale until MmsRefreshSteps.
void CStream::MmsVisitSaveRecs(const std::vector<long>& positions,
                               const std::function<void(std::size_t, tagAEFORM&)>& visit)
{
    Lock lock(m_mutex);
    tagAEPAGE* p = page(m_firstPage);
    long base = 1;
    for (std::size_t i = 0; i < positions.size() && p; ++i) {
        const long pos = positions[i];
        while (p && pos >= base + p->count) {
            base += p->count;
            p = page(p->next);
        }
        if (p && pos >= base)
            visit(i, p->rec[pos - base]);
    }
}

void CStream::MmsCopyOut(std::vector<tagAEFORM>& out, unsigned char mask)
{
    Lock lock(m_mutex);
    // Only an estimate for masks other than 0 and the data mask; push_back grows the vector if it
    // falls short.
    out.reserve(out.size() + static_cast<std::size_t>(mask == 0 ? m_saveTotal : m_dataTotal));
    for (tagAEPAGE* p = page(m_firstPage); p; p = page(p->next))
        for (long i = 0; i < p->count; ++i)
            if (!p->rec[i].hasFlag(mask))
                out.push_back(p->rec[i]);
}

// Makes room in the full current page: give its front to a previous page that
// has room, its back to a next page with room, or its last 8 records to a new
// page. The cursor follows its record.
int CStream::rebalance()
{
    tagAEPAGE* p = current();
    tagAEPAGE* prev = page(p->prev);
    if (prev && prev->count < kPrevFillTarget) {
        // With 50 records in the previous page 6 move over, leaving 56 there and 58 here. At most
        // 56 can move, so the full page keeps at least 8.
        const long moved = kPrevFillTarget - prev->count;
        std::memcpy(&prev->rec[prev->count], p->rec, sizeof(tagAEFORM) * static_cast<std::size_t>(moved));
        std::memmove(p->rec, &p->rec[moved], sizeof(tagAEFORM) * static_cast<std::size_t>(p->count - moved));
        prev->count += static_cast<std::int32_t>(moved);
        p->count -= static_cast<std::int32_t>(moved);
        // The bases of the cursor's page follow the growth of the page before it.
        const Counts grown = recount(*prev);
        const Counts grownHere = recount(*p);
        addToTotals(0, grown.data + grownHere.data, grown.show + grownHere.show);
        noteFirstTick(p);
        // Must come before _MmsPrevPage, which takes off the previous page's new, larger counts.
        m_saveBase += moved;
        m_dataBase += grown.data;
        m_showBase += grown.show;
        m_index -= moved;
        if (m_index < 0) {
            _MmsPrevPage();
            // A cursor at index 3 when 6 records moved is now -3, and -3 + 56 = 53 is its record's
            // slot behind the 50 that were there.
            m_index += prev->count;
        }
        return MmsStatus::Ok;
    }
    tagAEPAGE* next = page(p->next);
    // Evens out the two pages: a next page of 40 receives 12, and both end at 52. With more than
    // 48 there, fewer than 8 would move and the page would soon be full again, so a new page is
    // made instead.
    long moved = next ? (kFullPage - next->count) / 2 : 0;
    int rc = MmsStatus::Ok;
    if (moved < kSplitTail) {
        long id = 0;
        rc = mms.MmsNewPage(&id);
        if (rc != MmsStatus::Ok)
            return rc;
        next = page(id);
        next->count = next->dataCount = next->showCount = 0;
        next->prev = p->id;
        next->next = p->next;
        if (tagAEPAGE* after = page(p->next))
            after->prev = next->id;
        else
            m_lastPage = next->id;
        p->next = next->id;
        moved = kSplitTail;
        notePageAdded(p->id, next);
    }
    const long keep = p->count - moved;
    // Opens a gap at the front of the next page, since the moved records precede its own. The
    // ranges may overlap, hence memmove.
    std::memmove(&next->rec[moved], next->rec, sizeof(tagAEFORM) * static_cast<std::size_t>(next->count));
    std::memcpy(next->rec, &p->rec[keep], sizeof(tagAEFORM) * static_cast<std::size_t>(moved));
    next->count += static_cast<std::int32_t>(moved);
    p->count = static_cast<std::int32_t>(keep);
    const Counts grownNext = recount(*next);
    const Counts grownHere = recount(*p);
    addToTotals(0, grownNext.data + grownHere.data, grownNext.show + grownHere.show);
    noteFirstTick(next);
    // Done after the counts are settled, because _MmsNextPage adds this page's count, now keep, to
    // the bases. With keep = 56 a cursor at 60 lands on slot 4 of the next page.
    if (m_index >= keep) {
        _MmsNextPage();
        m_index -= keep;
    }
    return rc;
}

// Stands on the last record of the previous page, or before the first record of the stream if
// there is none. The current page must still carry its prev link.
void CStream::moveCursorToPrevPageEnd()
{
    tagAEPAGE* p = current();
    if (p && page(p->prev)) {
        _MmsPrevPage();
        m_index = current()->count - 1;
    } else {
        m_currentPage = m_firstPage;
        m_saveBase = m_dataBase = m_showBase = 1;
        m_basesKnown = true;
        m_index = -1;
    }
}

// Removes the record under the cursor and leaves the cursor on the one before it, so that
// MmsNextRec goes on with the record that followed. A cursor off either end deletes nothing and
// gets an error code.
int CStream::MmsDelRec()
{
    Lock lock(m_mutex);
    tagAEPAGE* p = current();
    if (!p)
        return MmsStatus::EmptyStream;
    if (m_index < 0)
        return MmsStatus::OffTop;
    if (m_index >= p->count)
        return MmsStatus::OffBottom;
    std::memmove(&p->rec[m_index], &p->rec[m_index + 1],
                 sizeof(tagAEFORM) * static_cast<std::size_t>(p->count - m_index - 1));
    p->count -= 1;
    const Counts grown = recount(*p);
    addToTotals(-1, grown.data, grown.show);
    m_index -= 1;
    if (p->count > 0) {
        if (m_index < 0) {
            noteFirstTick(p);
            moveCursorToPrevPageEnd();
        }
        return MmsStatus::Ok;
    }
    // The page became empty: unlink it and give it back.
    const long emptied = p->id;
    // The page's own prev and next stay readable through p until it is disposed of at the very
    // end; the relinking and _MmsPrevPage below depend on them.
    notePageRemoved(emptied);
    if (tagAEPAGE* prev = page(p->prev))
        prev->next = p->next;
    else
        m_firstPage = p->next;
    if (tagAEPAGE* next = page(p->next))
        next->prev = p->prev;
    else
        m_lastPage = p->prev;
    if (page(p->prev)) {
        _MmsPrevPage();
        m_index = current()->count - 1;
    } else {
        m_currentPage = m_firstPage;
        m_saveBase = m_dataBase = m_showBase = 1;
        m_basesKnown = true;
        m_index = -1;
    }
    if (m_firstPage == 0)
        m_lastPage = m_currentPage = 0;
    return mms.MmsDisposPage(emptied);
}

// Drops everything after the cursor and keeps the current record and those before it. With the
// cursor at the top this empties the stream and resets its state, directory included.
void CStream::MmsClear()
{
    Lock lock(m_mutex);
    CGlobal::BulkLock pool;
    tagAEPAGE* p = current();
    if (!p || (m_currentPage == m_firstPage && m_index < 0)) {
        _MmsFreePage(m_firstPage);
        m_saveTotal = m_dataTotal = m_showTotal = 0;
        m_firstPage = m_lastPage = m_currentPage = 0;
        m_saveBase = m_dataBase = m_showBase = 1;
        m_basesKnown = true;
        m_index = -1;
        m_directory.clear();
        m_directoryValid = true;
        return;
    }
    if (const long i = directoryPos(p->id); i >= 0)
        m_directory.resize(static_cast<std::size_t>(i + 1));
    _MmsFreePage(p->next);
    p->next = 0;
    m_lastPage = p->id;
    // Index -1 keeps nothing of the page, and an index equal to the count, as after a seek to the
    // bottom, keeps all of it.
    const long keep = std::min<long>(m_index + 1, p->count);
    if (keep <= 0) {
        // Before the first record of a later page: the page goes too.
        const long id = p->id;
        addToTotals(-p->count, -p->dataCount, -p->showCount);
        notePageRemoved(id);
        // Goes before the disposal, as it follows the prev link of the page being dropped. A first
        // page with index -1 was dealt with above, so there is a previous page here.
        moveCursorToPrevPageEnd();
        tagAEPAGE* last = current();
        last->next = 0;
        m_lastPage = last->id;
        mms.MmsDisposPage(id);
        return;
    }
    const long dropped = p->count - keep;
    p->count = static_cast<std::int32_t>(keep);
    const Counts grown = recount(*p);
    addToTotals(-dropped, grown.data, grown.show);
}

void CStream::MmsClearStream()
{
    Lock lock(m_mutex);
    MmsSeekTop();
    MmsClear();
}

// With remove set the record is deleted. Otherwise it stays in place and in the save count, marked
// as trashed and tagged with the id, and the recount fits the view counts to its new flags.
int CStream::MmsTrashRec(int remove, unsigned short id)
{
    Lock lock(m_mutex);
    if (remove)
        return MmsDelRec();
    tagAEPAGE* p = current();
    if (!p)
        return MmsStatus::EmptyStream;
    if (m_index < 0)
        return MmsStatus::OffTop;
    if (m_index >= p->count)
        return MmsStatus::OffBottom;
    tagAEFORM& r = p->rec[m_index];
    r.setFlags(r.flags() | AeFlag::Trashed);
    r.setPhraseId(id);
    const Counts grown = recount(*p);
    addToTotals(0, grown.data, grown.show);
    return MmsStatus::Ok;
}

// ---- cursor ----

int CStream::MmsSeekTop()
{
    Lock lock(m_mutex);
    m_currentPage = m_firstPage;
    m_saveBase = m_dataBase = m_showBase = 1;
    m_basesKnown = true;
    // Before the first record, so the next MmsNextRec returns record 0. This also makes the bases
    // known without a walk.
    m_index = -1;
    return MmsStatus::Ok;
}

int CStream::MmsSeekBottom()
{
    Lock lock(m_mutex);
    if (!current()) {
        MmsSeekTop();
        return MmsStatus::EmptyStream;
    }
    while (page(current()->next))
        _MmsNextPage();
    m_index = current()->count;
    return MmsStatus::Ok;
}

// Moves on to the next record without the mask's flags, crossing pages as needed. The cleared
// record is handed out first, so every failing return leaves the caller with a readable one.
int CStream::MmsNextRec(tagAEFORM** out, unsigned char mask)
{
    Lock lock(m_mutex);
    handOut(out, nullptr);
    tagAEPAGE* p = current();
    if (!p)
        return MmsStatus::EmptyStream;
    for (;;) {
        ++m_index;
        if (m_index < p->count) {
            if (!p->rec[m_index].hasFlag(mask)) {
                handOut(out, &p->rec[m_index]);
                return MmsStatus::Ok;
            }
            continue;
        }
        if (!page(p->next)) {
            // Parks just behind the last record, so calling again stays there and MmsPrevRec
            // returns to the last one.
            m_index = p->count;
            return MmsStatus::OffBottom;
        }
        _MmsNextPage();
        p = current();
        m_index = -1;
    }
}

int CStream::MmsPrevRec(tagAEFORM** out, unsigned char mask)
{
    Lock lock(m_mutex);
    handOut(out, nullptr);
    tagAEPAGE* p = current();
    if (!p)
        return MmsStatus::EmptyStream;
    if (m_index > p->count)
        m_index = p->count;
    for (;;) {
        --m_index;
        if (m_index >= 0) {
            if (!p->rec[m_index].hasFlag(mask)) {
                handOut(out, &p->rec[m_index]);
                return MmsStatus::Ok;
            }
            continue;
        }
        if (!page(p->prev)) {
            MmsSeekTop();
            return MmsStatus::OffTop;
        }
        _MmsPrevPage();
        p = current();
        m_index = p->count;
    }
}

// Off either end the status says so, but the nearest record, first or last, is still handed out;
// callers must look at the status to tell.
int CStream::MmsCurrentRec(tagAEFORM** out)
{
    Lock lock(m_mutex);
    handOut(out, nullptr);
    tagAEPAGE* p = current();
    if (!p)
        return MmsStatus::EmptyStream;
    if (m_index < 0) {
        if (p->count > 0)
            handOut(out, &p->rec[0]);
        return MmsStatus::OffTop;
    }
    if (m_index >= p->count) {
        if (p->count > 0)
            handOut(out, &p->rec[p->count - 1]);
        return MmsStatus::OffBottom;
    }
    handOut(out, &p->rec[m_index]);
    return MmsStatus::Ok;
}

// The two tick seeks: `after` false stops before the first record with
// tick >= t (top), true before the first with tick > t (last). Only the
// first record of each page is compared until the page is found.
int CStream::seekTick(long* tick, bool after)
{
    Lock lock(m_mutex);
    if (!current()) {
        MmsSeekTop();
        return MmsStatus::EmptyStream;
    }
    // The tick is also an output: it becomes the tick of the record the cursor stops after or,
    // with nothing before it, keeps its value.
    const long t = *tick;
    auto beyond = [t, after](const tagAEFORM& r) { return after ? r.tick() > t : r.tick() >= t; };
    jumpNearTick(t, after);
    tagAEPAGE* p = current();
    // The walk moves a local page pointer and the bases together; m_currentPage follows once the
    // page is found.
    auto stepForward = [this, &p](tagAEPAGE* next) {
        m_saveBase += p->count;
        m_dataBase += p->dataCount;
        m_showBase += p->showCount;
        p = next;
    };
    auto stepBack = [this, &p](tagAEPAGE* prev) {
        p = prev;
        m_saveBase -= p->count;
        m_dataBase -= p->dataCount;
        m_showBase -= p->showCount;
    };
    tagAEPAGE* step = nullptr;
    // Forward until a page starts beyond t, then one back, since the last record that is not
    // beyond lies in the page before.
    if (!beyond(p->rec[0])) {
        while (!beyond(p->rec[0]) && (step = page(p->next)))
            stepForward(step);
        if (beyond(p->rec[0]) && (step = page(p->prev)))
            stepBack(step);
    } else {
        while (beyond(p->rec[0]) && (step = page(p->prev)))
            stepBack(step);
    }
    m_currentPage = p->id;
    noteFirstTick(p);
    // For ticks 0, 480, 480, 960 and t = 480, `after` false stops at index 0 and returns tick 0,
    // while `after` true stops at index 2 and returns 480.
    for (long slot = 0; slot < p->count; ++slot) {
        if (beyond(p->rec[slot])) {
            m_index = slot - 1;
            if (slot > 0)
                *tick = p->rec[slot - 1].tick();
            return MmsStatus::Ok;
        }
    }
    // No record is beyond t, so the cursor goes behind the last one.
    m_index = p->count;
    if (p->count > 0)
        *tick = p->rec[p->count - 1].tick();
    return MmsStatus::Ok;
}

int CStream::MmsSeekTickTop(long* tick)
{
    return seekTick(tick, false);
}

int CStream::MmsSeekTickLast(long* tick)
{
    return seekTick(tick, true);
}

namespace {
long pageViewCount(const tagAEPAGE& p, int view)
{
    return view == 0 ? p.count : view == 1 ? p.dataCount : p.showCount;
}
long& baseOf(long& save, long& data, long& show, int view)
{
    return view == 0 ? save : view == 1 ? data : show;
}
unsigned char maskOf(int view)
{
    return view == 0 ? 0 : view == 1 ? CStream::kDataMask : CStream::kShowMask;
}
} // namespace

// Puts the cursor on the n-th record (1-based) of a view; walks pages by the
// position bases and counts, then records within the page.
int CStream::readViewRec(View view, long n, tagAEFORM** out)
{
    Lock lock(m_mutex);
    handOut(out, nullptr);
    if (!current())
        return MmsStatus::EmptyStream;
    ensureBases();
    const int v = static_cast<int>(view);
    // A reference to the member itself, so the page steps in the loops below move it along; a copy
    // would leave the loops comparing with an old base.
    long& base = baseOf(m_saveBase, m_dataBase, m_showBase, v);
    while (n < base) {
        if (!page(current()->prev))
            return MmsStatus::OffTop;
        _MmsPrevPage();
    }
    while (n >= base + pageViewCount(*current(), v)) {
        if (!page(current()->next))
            return MmsStatus::OffBottom;
        _MmsNextPage();
    }
    tagAEPAGE* p = current();
    if (view == View::Save) {
        m_index = n - base;
        handOut(out, &p->rec[m_index]);
        return MmsStatus::Ok;
    }
    // With a base of 57, n = 60 asks for the fourth record of the view in this page.
    long wanted = n - base + 1;
    for (long slot = 0; slot < p->count; ++slot) {
        if (!p->rec[slot].hasFlag(maskOf(v)) && --wanted == 0) {
            m_index = slot;
            handOut(out, &p->rec[slot]);
            return MmsStatus::Ok;
        }
    }
    // The page's count promised a record its flags do not show, as happens when flags were changed
    // in place and not yet recounted.
    return MmsStatus::BadStructure;
}

// Positions outside the view are no error: the cursor goes to the nearer end and Ok is returned,
// also for an empty stream.
int CStream::seekView(View view, long n)
{
    Lock lock(m_mutex);
    const int rc = readViewRec(view, n, nullptr);
    if (rc == MmsStatus::OffBottom)
        MmsSeekBottom();
    else if (rc == MmsStatus::OffTop || rc == MmsStatus::EmptyStream)
        MmsSeekTop();
    else if (rc != MmsStatus::Ok)
        return rc;
    return MmsStatus::Ok;
}

int CStream::MmsReadSaveRec(long n, tagAEFORM** out) { return readViewRec(View::Save, n, out); }
int CStream::MmsReadDataRec(long n, tagAEFORM** out) { return readViewRec(View::Data, n, out); }
int CStream::MmsReadShowRec(long n, tagAEFORM** out) { return readViewRec(View::Show, n, out); }
int CStream::MmsSeekSaveRec(long n) { return seekView(View::Save, n); }
int CStream::MmsSeekDataRec(long n) { return seekView(View::Data, n); }
int CStream::MmsSeekShowRec(long n) { return seekView(View::Show, n); }

// Takes a position as MmsCurSaveRecPos gives it: 0 is before the first record and count + 1 just
// behind the last, both Ok. With 66 records, 67 is accepted and 68 gives OffBottom with the cursor
// at 67.
int CStream::MmsSeekSaveRecPos(long pos)
{
    Lock lock(m_mutex);
    if (pos < 0)
        pos = 0;
    MmsSeekTop();
    if (!current())
        return MmsStatus::EmptyStream;
    while (pos >= m_saveBase + current()->count && page(current()->next))
        _MmsNextPage();
    m_index = pos - m_saveBase;
    if (m_index <= current()->count)
        return MmsStatus::Ok;
    m_index = current()->count;
    return MmsStatus::OffBottom;
}

long CStream::MmsCurSaveRecPos()
{
    Lock lock(m_mutex);
    if (!current())
        return 0;
    // A tick seek may have jumped and left the bases unsummed.
    ensureBases();
    return m_saveBase + m_index;
}

long CStream::MmsCurDataRecPos()
{
    Lock lock(m_mutex);
    tagAEPAGE* p = current();
    if (!p)
        return 0;
    ensureBases();
    const long last = std::min<long>(m_index, p->count - 1);
    // The number of the last data record at or before the cursor: with base 41 and three such
    // records up to it, 43. With none in this page up to the cursor it is base - 1, the last one
    // of the pages before.
    return m_dataBase + countRange(p->rec, last + 1).data - 1;
}

long CStream::MmsCurShowRecPos()
{
    Lock lock(m_mutex);
    tagAEPAGE* p = current();
    if (!p)
        return 0;
    ensureBases();
    const long last = std::min<long>(m_index, p->count - 1);
    return m_showBase + countRange(p->rec, last + 1).show - 1;
}

// The three counts are running totals, so they cost no walk, but the data and show ones miss flags
// changed in place until MmsRefreshSteps.
long CStream::MmsSaveRecCount()
{
    Lock lock(m_mutex);
    return m_saveTotal;
}

long CStream::MmsDataRecCount()
{
    Lock lock(m_mutex);
    return m_dataTotal;
}

long CStream::MmsShowRecCount()
{
    Lock lock(m_mutex);
    return m_showTotal;
}

// To be called after record flags were changed directly. It rebuilds the view counts, totals and
// bases from the records, leaving the cursor and the tick directory alone.
int CStream::MmsRefreshSteps()
{
    Lock lock(m_mutex);
    // Pages whose counts went wrong are repaired, not skipped.
    m_saveTotal = m_dataTotal = m_showTotal = 0;
    for (tagAEPAGE* p = mms.repairablePage(m_firstPage); p; p = mms.repairablePage(p->next)) {
        recount(*p);
        addToTotals(p->count, p->dataCount, p->showCount);
    }
    // The bases of the current page follow from the recounted pages before it.
    m_basesKnown = false;
    ensureBases();
    return MmsStatus::Ok;
}
