#pragma once

// A song's records: an ordered chain of pages of the shared page store with a
// cursor. Records are handed out as pointers into the pages; a pointer stays
// valid until the stream's pages change.
//
// Each stream carries one lock (BasicLockable). Every operation takes it, and
// a caller that keeps a record pointer or walks the stream across several
// operations (the player thread, an editing window) holds it for the whole
// walk: std::scoped_lock lock(stream).

#include "libs/dwmms/tagAEFORM.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

struct tagAEPAGE;
class CChannelBit;
class CTrackBit;
class CEventBit;

class CStream {
public:
    CStream();
    virtual ~CStream();
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

    void lock() const { m_mutex.lock(); }
    void unlock() const { m_mutex.unlock(); }
    bool try_lock() const { return m_mutex.try_lock(); }

    unsigned long MmsGetStreamId() const { return m_streamId; }
    tagAEPAGE* MmsPagePtr(long pageId) const;

    // Note attributes (bytes 10-13 of a note or rest record).
    static long MmsGetAccidental(tagAEFORM* r);
    static void MmsSetAccidental(tagAEFORM* r, long v);
    static long MmsGetDurId(tagAEFORM* r);
    static void MmsSetDurId(tagAEFORM* r, long v);
    static long MmsGetClefPos(tagAEFORM* r);
    static void MmsSetClefPos(tagAEFORM* r, long v);
    static long MmsGetStemDir(tagAEFORM* r);
    static void MmsSetStemDir(tagAEFORM* r, long v);
    static long MmsGetBalken(tagAEFORM* r);
    static void MmsSetBalken(tagAEFORM* r, long v);
    static long MmsGetDot(tagAEFORM* r);
    static void MmsSetDot(tagAEFORM* r, long v);
    static long MmsGetStaccato(tagAEFORM* r);
    static void MmsSetStaccato(tagAEFORM* r, long v);
    static long MmsGetAccent(tagAEFORM* r);
    static void MmsSetAccent(tagAEFORM* r, long v);
    static long MmsGetPendFlag(tagAEFORM* r);
    static void MmsSetPendFlag(tagAEFORM* r, long v);
    static int MmsIsPendON(tagAEFORM* r);
    static int MmsIsPendOFF(tagAEFORM* r);
    static void MmsSetPendON(tagAEFORM* r, int on);
    static void MmsSetPendOFF(tagAEFORM* r, int on);
    static long MmsGetTuplet(tagAEFORM* r);
    static void MmsSetTuplet(tagAEFORM* r, long v);

    // Insertion and deletion.
    int MmsInsRec(tagAEFORM* r);
    // Appends records after the last one, page by page, leaving each page with
    // the room that a run of inserts at the end would leave; the cursor ends on
    // the last record appended. The same records as MmsInsRec one by one at the
    // bottom, for the readers that build a stream in order.
    int MmsAppendRecs(const tagAEFORM* recs, long n);
    // Hands the records at the given save positions (1-based, ascending) to the
    // visitor, with the index of their position, in one walk down the chain;
    // positions past the end are left out. The visitor may change a record's
    // values but not its flags. The cursor does not move.
    void MmsVisitSaveRecs(const std::vector<long>& positions,
                          const std::function<void(std::size_t, tagAEFORM&)>& visit);
    // Appends copies of the records that carry none of the mask's flags, in
    // order, in one walk down the chain. The cursor does not move.
    void MmsCopyOut(std::vector<tagAEFORM>& out, unsigned char mask);
    int MmsDelRec();
    int MmsTrashRec(int remove, unsigned short id);
    void MmsClear();
    void MmsClearStream();
    static unsigned short MmsDaEvent(tagAEFORM* r);

