/*
 * Keeps the message last read from a stream and offers shortcuts for changing or inserting one.
 * Reading fills the held payload, which GetData and GetSize then expose. Updates and inserts go
 * straight to static functions of MultiRecPayload with the caller's data and do not pass the held
 * payload along.
 */
#pragma once

// Holds a system exclusive message.

#include "libs/dwmms/MultiRecPayload.h"

class CSysExHolder {
public:
    CSysExHolder() = default;
    virtual ~CSysExHolder() = default;
    CSysExHolder(const CSysExHolder&) = delete;
    CSysExHolder& operator=(const CSysExHolder&) = delete;

    unsigned char* GetData() { return m_payload.data(); }
    long GetSize() { return m_payload.size(); }

    int ReadEvent(CStream* s) { return m_payload.readMeta(s); }
    // The held message is not refreshed here; call ReadEvent again before relying on GetData after
    // an update.
    int UpdateEvent(CStream* s, unsigned char* data, long length) { return MultiRecPayload::updateMeta(s, data, length); }
    int InsertEvent(CStream* s, unsigned char* data, long length, unsigned char track, unsigned short phraseId,
                    long tick)
    {
        return MultiRecPayload::insertSysEx(s, data, length, track, phraseId, tick);
    }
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
