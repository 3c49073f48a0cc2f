// The record interface of the stream beyond its core cursor, insert and
// delete operations: note attributes, regions, phrases, deviations, moving,
// searching, tick queries, selection and the view filter.

#include "libs/dwmms/CStream.h"

#include "libs/dwmms/CChannelBit.h"
#include "libs/dwmms/CCurStream.h"
#include "libs/dwmms/CEventBit.h"
#include "libs/dwmms/CGlobal.h"
#include "libs/dwmms/CTrackBit.h"
#include "libs/dwmms/MmsStatus.h"
#include "libs/dwmms/MmsUtil.h"
#include "libs/dwmms/WorkBuffer.h"

#include <algorithm>
#include <memory>
#include <vector>

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {

// A bit field of one record byte.
long getBits(const tagAEFORM* r, int off, int shift, unsigned mask)
{
    return (r->u8(off) >> shift) & mask;
}

void setBits(tagAEFORM* r, int off, int shift, unsigned mask, long v)
{
    // The value is masked before it is shifted, so an oversized value loses its high bits rather
    // than spilling into the neighbouring field. Setting the upper four bits of 0x35 to 2 gives
    // 0x25, and a value of -1 stores all ones, which getBits reads back as 15.
    const unsigned field = (static_cast<unsigned>(v) & mask) << shift;
    r->setU8(off, static_cast<std::uint8_t>((r->u8(off) & ~(mask << shift)) | field));
}

// Owns a payload work buffer for the copy operations.
struct WorkBufferGuard {
    unsigned char* data = nullptr;
    long capacity = 0;
    ~WorkBufferGuard() { MmsWorkFree(data); }
};

// A loop that stops on either status has simply run out of records, so the copy operations report
// it as success. Other statuses are passed on to the caller.
bool isEnd(int rc)
{
    return rc == MmsStatus::OffBottom || rc == MmsStatus::EmptyStream;
}

} // namespace

// ---- note attributes ----

long CStream::MmsGetAccidental(tagAEFORM* r) { return getBits(r, 10, 4, 0x0F); }
void CStream::MmsSetAccidental(tagAEFORM* r, long v) { setBits(r, 10, 4, 0x0F, v); }
long CStream::MmsGetDurId(tagAEFORM* r) { return getBits(r, 10, 0, 0x0F); }
void CStream::MmsSetDurId(tagAEFORM* r, long v) { setBits(r, 10, 0, 0x0F, v); }
// Byte 11 is packed with four two-bit fields, at bits 6-7, 4-5, 2-3 and 0-1, each holding 0 to 3.
// Writing 2 at shift 4 into 0x41 gives 0x61 and leaves the other three fields as they were.
long CStream::MmsGetClefPos(tagAEFORM* r) { return getBits(r, 11, 6, 0x03); }
void CStream::MmsSetClefPos(tagAEFORM* r, long v) { setBits(r, 11, 6, 0x03, v); }
long CStream::MmsGetStemDir(tagAEFORM* r) { return getBits(r, 11, 4, 0x03); }
void CStream::MmsSetStemDir(tagAEFORM* r, long v) { setBits(r, 11, 4, 0x03, v); }
long CStream::MmsGetBalken(tagAEFORM* r) { return getBits(r, 11, 2, 0x03); }
void CStream::MmsSetBalken(tagAEFORM* r, long v) { setBits(r, 11, 2, 0x03, v); }
long CStream::MmsGetDot(tagAEFORM* r) { return getBits(r, 11, 0, 0x03); }
void CStream::MmsSetDot(tagAEFORM* r, long v) { setBits(r, 11, 0, 0x03, v); }
long CStream::MmsGetStaccato(tagAEFORM* r) { return getBits(r, 12, 4, 0x07); }
void CStream::MmsSetStaccato(tagAEFORM* r, long v) { setBits(r, 12, 4, 0x07, v); }
long CStream::MmsGetAccent(tagAEFORM* r) { return getBits(r, 12, 2, 0x03); }
void CStream::MmsSetAccent(tagAEFORM* r, long v) { setBits(r, 12, 2, 0x03, v); }
long CStream::MmsGetPendFlag(tagAEFORM* r) { return getBits(r, 12, 0, 0x03); }
void CStream::MmsSetPendFlag(tagAEFORM* r, long v) { setBits(r, 12, 0, 0x03, v); }
// The two flags are the single bits of the field that MmsGetPendFlag returns whole: ON alone reads
// there as 2, OFF alone as 1 and both together as 3. MmsSetPendFlag therefore overwrites both
// flags at once.
int CStream::MmsIsPendON(tagAEFORM* r) { return static_cast<int>(getBits(r, 12, 1, 0x01)); }
int CStream::MmsIsPendOFF(tagAEFORM* r) { return static_cast<int>(getBits(r, 12, 0, 0x01)); }
void CStream::MmsSetPendON(tagAEFORM* r, int on) { setBits(r, 12, 1, 0x01, on ? 1 : 0); }
void CStream::MmsSetPendOFF(tagAEFORM* r, int on) { setBits(r, 12, 0, 0x01, on ? 1 : 0); }

