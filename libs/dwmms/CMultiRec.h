/*
 * Forwards each call to MultiRecPayload, in two different ways. The reads run on the m_payload
 * member, and GetData, GetSize and GetYPos report what that member holds afterwards. The updates
 * and inserts are static calls that take their bytes from the arguments, so they leave m_payload
 * alone, and a text just inserted does not show up in the getters until it is read back.
 */
#pragma once

// Reads and writes system exclusive messages, meta texts and words of a
// stream through a payload buffer that it owns. Inserts go at the stream's
// cursor (the caller positions it); every event made is on line 0.

#include "libs/dwmms/MultiRecPayload.h"

class CMultiRec {
public:
    CMultiRec() = default;
    virtual ~CMultiRec() = default;
    CMultiRec(const CMultiRec&) = delete;
    CMultiRec& operator=(const CMultiRec&) = delete;

    // The pointer leads into m_payload's own storage. Do not free it, and fetch it again after
    // another read.
    unsigned char* GetData() { return m_payload.data(); }
    long GetSize() { return m_payload.size(); }
    short GetYPos() { return m_payload.yPos(); }

    int ReadMeta(CStream* s) { return m_payload.readMeta(s); }
    // Exclusive messages and meta texts share one reader, so a change to readMeta affects both.
    int ReadSysEx(CStream* s) { return m_payload.readMeta(s); }
    int ReadWord(CStream* s) { return m_payload.readWord(s); }
    int ReadWords(CStream* s) { return m_payload.readWords(s); }
    int UpdateMeta(CStream* s, unsigned char* data, long length) { return MultiRecPayload::updateMeta(s, data, length); }
    // Shares updateMeta with the meta texts, just as the reads share readMeta.
    int UpdateSysEx(CStream* s, unsigned char* data, long length) { return MultiRecPayload::updateMeta(s, data, length); }
    int UpdateWord(CStream* s, char* text, short* yPos) { return MultiRecPayload::updateWord(s, text, yPos); }
    int UpdateWords(CStream* s, char* text, short* yPos) { return MultiRecPayload::updateWords(s, text, yPos); }
    // The caller picks the meta kind here; InsertSysEx takes no kind.
    int InsertMeta(CStream* s, unsigned char* data, long length, unsigned char kind, unsigned char track,
                   unsigned short phraseId, long tick)
    {
        return MultiRecPayload::insertMeta(s, data, length, kind, track, phraseId, tick);
    }
    int InsertSysEx(CStream* s, unsigned char* data, long length, unsigned char track, unsigned short phraseId,
                    long tick)
    {
        return MultiRecPayload::insertSysEx(s, data, length, track, phraseId, tick);
    }
    int InsertWord(CStream* s, char* text, short yPos, unsigned char track, unsigned short phraseId, long tick)
    {
        return MultiRecPayload::insertWord(s, text, yPos, track, phraseId, tick);
    }
    int InsertWords(CStream* s, char* text, short yPos, unsigned char track, unsigned short phraseId, long tick)
    {
        return MultiRecPayload::insertWords(s, text, yPos, track, phraseId, tick);
    }
    // This and the next two inserts take no data, as the payload class supplies the message.
    int InsertGMSystemON(CStream* s, unsigned char track, unsigned short phraseId, long tick)
    {
        return MultiRecPayload::insertGMSystemON(s, track, phraseId, tick);
    }
    int InsertGSReset(CStream* s, unsigned char track, unsigned short phraseId, long tick)
    {
        return MultiRecPayload::insertGSReset(s, track, phraseId, tick);
    }
    int InsertXGSystemON(CStream* s, unsigned char track, unsigned short phraseId, long tick)
    {
        return MultiRecPayload::insertXGSystemON(s, track, phraseId, tick);
    }

private:
    MultiRecPayload m_payload;
};
