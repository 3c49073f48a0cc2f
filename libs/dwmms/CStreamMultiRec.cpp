// Multi-record events of the stream: a head record (flag 0x08, payload length
// at 8, vertical position at 6) followed by continuation records (flag 0x20)
// of 10 payload bytes each; single-record words; ready-made SysEx messages.

#include "libs/dwmms/CStream.h"

#include "libs/dwmms/CCurStream.h"
#include "libs/dwmms/MmsStatus.h"
#include "libs/dwmms/MmsUtil.h"
#include "libs/dwmms/SysExMessages.h"
#include "libs/dwmms/WorkBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {

// The text of a single-record word sits in bytes 8 to 13, where a head record keeps its payload
// length instead.
constexpr int kWordOffset = 8;
constexpr int kWordChars = 6;

// Counts characters up to a zero byte or the limit, whichever comes first. A full six-character
// word has no terminator, so the limit must be tested before the byte is read.
std::size_t boundedLength(const char* text, std::size_t limit)
{
    std::size_t n = 0;
    while (n < limit && text[n] != '\0')
        ++n;
    return n;
}

} // namespace

// Steps onto the record after the cursor when it is a continuation record.
// The event's own records are found by their flag, not by the length alone,
// also when the event is trashed, so that a damaged length never reaches
// into the next event.
bool CStream::nextContinuation(tagAEFORM** out)
{
    // The status is tested first because *out is only meaningful after a successful step. If the
    // step succeeds but the flag is missing, the cursor has already moved, so callers leave their
    // loop on false and do not touch the current record.
    return MmsNextSaveRec(out) == MmsStatus::Ok && (*out)->hasFlag(AeFlag::Continuation);
}

// Cuts the payload into chunks of 10 bytes, one record each: a length of 25 gives three records
// holding 10, 10 and 5 bytes, and a length of 0 gives none. The template comes by value, so the
// caller's head keeps its own flags.
int CStream::insertContinuations(tagAEFORM tmpl, const unsigned char* data, long length)
{
    tmpl.setFlags(AeFlag::Continuation);
    for (long done = 0; done < length; done += tagAEFORM::kChunkSize) {
        const long n = std::min<long>(tagAEFORM::kChunkSize, length - done);
        // Clearing the whole payload first pads a short last chunk with zeros and wipes what the
        // template or the previous chunk left there. With null data the records stay zero-filled.
        std::memset(&tmpl.bytes[tagAEFORM::kPayloadOffset], 0, tagAEFORM::kChunkSize);
        if (data)
            std::memcpy(&tmpl.bytes[tagAEFORM::kPayloadOffset], data + done, static_cast<std::size_t>(n));
        if (int rc = MmsInsRec(&tmpl); rc != MmsStatus::Ok)
            return rc;
    }
    return MmsStatus::Ok;
}

// Common path of the SysEx and meta inserts: the head goes in first and carries the full length,
// then the same record serves as template for the continuations. One lock spans both steps, so
// another thread taking this mutex cannot put a record between them.
int CStream::insertMultiRecord(tagAEFORM head, const unsigned char* data, long length)
{
    if (length < 0)
        return MmsStatus::BadData;
    head.setFlags(AeFlag::MultiHead);
    head.setPayloadLength(static_cast<std::int32_t>(length));
    Lock lock(m_mutex);
    if (int rc = MmsInsRec(&head); rc != MmsStatus::Ok)
        return rc;
    return insertContinuations(head, data, length);
}

int CStream::MmsInsSysEx(tagAEFORM* tmpl, const unsigned char* data, long length)
{
    // Works on a copy, so the caller's template does not receive the SysEx kind.
    tagAEFORM head = *tmpl;
    head.setKind(AeKind::SysEx);
    return insertMultiRecord(head, data, length);
}

// Builds the head from scratch instead of from a template. Line and track are cut to 8 bits and
// the tick to 32.
int CStream::MmsInsSysExi(unsigned short line, unsigned short track, unsigned short phraseId, long tick,
                          unsigned char* data, long length)
{
    tagAEFORM head{};
    head.setKind(AeKind::SysEx);
    head.setLine(static_cast<std::uint8_t>(line));
    head.setTrack(static_cast<std::uint8_t>(track));
    head.setPhraseId(phraseId);
    head.setTick(static_cast<std::int32_t>(tick));
    // The first message byte is also kept in the head at offset 4; without data that byte stays 0.
    if (data && length > 0)
        head.setU8(4, data[0]);
    return insertMultiRecord(head, data, length);
}