// Byte 13 is sign and magnitude, not two's complement: bit 7 is the sign and the low seven bits
// the size, so 0x83 reads as -3. A byte of 0x80 reads as 0.
long CStream::MmsGetTuplet(tagAEFORM* r)
{
    const long magnitude = r->u8(13) & 0x7F;
    return (r->u8(13) & 0x80) ? -magnitude : magnitude;
}

void CStream::MmsSetTuplet(tagAEFORM* r, long v)
{
    // Only seven bits of the size are kept, so the range is -127 to 127; a value of 130 would be
    // stored as 2.
    const long magnitude = (v < 0 ? -v : v) & 0x7F;
    r->setU8(13, static_cast<std::uint8_t>(magnitude | (v < 0 ? 0x80 : 0)));
}

// Sorts a record's kind by how its event is stored: 2 for system exclusive, 1 for the meta kinds
// that can carry a payload, 0 for the rest, which are single records. insertEventCopy picks the
// insert routine from the class, and MmsEraseRegion picks the trash routine.
unsigned short CStream::MmsDaEvent(tagAEFORM* r)
{
    const std::uint8_t kind = r->kind();
    if (kind == AeKind::SysEx)
        return 2;
    if (kind == AeKind::SequencerSpecific || kind == AeKind::Words || kind == AeKind::OtherMeta ||
        (kind >= AeKind::TextMetaFirst && kind <= AeKind::TextMetaLast))
        return 1;
    return 0;
}

// ---- tick regions and phrases ----

int CStream::MmsInsertSpace(long tick, unsigned long width)
{
    Lock lock(m_mutex);
    long t = tick;
    MmsSeekTickTop(&t);
    tagAEFORM* r = nullptr;
    int rc;
    // The walk takes the save view, so trashed, hidden and continuation records move too. The
    // continuations must keep the tick of their head, because MmsFindEventHead matches on it, and
    // an equal shift for everything that follows keeps the records in tick order.
    while ((rc = MmsNextSaveRec(&r)) == MmsStatus::Ok)
        r->setTick(static_cast<std::int32_t>(r->tick() + static_cast<long>(width)));
    m_directoryValid = false;  // the first ticks it holds moved
    return rc == MmsStatus::OffBottom ? MmsStatus::Ok : rc;
}

int CStream::MmsEraseRegion(long t1, long t2, int inclusive, int selectedOnly, unsigned short* outId)
{
    Lock lock(m_mutex);
    long from = std::min(t1, t2);
    const long to = std::max(t1, t2);
    // Turns both cases into one exclusive bound: for a region ending at 960, an inclusive call
    // stops at 961 and so still takes the events at 960.
    const long stop = inclusive ? to + 1 : to;
    MmsSeekTickTop(&from);
    // All the events trashed by this call share one new id, which the caller receives through
    // outId even if nothing in the region is trashed.
    const unsigned short id = UniqueId();
    if (outId)
        *outId = id;
    tagAEFORM* r = nullptr;
    int rc;
    while ((rc = MmsNextShowRec(&r)) == MmsStatus::Ok) {
        if (r->tick() >= stop)
            return MmsStatus::Ok;
        if (selectedOnly && !r->hasFlag(AeFlag::Selected))
            continue;
        // The show view hands out heads but no continuation records, so an event that can span
        // several records goes to MmsTrashMeta instead of having its head alone marked by
        // MmsTrashRec.
        rc = MmsDaEvent(r) == 0 ? MmsTrashRec(1, id) : MmsTrashMeta(1, id);
        if (rc != MmsStatus::Ok)
            return rc;
    }
    return rc == MmsStatus::OffBottom ? MmsStatus::Ok : rc;
}

