#pragma once

// Turns a song stream's records into entries of the sequencer's play list,
// keeping the list filled ahead of the play position, and prepares the SysEx
// messages the records carry.

#include <cstdint>

class CStream;
struct tagAEFORM;

class CStackEvent {
public:
    CStackEvent() = default;
    explicit CStackEvent(CStream* stream) : m_pStream(stream) {}
    virtual ~CStackEvent();

    void AttachStream(CStream* stream) { m_pStream = stream; }
    // Stacks the records after the engine's stacking position until n entries
    // are made, the list is nearly full or the stream ends. 0, or -120.
    int StackEvent(std::int32_t n);
    // Stacks one record; the number of play-list entries made.
    std::int32_t StackEventExe(tagAEFORM* r);
    // The SysEx message whose head is r, read from the records after the
    // stream's cursor and prepared at the time: 0, -102 or the engine's code;
    // a message whose records are broken is skipped (0).
    int PrepareSysEx(const tagAEFORM& head, std::int32_t time);

private:
    CStream* m_pStream = nullptr;
};