int CStream::MmsInsMeta(tagAEFORM* tmpl, unsigned char* data, long length)
{
    return insertMultiRecord(*tmpl, data, length);
}

// Reads the payload of the event whose head is at the cursor into a work
// buffer, growing it when too small; the cursor is kept.
int CStream::_MmsReadMetaEvent(unsigned char** buffer, long* capacity, long* length, short* yPos)
{
    Lock lock(m_mutex);
    // Declared after the lock and so destroyed before it: the cursor is put back while the mutex
    // is still held.
    CCurStream guard(this);
    tagAEFORM* head = nullptr;
    if (int rc = MmsCurrentRec(&head); rc != MmsStatus::Ok)
        return rc;
    if (!head->hasFlag(AeFlag::MultiHead))
        return MmsStatus::NotOnHead;
    const long n = head->payloadLength();
    // The length is reported before the buffer is dealt with, so the caller learns it even when
    // the allocation fails.
    if (length)
        *length = n;
    if (yPos)
        *yPos = head->verticalPosition();
    // An empty payload ends here with the caller's buffer and capacity untouched, so a null buffer
    // is accepted in this case.
    if (n == 0)
        return MmsStatus::Ok;
    // A length that the records after the head cannot hold is damage, not a
    // reason to ask for a huge buffer.
    if (n < 0 || (n + tagAEFORM::kChunkSize - 1) / tagAEFORM::kChunkSize > remainingSaveRecords())
        return MmsStatus::BadStructure;
    // The old contents are not needed, so the block is freed and a new one requested rather than
    // resized. Buffer and capacity change together: after a failed allocation they are null and 0,
    // and a later call starts afresh.
    if (*capacity < n) {
        MmsWorkFree(*buffer);
        *buffer = MmsWorkAlloc(n);
        *capacity = *buffer ? n : 0;
        if (!*buffer)
            return MmsStatus::NoMemory;
    }
    if (!*buffer)
        return MmsStatus::StoreUnavailable;
    for (long done = 0; done < n; done += tagAEFORM::kChunkSize) {
        tagAEFORM* r = nullptr;
        if (!nextContinuation(&r))
            break;
        // The last record may be only partly used. With n = 25 the third pass copies 5 bytes,
        // which keeps the padding out and stays inside the buffer.
        const long chunk = std::min<long>(tagAEFORM::kChunkSize, n - done);
        std::memcpy(*buffer + done, &r->bytes[tagAEFORM::kPayloadOffset], static_cast<std::size_t>(chunk));
    }
    return MmsStatus::Ok;
}

int CStream::MmsReadMeta(unsigned char** buffer, long* capacity, long* length)
{
    return _MmsReadMetaEvent(buffer, capacity, length, nullptr);
}

int CStream::MmsReadSysEx(unsigned char** buffer, long* capacity, long* length)
{
    return _MmsReadMetaEvent(buffer, capacity, length, nullptr);
}

int CStream::MmsReadWords(char** buffer, long* capacity, long* length, short* yPos)
{
    // Words are stored like any other multi-record payload, so only the pointer type differs. The
    // bytes arrive without an added terminator, and the length has to be used to find the end.
    auto** bytes = reinterpret_cast<unsigned char**>(buffer);
    return _MmsReadMetaEvent(bytes, capacity, length, yPos);
}