    // Multi-record events and system exclusive messages.
    int MmsInsSysEx(tagAEFORM* tmpl, const unsigned char* data, long length);
    int MmsInsSysExi(unsigned short line, unsigned short track, unsigned short phraseId, long tick,
                     unsigned char* data, long length);
    int MmsInsMeta(tagAEFORM* tmpl, unsigned char* data, long length);
    int MmsReadMeta(unsigned char** buffer, long* capacity, long* length);
    int MmsReadSysEx(unsigned char** buffer, long* capacity, long* length);
    int MmsReadWords(char** buffer, long* capacity, long* length, short* yPos);
    int MmsTrashMeta(int remove, unsigned short id);
    int MmsUpdateMeta(unsigned char* data, long length, short* yPos);
    int MmsReadWord(char** buffer, long* capacity, long* length, short* yPos);
    int MmsUpdateWord(char* text, short* yPos);
    static int MmsSysExCheckSum(unsigned char* msg, unsigned short length);
    int MmsInsertGMSystemON(long tick, unsigned short* phraseId);
    int MmsInsertGSReset(long tick, unsigned short* phraseId);
    int MmsInsertXGSystemON(long tick, unsigned short* phraseId);
    int MmsInsertMasterVolume(long tick, unsigned short* phraseId);
    int MmsInsertMasterBalance(long tick, unsigned short* phraseId);
    int MmsInsertRQ1(long tick, unsigned short* phraseId, unsigned long address, unsigned long size);
    int MmsInsertDT1(long tick, unsigned short* phraseId, unsigned long address, unsigned char data);
    int MmsInsSysExTemplate(long tick, unsigned short* phraseId, unsigned short size);

    // Tick regions and phrases.
    int MmsInsertSpace(long tick, unsigned long width);
    int MmsEraseRegion(long t1, long t2, int inclusive, int selectedOnly, unsigned short* outId);
    int MmsDeleteRegion(long t1, long t2, int inclusive);
    int MmsErasePhrase(unsigned short id);
    int MmsMoveAllPhrase(long delta);
    static int MmsCopyRegion(CStream* src, CStream* dst, long from, long origin, long to, int inclusive,
                             int selectedOnly, long* count);
    static int MmsCopyPhrase(CStream* src, CStream* dst, long origin, unsigned short phraseId, long* count);
    static int MmsMergePhrase(CStream* src, CStream* dst, long offset, unsigned short* outId, long* count);
    int MmsEffectDeviation();
    int MmsCancelDeviation();
    int MmsMoveEvent(long tick);
    int MmsFindEventHead(tagAEFORM** out);
    int MmsSearchFor(unsigned char kind, unsigned char mask, tagAEFORM** out);
    int MmsSearchBak(unsigned char kind, unsigned char mask, tagAEFORM** out);

    // Cursor.
    int MmsSeekTop();
    int MmsSeekBottom();
    int MmsSeekTickTop(long* tick);
    int MmsSeekTickLast(long* tick);
    int MmsSeekSaveRec(long n);
    int MmsSeekDataRec(long n);
    int MmsSeekShowRec(long n);
    int MmsSeekSaveRecPos(long pos);
    int MmsNextRec(tagAEFORM** out, unsigned char mask);
    int MmsNextSaveRec(tagAEFORM** out) { return MmsNextRec(out, 0); }
    int MmsNextDataRec(tagAEFORM** out) { return MmsNextRec(out, kDataMask); }
    int MmsNextEvntRec(tagAEFORM** out) { return MmsNextRec(out, kEventMask); }
    int MmsNextShowRec(tagAEFORM** out) { return MmsNextRec(out, kShowMask); }
    int MmsPrevRec(tagAEFORM** out, unsigned char mask);
    int MmsPrevSaveRec(tagAEFORM** out) { return MmsPrevRec(out, 0); }
    int MmsPrevDataRec(tagAEFORM** out) { return MmsPrevRec(out, kDataMask); }
    int MmsPrevEvntRec(tagAEFORM** out) { return MmsPrevRec(out, kEventMask); }
    int MmsPrevShowRec(tagAEFORM** out) { return MmsPrevRec(out, kShowMask); }
    int MmsCurrentRec(tagAEFORM** out);
    int MmsReadSaveRec(long n, tagAEFORM** out);
    int MmsReadDataRec(long n, tagAEFORM** out);
    int MmsReadShowRec(long n, tagAEFORM** out);
    long MmsCurSaveRecPos();
    long MmsCurDataRecPos();
    long MmsCurShowRecPos();
    long MmsSaveRecCount();
    long MmsDataRecCount();
    long MmsShowRecCount();