// Removes the region and closes the gap, in two passes: the first deletes records of every view,
// trashed and hidden ones included, and the second moves the rest back. With 480 to 960 exclusive,
// the records from 480 to 959 go and one at 960 lands on 480.
int CStream::MmsDeleteRegion(long t1, long t2, int inclusive)
{
    Lock lock(m_mutex);
    const long from = std::min(t1, t2);
    const long to = std::max(t1, t2);
    long t = from;
    MmsSeekTickTop(&t);
    tagAEFORM* r = nullptr;
    while (MmsNextSaveRec(&r) == MmsStatus::Ok) {
        if (inclusive ? r->tick() > to : r->tick() >= to)
            break;
        // The loop counts on MmsDelRec leaving the cursor where the next step yields the record
        // after the deleted one; otherwise neighbours would be skipped.
        if (int rc = MmsDelRec(); rc != MmsStatus::Ok)
            return rc;
    }
    // The seek is repeated because the first loop has read past the first surviving record, which
    // has to be shifted as well.
    t = from;
    MmsSeekTickTop(&t);
    while (MmsNextSaveRec(&r) == MmsStatus::Ok)
        r->setTick(static_cast<std::int32_t>(r->tick() - (to - from)));
    m_directoryValid = false;  // the first ticks it holds moved
    return MmsStatus::Ok;
}

int CStream::MmsErasePhrase(unsigned short id)
{
    Lock lock(m_mutex);
    MmsSeekTop();
    tagAEFORM* r = nullptr;
    while (MmsNextSaveRec(&r) == MmsStatus::Ok) {
        if (r->phraseId() == id) {
            if (int rc = MmsDelRec(); rc != MmsStatus::Ok)
                return rc;
        }
    }
    return MmsStatus::Ok;
}

// Shifts every record of the stream, whatever its phrase id, and leaves the cursor where it was.
// copyShown relies on this to rebase a finished copy.
int CStream::MmsMoveAllPhrase(long delta)
{
    Lock lock(m_mutex);
    CCurStream guard(this);
    MmsSeekTop();
    tagAEFORM* r = nullptr;
    while (MmsNextSaveRec(&r) == MmsStatus::Ok)
        r->setTick(static_cast<std::int32_t>(r->tick() + delta));
    m_directoryValid = false;  // the first ticks it holds moved
    return MmsStatus::Ok;
}

// Inserts a copy of the event whose head (or single record) is r at this
// stream's cursor; a multi-record payload is read from `payloadSource`, whose
// cursor is on r.
int CStream::insertEventCopy(tagAEFORM* r, CStream* payloadSource, unsigned char** buffer, long* capacity)
{
    // Single records are copied as they are. For a multi-record event the payload is read whole
    // from the source and split into new continuation records by the insert, which take their
    // values from the head given here; a caller that changes the tick or phrase id of the head
    // thus changes the whole event.
    const unsigned short cls = MmsDaEvent(r);
    if (cls == 0 || !r->hasFlag(AeFlag::MultiHead))
        return MmsInsRec(r);
    long length = 0;
    if (int rc = payloadSource->MmsReadMeta(buffer, capacity, &length); rc != MmsStatus::Ok)
        return rc;
    tagAEFORM head = *r;
    return cls == 2 ? MmsInsSysEx(&head, *buffer, length) : MmsInsMeta(&head, *buffer, length);
}

struct CStream::CopyFilter {
    bool byRegion = false;
    // An exclusive tick bound, read only when byRegion is set.
    long stop = 0;
    bool selectedOnly = false;
    unsigned short phraseId = 0;  // 0: every phrase
};