// Trashes the head and then as many continuation records as its length calls for, handing the same
// remove flag and id to each MmsTrashRec call. It stops at the first error or at a record without
// the continuation flag.
int CStream::MmsTrashMeta(int remove, unsigned short id)
{
    Lock lock(m_mutex);
    tagAEFORM* head = nullptr;
    if (int rc = MmsCurrentRec(&head); rc != MmsStatus::Ok)
        return rc;
    if (!head->hasFlag(AeFlag::MultiHead))
        return MmsStatus::NotOnHead;
    // The length is taken before the head is trashed, as it drives the loop afterwards. For 25
    // bytes it runs 25, 15, 5, -5, which makes three records.
    long remaining = head->payloadLength();
    if (int rc = MmsTrashRec(remove, id); rc != MmsStatus::Ok)
        return rc;
    while (remaining > 0) {
        tagAEFORM* r = nullptr;
        if (!nextContinuation(&r))
            break;
        remaining -= tagAEFORM::kChunkSize;
        if (int rc = MmsTrashRec(remove, id); rc != MmsStatus::Ok)
            return rc;
    }
    return MmsStatus::Ok;
}

// Replaces the payload by deleting the old continuation records and inserting new ones, while the
// head stays in place with its new length. A null yPos keeps the vertical position.
int CStream::MmsUpdateMeta(unsigned char* data, long length, short* yPos)
{
    if (length < 0)
        return MmsStatus::BadData;
    Lock lock(m_mutex);
    tagAEFORM* head = nullptr;
    if (int rc = MmsCurrentRec(&head); rc != MmsStatus::Ok)
        return rc;
    if (!head->hasFlag(AeFlag::MultiHead))
        return MmsStatus::NotOnHead;
    // Taken by value, since the continuations are built from it after records have been deleted.
    // The old length must likewise be read before the new one overwrites it, because it limits the
    // deletion.
    const tagAEFORM tmpl = *head;
    long oldLength = head->payloadLength();
    head->setPayloadLength(static_cast<std::int32_t>(length));
    if (yPos)
        head->setVerticalPosition(*yPos);
    const long headPos = MmsCurSaveRecPos();
    while (oldLength > 0) {
        tagAEFORM* r = nullptr;
        if (!nextContinuation(&r))
            break;
        oldLength -= tagAEFORM::kChunkSize;
        if (int rc = MmsDelRec(); rc != MmsStatus::Ok)
            return rc;
    }
    // The deletion loop moves the cursor, so it returns to the head before the new records are
    // inserted.
    MmsSeekSaveRec(headPos);
    return insertContinuations(tmpl, data, length);
}

int CStream::MmsReadWord(char** buffer, long* capacity, long* length, short* yPos)
{
    Lock lock(m_mutex);
    tagAEFORM* r = nullptr;
    if (int rc = MmsCurrentRec(&r); rc != MmsStatus::Ok)
        return rc;
    // Room for six characters is ensured whatever the length of the word, so the copy below needs
    // no further check.
    if (*capacity < kWordChars) {
        MmsWorkFree(*buffer);
        *buffer = reinterpret_cast<char*>(MmsWorkAlloc(kWordChars));
        *capacity = *buffer ? kWordChars : 0;
        if (!*buffer)
            return MmsStatus::NoMemory;
    }
    const auto* chars = reinterpret_cast<const char*>(&r->bytes[kWordOffset]);
    const std::size_t n = boundedLength(chars, kWordChars);
    // Only the characters are copied, with no terminator; a caller needs the length to know where
    // the word ends.
    std::memcpy(*buffer, chars, n);
    if (length)
        *length = static_cast<long>(n);
    if (yPos)
        *yPos = r->verticalPosition();
    return MmsStatus::Ok;
}

int CStream::MmsUpdateWord(char* text, short* yPos)
{
    Lock lock(m_mutex);
    tagAEFORM* r = nullptr;
    if (int rc = MmsCurrentRec(&r); rc != MmsStatus::Ok)
        return rc;
    // Clearing all six bytes first keeps the tail of a longer word from showing: "abc" written
    // over "abcdef" must not read back as "abcdef". Longer text is cut at six characters, and null
    // text leaves the word blank.
    std::memset(&r->bytes[kWordOffset], 0, kWordChars);
    if (text)
        std::memcpy(&r->bytes[kWordOffset], text, boundedLength(text, kWordChars));
    if (yPos)
        r->setVerticalPosition(*yPos);
    return MmsStatus::Ok;
}

