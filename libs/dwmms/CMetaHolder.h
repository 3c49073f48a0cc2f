/*
 * Reads a text meta event from a stream into its own payload, and writes events from bytes that
 * the caller passes in.
 */
#pragma once

// Holds the payload of a text meta event (kinds 81-87).

#include "libs/dwmms/MultiRecPayload.h"

class CMetaHolder {
public:
    CMetaHolder() = default;
    virtual ~CMetaHolder() = default;
    CMetaHolder(const CMetaHolder&) = delete;
    CMetaHolder& operator=(const CMetaHolder&) = delete;

    unsigned char* GetData() { return m_payload.data(); }
    long GetSize() { return m_payload.size(); }

    int ReadEvent(CStream* s) { return m_payload.readMeta(s); }
    // Writes the caller's bytes without touching m_payload, so GetData keeps showing what
    // ReadEvent last loaded.
    int UpdateEvent(CStream* s, unsigned char* data, long length) { return MultiRecPayload::updateMeta(s, data, length); }
    int InsertEvent(CStream* s, unsigned char* data, long length, unsigned char kind, unsigned char track,
                    unsigned short phraseId, long tick)
    {
        return MultiRecPayload::insertMeta(s, data, length, kind, track, phraseId, tick);
    }

private:
    MultiRecPayload m_payload;
};
