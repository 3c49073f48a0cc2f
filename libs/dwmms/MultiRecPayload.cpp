/*
 * Moves events whose data has no fixed length (text meta events, words, SysEx) between a stream
 * and its callers. Reads share one buffer that the object owns and the stream may replace. Updates
 * and inserts are static and keep no state here. An insert fills a 24-byte record with kind,
 * track, phrase id and tick, then hands it to the stream, with the payload beside it unless the
 * text sits in the record itself.
 */
#include "libs/dwmms/MultiRecPayload.h"

#include "libs/dwmms/MmsStatus.h"
#include "libs/dwmms/SysExMessages.h"
#include "libs/dwmms/WorkBuffer.h"

#include <cstring>

using namespace SysExMessages;

namespace {

tagAEFORM headRecord(unsigned char kind, unsigned char track, unsigned short phraseId, long tick)
{
    // Zeroed first, so that flags, deviation and payload bytes which the caller does not set are 0
    // and not stack rubbish.
    tagAEFORM r{};
    r.setKind(kind);
    r.setTrack(track);
    r.setPhraseId(phraseId);
    r.setTick(static_cast<std::int32_t>(tick));
    return r;
}

template <std::size_t N>
int insertFixed(CStream* s, const unsigned char (&msg)[N], unsigned char track, unsigned short phraseId, long tick)
{
    // The messages are const but insertSysEx takes a writable pointer, so a local copy is passed;
    // its length is the array size N.
    unsigned char copy[N];
    std::memcpy(copy, msg, N);
    return MultiRecPayload::insertSysEx(s, copy, N, track, phraseId, tick);
}

} // namespace

MultiRecPayload::~MultiRecPayload()
{
    // Null when nothing was read, which free accepts.
    MmsWorkFree(m_data);
}

int MultiRecPayload::readMeta(CStream* s)
{
    // Buffer and capacity go by address: the reader may release the block and put a larger one in
    // its place.
    return s->MmsReadMeta(&m_data, &m_capacity, &m_size);
}

int MultiRecPayload::readWord(CStream* s)
{
    // The same m_data seen as char*, not a second pointer, so that a block replaced by the reader
    // is still the one the destructor frees.
    auto** chars = reinterpret_cast<char**>(&m_data);
    return s->MmsReadWord(chars, &m_capacity, &m_size, &m_yPos);
}

int MultiRecPayload::readWords(CStream* s)
{
    auto** chars = reinterpret_cast<char**>(&m_data);
    return s->MmsReadWords(chars, &m_capacity, &m_size, &m_yPos);
}

int MultiRecPayload::updateMeta(CStream* s, unsigned char* data, long length)
{
    return s->MmsUpdateMeta(data, length, nullptr);
}

int MultiRecPayload::updateWord(CStream* s, char* text, short* yPos)
{
    return s->MmsUpdateWord(text, yPos);
}

int MultiRecPayload::updateWords(CStream* s, char* text, short* yPos)
{
    // The terminating zero is not counted, and a null text has length 0.
    const long length = text ? static_cast<long>(std::strlen(text)) : 0;
    return s->MmsUpdateMeta(reinterpret_cast<unsigned char*>(text), length, yPos);
}

int MultiRecPayload::insertMeta(CStream* s, unsigned char* data, long length, unsigned char kind,
                                unsigned char track, unsigned short phraseId, long tick)
{
    // Length 0 is accepted: a text meta event may be empty.
    if (kind < AeKind::TextMetaFirst || kind > AeKind::TextMetaLast || length < 0)
        return MmsStatus::BadData;
    tagAEFORM head = headRecord(kind, track, phraseId, tick);
    // Byte 4 keeps the meta type: kind 81 gives 1, kind 87 gives 7.
    head.setU8(4, static_cast<std::uint8_t>(kind - 80));
    return s->MmsInsMeta(&head, data, length);
}

int MultiRecPayload::insertSysEx(CStream* s, unsigned char* data, long length, unsigned char track,
                                 unsigned short phraseId, long tick)
{
    // At least the status byte must be there, F0 or F7. The data passed on still includes it,
    // though the record holds it too.
    if (length < 1 || !data || (data[0] != 0xF0 && data[0] != 0xF7))
        return MmsStatus::BadData;
    tagAEFORM head = headRecord(AeKind::SysEx, track, phraseId, tick);
    head.setU8(4, data[0]);
    return s->MmsInsSysEx(&head, data, length);
}

int MultiRecPayload::insertWord(CStream* s, char* text, short yPos, unsigned char track, unsigned short phraseId,
                                long tick)
{
    tagAEFORM r = headRecord(AeKind::Word, track, phraseId, tick);
    r.setVerticalPosition(yPos);
    // Up to six bytes go into record bytes 8 to 13. A shorter text is followed by zeros, while one
    // of six bytes has no terminator among them.
    for (int i = 0; text && i < 6 && text[i] != '\0'; ++i)
        r.setU8(8 + i, static_cast<std::uint8_t>(text[i]));
    return s->MmsInsRec(&r);
}

int MultiRecPayload::insertWords(CStream* s, char* text, short yPos, unsigned char track, unsigned short phraseId,
                                 long tick)
{
    tagAEFORM head = headRecord(AeKind::Words, track, phraseId, tick);
    head.setVerticalPosition(yPos);
    const long length = text ? static_cast<long>(std::strlen(text)) : 0;
    return s->MmsInsMeta(&head, reinterpret_cast<unsigned char*>(text), length);
}

int MultiRecPayload::insertGMSystemON(CStream* s, unsigned char track, unsigned short phraseId, long tick)
{
    return insertFixed(s, GMSystemOn, track, phraseId, tick);
}

int MultiRecPayload::insertGSReset(CStream* s, unsigned char track, unsigned short phraseId, long tick)
{
    return insertFixed(s, GSReset, track, phraseId, tick);
}

int MultiRecPayload::insertXGSystemON(CStream* s, unsigned char track, unsigned short phraseId, long tick)
{
    return insertFixed(s, XGSystemOn, track, phraseId, tick);
}