// The Roland checksum over address and data: the negated sum, 7 bits.
int CStream::MmsSysExCheckSum(unsigned char* msg, unsigned short length)
{
    // Requires the Roland frame: F0 41 at the start, F7 at the end and at least 11 bytes, the size
    // of a DT1 message with one data byte.
    if (length <= 10 || msg[0] != 0xF0 || msg[1] != 0x41 || msg[length - 1] != 0xF7)
        return MmsStatus::BadData;
    unsigned sum = 0;
    for (int i = 5; i <= length - 3; ++i)
        sum += msg[i];
    // Address 40 00 7F with data 00 sums to 191; negated and cut to 7 bits that gives 65 (41 hex).
    // Sum and checksum together are then a multiple of 128.
    msg[length - 2] = static_cast<unsigned char>((0u - sum) & 0x7F);
    return MmsStatus::Ok;
}

int CStream::insertReadyMade(long tick, unsigned short* phraseId, const unsigned char* msg, long length)
{
    const unsigned short id = UniqueId();
    if (phraseId)
        *phraseId = id;
    // MmsInsSysExi takes a non-const pointer, so constant messages are passed as a copy.
    std::vector<unsigned char> copy(msg, msg + length);
    return MmsInsSysExi(0, 0, id, tick, copy.data(), length);
}

using namespace SysExMessages;

namespace {
void put24(unsigned char* p, unsigned long v)
{
    p[0] = static_cast<unsigned char>(v >> 16);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v);
}
} // namespace

int CStream::MmsInsertGMSystemON(long tick, unsigned short* phraseId)
{
    // The length comes from sizeof, so the message must be declared as an array; for a pointer it
    // would be the pointer's size.
    return insertReadyMade(tick, phraseId, GMSystemOn, sizeof GMSystemOn);
}

int CStream::MmsInsertGSReset(long tick, unsigned short* phraseId)
{
    return insertReadyMade(tick, phraseId, GSReset, sizeof GSReset);
}

int CStream::MmsInsertXGSystemON(long tick, unsigned short* phraseId)
{
    return insertReadyMade(tick, phraseId, XGSystemOn, sizeof XGSystemOn);
}

int CStream::MmsInsertMasterVolume(long tick, unsigned short* phraseId)
{
    return insertReadyMade(tick, phraseId, MasterVolume, sizeof MasterVolume);
}

int CStream::MmsInsertMasterBalance(long tick, unsigned short* phraseId)
{
    return insertReadyMade(tick, phraseId, MasterBalance, sizeof MasterBalance);
}

// Fills a 13-byte request: header, command at 4, address at 5 to 7, size at 8 to 10, checksum at
// 11 and F7 at the end.
int CStream::MmsInsertRQ1(long tick, unsigned short* phraseId, unsigned long address, unsigned long size)
{
    unsigned char msg[13];
    std::memcpy(msg, RolandHeader, sizeof RolandHeader);
    msg[4] = RolandRQ1;
    put24(&msg[5], address);
    put24(&msg[8], size);
    msg[11] = 0;
    msg[12] = 0xF7;
    // Runs last, as it sums the address and size bytes and checks for the closing F7.
    MmsSysExCheckSum(msg, sizeof msg);
    return insertReadyMade(tick, phraseId, msg, sizeof msg);
}

// Same layout as the request, with a single data byte at 8 in place of the size, so the checksum
// moves to 9.
int CStream::MmsInsertDT1(long tick, unsigned short* phraseId, unsigned long address, unsigned char data)
{
    unsigned char msg[11];
    std::memcpy(msg, RolandHeader, sizeof RolandHeader);
    msg[4] = RolandDT1;
    put24(&msg[5], address);
    msg[8] = data;
    msg[9] = 0;
    msg[10] = 0xF7;
    MmsSysExCheckSum(msg, sizeof msg);
    return insertReadyMade(tick, phraseId, msg, sizeof msg);
}

int CStream::MmsInsSysExTemplate(long tick, unsigned short* phraseId, unsigned short size)
{
    // The start and end bytes need a place each; a size of 2 gives just F0 F7, and larger sizes
    // have zeros between them.
    if (size < 2)
        return MmsStatus::BadData;
    std::vector<unsigned char> msg;
    try {
        msg.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return MmsStatus::NoMemory;
    }
    msg.front() = 0xF0;
    msg.back() = 0xF7;
    return insertReadyMade(tick, phraseId, msg.data(), size);
}