// The body of the region and phrase copies: dst is emptied, then the shown
// events of src from its cursor on that pass the filter are appended to it
// and moved by -origin.
int CStream::copyShown(CStream* src, CStream* dst, const CopyFilter& f, long origin, long* count)
{
    long copied = 0;
    WorkBufferGuard work;
    tagAEFORM* r = nullptr;
    int rc;
    while ((rc = src->MmsNextShowRec(&r)) == MmsStatus::Ok) {
        if (f.byRegion && r->tick() >= f.stop)
            break;
        if (f.selectedOnly && !r->hasFlag(AeFlag::Selected))
            continue;
        if (f.phraseId != 0 && r->phraseId() != f.phraseId)
            continue;
        tagAEFORM rec = *r;
        if ((rc = dst->insertEventCopy(&rec, src, &work.data, &work.capacity)) != MmsStatus::Ok)
            break;
        ++copied;
    }
    // The events go in at their source ticks and are rebased together at the end: with an origin
    // of 1920, an event at 2400 ends at 480. This also runs after a failed insert, so the part
    // already copied is at the right ticks.
    dst->MmsMoveAllPhrase(-origin);
    if (count)
        *count = copied;
    // The status is still Ok when the loop stopped at the region's end, which counts as success
    // just like running out of records.
    return rc == MmsStatus::Ok || isEnd(rc) ? MmsStatus::Ok : rc;
}

int CStream::MmsCopyRegion(CStream* src, CStream* dst, long from, long origin, long to, int inclusive,
                           int selectedOnly, long* count)
{
    // Locking both streams in one step avoids a deadlock with another thread that copies between
    // the same two in the opposite direction.
    std::scoped_lock lock(*src, *dst);
    if (count)
        *count = 0;
    dst->MmsSeekTop();
    dst->MmsClear();
    if (to < from)
        std::swap(from, to);
    CopyFilter f;
    f.selectedOnly = selectedOnly != 0;
    // A region of 0 to 0 stands for the whole stream: no stop tick is set, and the inclusive flag
    // has no effect.
    if (from == 0 && to == 0) {
        src->MmsSeekTop();
    } else {
        long t = from;
        src->MmsSeekTickTop(&t);
        f.byRegion = true;
        f.stop = inclusive ? to + 1 : to;
    }
    return copyShown(src, dst, f, origin, count);
}

int CStream::MmsCopyPhrase(CStream* src, CStream* dst, long origin, unsigned short phraseId, long* count)
{
    std::scoped_lock lock(*src, *dst);
    if (count)
        *count = 0;
    dst->MmsSeekTop();
    dst->MmsClear();
    src->MmsSeekTop();
    CopyFilter f;
    f.phraseId = phraseId;
    return copyShown(src, dst, f, origin, count);
}

int CStream::MmsMergePhrase(CStream* src, CStream* dst, long offset, unsigned short* outId, long* count)
{
    std::scoped_lock lock(*src, *dst);
    if (count)
        *count = 0;
    src->MmsSeekTop();
    const unsigned short id = UniqueId();
    if (outId)
        *outId = id;
    long merged = 0;
    WorkBufferGuard work;
    tagAEFORM* r = nullptr;
    int rc;
    while ((rc = src->MmsNextShowRec(&r)) == MmsStatus::Ok) {
        tagAEFORM rec = *r;
        rec.setTick(static_cast<std::int32_t>(rec.tick() + offset));
        rec.setPhraseId(id);
        long t = rec.tick();
        // Each event is placed by its own seek, since the target already has events of its own.
        // Going behind those with the same tick keeps the source order among events that share a
        // tick.
        dst->MmsSeekTickLast(&t);
        if ((rc = dst->insertEventCopy(&rec, src, &work.data, &work.capacity)) != MmsStatus::Ok)
            break;
        ++merged;
    }
    if (count)
        *count = merged;
    return isEnd(rc) ? MmsStatus::Ok : rc;
}

