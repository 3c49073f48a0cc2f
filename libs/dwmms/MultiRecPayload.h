/*
 * Gives a holder one reusable payload buffer with its size and vertical position, and static calls
 * that change or insert events without an instance. A read fills the members, and the accessors
 * show them until the next read. The int results are the stream's, or BadData where an insert
 * refuses its arguments.
 */
#pragma once

// The payload buffer that the multi-record holders own and the operations
// they share; the buffer comes from the streams' work-buffer allocator.

#include "libs/dwmms/CStream.h"

class MultiRecPayload {
public:
    MultiRecPayload() = default;
    ~MultiRecPayload();
    // Not copyable, since two objects would free the same block.
    MultiRecPayload(const MultiRecPayload&) = delete;
    MultiRecPayload& operator=(const MultiRecPayload&) = delete;

    // Still owned by this object: a later read may replace the block, so do not keep the pointer
    // across one. Null before the first read.
    unsigned char* data() const { return m_data; }
    long size() const { return m_size; }
    // Passed only to the word readers; readMeta leaves it as it was.
    short yPos() const { return m_yPos; }

    int readMeta(CStream* s);
    int readWord(CStream* s);
    int readWords(CStream* s);

    static int updateMeta(CStream* s, unsigned char* data, long length);
    static int updateWord(CStream* s, char* text, short* yPos);
    static int updateWords(CStream* s, char* text, short* yPos);
    // The kind must be 81 to 87 and the length not negative.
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
    unsigned char* m_data = nullptr;
    // Bytes allocated at m_data, as against the payload length in m_size. It starts at 0 to match
    // the null pointer.
    long m_capacity = 0;
    long m_size = 0;
    short m_yPos = 0;
};
