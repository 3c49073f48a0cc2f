/*
 * Keeps the text last read from a word or words event, together with its vertical position.
 * ReadWord and ReadWords fill the same payload, so each read replaces what the getters return.
 * Updates and inserts pass the caller's text to static functions instead and leave the held text
 * out.
 */
#pragma once

// Holds the text of a word (kind 76) or words event (kind 77).

#include "libs/dwmms/MultiRecPayload.h"

class CWordHolder {
public:
    CWordHolder() = default;
    virtual ~CWordHolder() = default;
    CWordHolder(const CWordHolder&) = delete;
    CWordHolder& operator=(const CWordHolder&) = delete;

    // Use GetSize for the extent of the text rather than counting on a terminator.
    char* GetData() { return reinterpret_cast<char*>(m_payload.data()); }
    long GetSize() { return m_payload.size(); }
    short GetYPos() { return m_payload.yPos(); }

    int ReadWord(CStream* s) { return m_payload.readWord(s); }
    int ReadWords(CStream* s) { return m_payload.readWords(s); }
    // The getters keep reporting the earlier text until the event is read again.
    int UpdateWord(CStream* s, char* text, short* yPos) { return MultiRecPayload::updateWord(s, text, yPos); }
    int UpdateWords(CStream* s, char* text, short* yPos) { return MultiRecPayload::updateWords(s, text, yPos); }
    int InsertWord(CStream* s, char* text, short yPos, unsigned char track, unsigned short phraseId, long tick)
    {
        return MultiRecPayload::insertWord(s, text, yPos, track, phraseId, tick);
    }
    int InsertWords(CStream* s, char* text, short yPos, unsigned char track, unsigned short phraseId, long tick)
    {
        return MultiRecPayload::insertWords(s, text, yPos, track, phraseId, tick);
    }

private:
    MultiRecPayload m_payload;
};