// Rebuilds the stream with every event at tick + deviation; `effect` leaves
// the negated deviation in each record, so applying it twice restores the
// first ticks. Trashed records are dropped.
int CStream::_MmsSortEffectDev(bool effect)
{
    Lock lock(m_mutex);
    CStream rebuilt;
    WorkBufferGuard work;
    MmsSeekTop();
    tagAEFORM* r = nullptr;
    int rc;
    while ((rc = MmsNextEvntRec(&r)) == MmsStatus::Ok) {
        tagAEFORM rec = *r;
        const long deviation = rec.deviation();
        rec.setTick(static_cast<std::int32_t>(rec.tick() + deviation));
        rec.setDeviation(effect ? static_cast<std::int16_t>(-deviation) : 0);
        long t = rec.tick();
        rebuilt.MmsSeekTickLast(&t);
        if ((rc = rebuilt.insertEventCopy(&rec, this, &work.data, &work.capacity)) != MmsStatus::Ok)
            return rc;
    }
    if (!isEnd(rc))
        return rc;
    // The stream is emptied only after the rebuilt copy is complete, so an error up to here leaves
    // its records unchanged.
    MmsClearStream();
    rebuilt.MmsSeekTop();
    // The save view is used here so that the continuation records, already built in the temporary
    // stream, are carried over one by one behind their heads.
    while ((rc = rebuilt.MmsNextSaveRec(&r)) == MmsStatus::Ok) {
        tagAEFORM rec = *r;
        if ((rc = MmsInsRec(&rec)) != MmsStatus::Ok)
            return rc;
    }
    MmsSeekTop();
    return MmsStatus::Ok;
}

int CStream::MmsEffectDeviation()
{
    return _MmsSortEffectDev(true);
}

int CStream::MmsCancelDeviation()
{
    return _MmsSortEffectDev(false);
}

// Walks back from a continuation record to the head of its event and leaves the cursor there,
// which MmsMoveEvent needs in order to delete from the head on. If the current record is no
// continuation, it is the answer itself and the cursor stays.
int CStream::MmsFindEventHead(tagAEFORM** out)
{
    Lock lock(m_mutex);
    tagAEFORM* r = nullptr;
    if (int rc = MmsCurrentRec(&r); rc != MmsStatus::Ok) {
        handOut(out, nullptr);
        return rc;
    }
    if (!r->hasFlag(AeFlag::Continuation)) {
        handOut(out, r);
        return MmsStatus::Ok;
    }
    const std::uint8_t kind = r->kind();
    const std::int32_t tick = r->tick();
    for (;;) {
        if (int rc = MmsPrevSaveRec(&r); rc != MmsStatus::Ok) {
            handOut(out, nullptr);
            return rc;
        }
        if (r->hasFlag(AeFlag::MultiHead) && r->kind() == kind && r->tick() == tick) {
            handOut(out, r);
            return MmsStatus::Ok;
        }
        // A record that is neither a continuation nor the matching head means that the chain of
        // this event is broken, so the walk ends here instead of claiming an unrelated head.
        if (!r->hasFlag(AeFlag::Continuation)) {
            handOut(out, nullptr);
            return MmsStatus::BadStructure;
        }
    }
}

int CStream::MmsMoveEvent(long tick)
{
    Lock lock(m_mutex);
    tagAEFORM* head = nullptr;
    if (int rc = MmsFindEventHead(&head); rc != MmsStatus::Ok)
        return rc;
    if (!head->hasFlag(AeFlag::MultiHead)) {
        // The record is copied out first because the pointer leads into a page that the deletion
        // changes.
        tagAEFORM rec = *head;
        rec.setTick(static_cast<std::int32_t>(tick));
        if (int rc = MmsDelRec(); rc != MmsStatus::Ok)
            return rc;
        long t = tick;
        MmsSeekTickTop(&t);
        return MmsInsRec(&rec);
    }
    const long length = std::max<long>(head->payloadLength(), 0);
    // A continuation record holds ten payload bytes, and the division rounds up: 25 bytes need 3
    // records.
    const long continuations = std::min<long>((length + 9) / 10, remainingSaveRecords());
    std::vector<tagAEFORM> records;
    try {
        // All the room is reserved before anything is deleted, so a lack of memory is reported
        // with the event still in place, and the later push_back calls need no further allocation.
        records.reserve(static_cast<std::size_t>(continuations + 1));
    } catch (const std::bad_alloc&) {
        return MmsStatus::NoMemory;
    }
    tagAEFORM rec = *head;
    rec.setTick(static_cast<std::int32_t>(tick));
    records.push_back(rec);
    if (int rc = MmsDelRec(); rc != MmsStatus::Ok)
        return rc;
    for (long i = 0; i < continuations; ++i) {
        tagAEFORM* r = nullptr;
        // If fewer continuations follow than the length calls for, the event is moved with those
        // that were found.
        if (!nextContinuation(&r))
            break;
        rec = *r;
        rec.setTick(static_cast<std::int32_t>(tick));
        records.push_back(rec);
        if (int rc = MmsDelRec(); rc != MmsStatus::Ok)
            return rc;
    }
    long t = tick;
    MmsSeekTickTop(&t);
    if (int rc = MmsInsRec(&records[0]); rc != MmsStatus::Ok)
        return rc;
    // Taken while the cursor is still on the new head, so that the final seek can return there
    // once the continuations have been inserted behind it.
    const long headPos = MmsCurSaveRecPos();
    for (std::size_t i = 1; i < records.size(); ++i) {
        if (int rc = MmsInsRec(&records[i]); rc != MmsStatus::Ok)
            return rc;
    }
    MmsSeekSaveRec(headPos);
    return MmsStatus::Ok;
}