    // Ticks, selection and the view filter.
    long MmsGetTopTick();
    long MmsGetBottomTick();
    long MmsGetCurTick();
    long MmsGetNumEvent(unsigned char kind);
    tagAEFORM* MmsEnumEvent(unsigned char kind, long* counter);
    int MmsRefreshSteps();
    int MmsShowEventEx(CChannelBit* channels, CTrackBit* tracks, CEventBit* events);
    int MmsSelectTickRegion(long t1, long t2, int inclusive);
    int MmsSelectAllEvent(int select);

    static constexpr unsigned char kDataMask = AeFlag::Trashed;
    static constexpr unsigned char kEventMask = AeFlag::Trashed | AeFlag::Continuation;
    static constexpr unsigned char kShowMask = AeFlag::Trashed | AeFlag::Continuation | AeFlag::Hidden;

protected:
    friend class CCurStream;

    // Cursor state, saved and restored by CCurStream.
    long m_firstPage = 0;
    long m_lastPage = 0;
    long m_currentPage = 0;
    long m_saveBase = 1;
    long m_dataBase = 1;
    long m_showBase = 1;
    long m_index = -1;
    unsigned long m_streamId = 0;
    // False after a seek jumped to a page without walking to it: the bases are
    // summed from the first page when next asked for.
    bool m_basesKnown = true;

private:
    enum class View { Save, Data, Show };

    tagAEPAGE* page(long id) const;
    tagAEPAGE* current() const { return page(m_currentPage); }
    tagAEFORM* handOut(tagAEFORM** out, tagAEFORM* r) const;
    void _MmsNextPage();
    void _MmsPrevPage();
    int _MmsFreePage(long pageId);
    int rebalance();
    int seekTick(long* tick, bool after);
    void moveCursorToPrevPageEnd();
    int readViewRec(View view, long n, tagAEFORM** out);
    int seekView(View view, long n);
    int _MmsReadMetaEvent(unsigned char** buffer, long* capacity, long* length, short* yPos);
    int insertMultiRecord(tagAEFORM head, const unsigned char* data, long length);
    bool nextContinuation(tagAEFORM** out);
    int insertContinuations(tagAEFORM tmpl, const unsigned char* data, long length);
    int insertReadyMade(long tick, unsigned short* phraseId, const unsigned char* msg, long length);
    struct CopyFilter;
    static int copyShown(CStream* src, CStream* dst, const CopyFilter& f, long origin, long* count);
    int insertEventCopy(tagAEFORM* r, CStream* payloadSource, unsigned char** buffer, long* capacity);
    int _MmsSortEffectDev(bool effect);
    long remainingSaveRecords();
    void addToTotals(long save, long data, long show);
    void ensureBases();
    // The tick directory.
    void rebuildDirectory();
    long directoryPos(long pageId);
    void noteFirstTick(const tagAEPAGE* p);
    void notePageAdded(long after, const tagAEPAGE* added);
    void notePageRemoved(long pageId);
    void jumpNearTick(long t, bool after);
    int searchKind(unsigned char kind, unsigned char mask, tagAEFORM** out,
                   int (CStream::*step)(tagAEFORM**, unsigned char));

    static std::atomic<unsigned long> m_lStreamIdx;
    static thread_local tagAEFORM nullRec;

    mutable std::recursive_mutex m_mutex;
    // An in-process directory of the chain: each page's id and the tick of its
    // first record, in chain order, so that a tick seek finds its page by a
    // binary search. Its ticks are hints, since a record's tick may be changed
    // in place: a seek walks from the page they give as the walk from any page
    // would, which ends at the same page while the records are in tick order.
    struct DirEntry {
        std::int32_t page;
        std::int32_t firstTick;
    };
    std::vector<DirEntry> m_directory;
    bool m_directoryValid = false;  // rebuilt by the next seek when false
    long m_directoryHint = 0;       // where a page was last found in it
    // The sums of the page counts of the chain, kept as the counts change.
    long m_saveTotal = 0;
    long m_dataTotal = 0;
    long m_showTotal = 0;
};
