#pragma once

// The payload buffer that the multi-record holders own and the operations
// they share; the buffer comes from the streams' work-buffer allocator.

#include "libs/dwmms/CStream.h"

class MultiRecPayload {
public:
    MultiRecPayload() = default;
    ~MultiRecPayload();
    MultiRecPayload(const MultiRecPayload&) = delete;
    MultiRecPayload& operator=(const MultiRecPayload&) = delete;

    unsigned char* data() const { return m_pData; }
    long size() const { return m_lSize; }
    short yPos() const { return m_nYPos; }

    int readMeta(CStream* s);
    int readWord(CStream* s);
    int readWords(CStream* s);

    static int updateMeta(CStream* s, unsigned char* data, long length);
    static int updateWord(CStream* s, char* text, short* yPos);
    static int updateWords(CStream* s, char* text, short* yPos);
    static int insertMeta(CStream* s, unsigned char* data, long length, unsigned char kind, unsigned char track,
                          unsigned short phraseId, long tick);
    static int insertSysEx(CStream* s, unsigned char* data, long length, unsigned char track,
                           unsigned short phraseId, long tick);
    static int insertWord(CStream* s, char* text, short yPos, unsigned char track, unsigned short phraseId,
                          long tick);
    static int insertWords(CStream* s, char* text, short yPos, unsigned char track, unsigned short phraseId,
                           long tick);
    static int insertGMSystemON(CStream* s, unsigned char track, unsigned short phraseId, long tick);
    static int insertGSReset(CStream* s, unsigned char track, unsigned short phraseId, long tick);
    static int insertXGSystemON(CStream* s, unsigned char track, unsigned short phraseId, long tick);

private:
    unsigned char* m_pData = nullptr;
    long m_lCapacity = 0;
    long m_lSize = 0;
    short m_nYPos = 0;
};