// Records after the cursor: an upper bound for the continuation records an
// event can have, so that a damaged length cannot make a huge buffer.
long CStream::remainingSaveRecords()
{
    Lock lock(m_mutex);
    // With 10 records and the cursor on the fourth, the result is 6.
    return std::max<long>(MmsSaveRecCount() - MmsCurSaveRecPos(), 0);
}

// Steps through the view of the mask until a record of the kind, or the end.
int CStream::searchKind(unsigned char kind, unsigned char mask, tagAEFORM** out,
                        int (CStream::*step)(tagAEFORM**, unsigned char))
{
    Lock lock(m_mutex);
    tagAEFORM* r = nullptr;
    int rc;
    // The step comes before the test, so the record under the cursor is not considered. Repeated
    // calls therefore go from match to match, which is how MmsGetNumEvent counts and MmsEnumEvent
    // enumerates.
    while ((rc = (this->*step)(&r, mask)) == MmsStatus::Ok) {
        if (r->kind() == kind) {
            handOut(out, r);
            return MmsStatus::Ok;
        }
    }
    handOut(out, nullptr);
    return rc;
}

int CStream::MmsSearchFor(unsigned char kind, unsigned char mask, tagAEFORM** out)
{
    return searchKind(kind, mask, out, &CStream::MmsNextRec);
}

int CStream::MmsSearchBak(unsigned char kind, unsigned char mask, tagAEFORM** out)
{
    return searchKind(kind, mask, out, &CStream::MmsPrevRec);
}

// ---- tick queries ----

long CStream::MmsGetTopTick()
{
    Lock lock(m_mutex);
    CCurStream guard(this);
    MmsSeekTop();
    tagAEFORM* r = nullptr;
    return MmsNextDataRec(&r) == MmsStatus::Ok ? r->tick() : 0;
}

// Gives the tick of the last record that is not trashed, or 0 if there is none; hidden records
// count.
long CStream::MmsGetBottomTick()
{
    Lock lock(m_mutex);
    CCurStream guard(this);
    if (MmsSeekBottom() != MmsStatus::Ok)
        return 0;
    tagAEFORM* r = nullptr;
    return MmsPrevDataRec(&r) == MmsStatus::Ok ? r->tick() : 0;
}

long CStream::MmsGetCurTick()
{
    Lock lock(m_mutex);
    CCurStream guard(this);
    tagAEFORM* r = nullptr;
    int rc = MmsCurrentRec(&r);
    if (rc == MmsStatus::Ok && !r->hasFlag(AeFlag::Trashed))
        return r->tick();
    // A trashed current record has no tick of its own to report, so the next untrashed one stands
    // in; if none follows, the last untrashed record of the stream does. The nested tick queries
    // can take the lock again because the mutex is recursive.
    if (rc == MmsStatus::Ok)
        rc = MmsNextDataRec(&r);
    if (rc == MmsStatus::Ok)
        return r->tick();
    if (rc == MmsStatus::OffBottom)
        return MmsGetBottomTick();
    if (rc == MmsStatus::OffTop)
        return MmsGetTopTick();
    return 0;
}

long CStream::MmsGetNumEvent(unsigned char kind)
{
    Lock lock(m_mutex);
    CCurStream guard(this);
    MmsSeekTop();
    long n = 0;
    // The event mask skips trashed and continuation records, so an event of several records counts
    // once.
    while (MmsSearchFor(kind, kEventMask, nullptr) == MmsStatus::Ok)
        ++n;
    return n;
}

tagAEFORM* CStream::MmsEnumEvent(unsigned char kind, long* counter)
{
    Lock lock(m_mutex);
    // The counter is only tested for 0, which restarts from the top; the place in the enumeration
    // is the stream's own cursor. Between calls the caller must neither move the cursor nor let
    // another thread do so.
    if (*counter == 0)
        MmsSeekTop();
    *counter += 1;
    tagAEFORM* r = nullptr;
    return MmsSearchFor(kind, kEventMask, &r) == MmsStatus::Ok ? r : nullptr;
}

// ---- view filter and selection ----

int CStream::MmsShowEventEx(CChannelBit* channels, CTrackBit* tracks, CEventBit* events)
{
    Lock lock(m_mutex);
    // The cursor is kept as a save position, which counts records of every kind and so still names
    // the same record after Hidden flags change. A position in the show view would not.
    const long pos = MmsCurSaveRecPos();
    MmsSeekTop();
    tagAEFORM* r = nullptr;
    int rc;
    while ((rc = MmsNextDataRec(&r)) == MmsStatus::Ok) {
        // Each untrashed record starts out hidden and is shown only if the event, track and
        // channel filters all accept it.
        std::uint8_t flags = r->flags() | AeFlag::Hidden;
        CEventBit eventBit;
        if (eventBit.GetEventBit(r)->IsEventHit(events)) {
            CTrackBit trackBit = CTrackBit().GetTrackBit(r->track());
            if (trackBit.IsTrackHit(tracks)) {
                CChannelBit channelBit = CChannelBit().GetChannelBit(r);
                if (channelBit.IsChannelHit(channels))
                    flags &= static_cast<std::uint8_t>(~AeFlag::Hidden);
            }
        }
        r->setFlags(flags);
    }
    MmsRefreshSteps();
    MmsSeekSaveRecPos(pos);
    return rc == MmsStatus::OffBottom ? MmsStatus::Ok : rc;
}

int CStream::MmsSelectTickRegion(long t1, long t2, int inclusive)
{
    Lock lock(m_mutex);
    const long pos = MmsCurSaveRecPos();
    long from = std::min(t1, t2);
    const long to = std::max(t1, t2);
    MmsSeekTickTop(&from);
    tagAEFORM* r = nullptr;
    int rc;
    while ((rc = MmsNextDataRec(&r)) == MmsStatus::Ok) {
        if (inclusive ? r->tick() > to : r->tick() >= to)
            break;
        // The walk also meets hidden and continuation records. A record that tests positive for
        // the show mask has its Selected flag cleared, even if it was set before; records outside
        // the region keep theirs.
        const bool unselectable = r->hasFlag(kShowMask);
        r->setFlags(unselectable ? r->flags() & static_cast<std::uint8_t>(~AeFlag::Selected)
                                 : r->flags() | AeFlag::Selected);
    }
    MmsSeekSaveRecPos(pos);
    return rc == MmsStatus::Ok || rc == MmsStatus::OffBottom ? MmsStatus::Ok : rc;
}

int CStream::MmsSelectAllEvent(int select)
{
    Lock lock(m_mutex);
    CCurStream guard(this);
    MmsSeekTop();
    tagAEFORM* r = nullptr;
    int rc;
    // Unlike MmsSelectTickRegion, this also marks hidden and continuation records. Trashed ones
    // are passed over and keep the flag they had.
    while ((rc = MmsNextDataRec(&r)) == MmsStatus::Ok)
        r->setFlags(select ? r->flags() | AeFlag::Selected : r->flags() & static_cast<std::uint8_t>(~AeFlag::Selected));
    return rc == MmsStatus::OffBottom ? MmsStatus::Ok : rc;
}
