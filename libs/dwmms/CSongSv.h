#pragma once

// Writes a song stream as a Standard MIDI File of format 0 or 1. It works on
// a private copy of the stream with the timing deviations taken out, turns
// notes back into note-on and note-off pairs, splits paired controllers into
// their two messages and converts ticks to the file's division. The file is
// built in memory and replaces the target only when it is complete.

#include "libs/dwmms/tagAEFORM.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CStream;
class CSong;

class CSongSv {
public:
    CSongSv();
    virtual ~CSongSv();
    CSongSv(const CSongSv&) = delete;
    CSongSv& operator=(const CSongSv&) = delete;

    void AttachSong(CSong* song) { m_song = song; }
    // Copies every event of the source, hidden or shown; the copy is what is written.
    int AttachStream(CStream* source);

    // 0, or -101 format 2, -106 an unknown format, -100 a broken event,
    // -105 the file could not be written, -120 nothing attached. On any
    // failure the file is left as it was.
    int WritePhrase(const char* path, short format, short division);
    // The file's bytes as WritePhrase would write them.
    int SaveSMF(std::vector<std::uint8_t>& out, short format, short division);

private:
    struct CPendNote {
        std::uint8_t track = 0;
        std::uint8_t line = 0;
        std::uint8_t key = 0;
        long tick = 0;
        std::uint64_t queued = 0;  // equal tick and line: the order queued
        std::uint8_t status = 0x80;  // the note-off message: 0x80 with its velocity, or 0x90 with 0
        std::uint8_t velocity = 0x40;
    };
    static bool offLater(const CPendNote& a, const CPendNote& b)
    {
        if (a.tick != b.tick)
            return a.tick > b.tick;
        if (a.line != b.line)
            return a.line > b.line;
        return a.queued > b.queued;
    }

    // What is being written into one track of the file.
    struct TrackOut {
        // The track's bytes are the first `used` of these; the rest is room.
        std::vector<std::uint8_t> bytes;
        std::size_t used = 0;
        // Note-offs waiting, by tick and then line; equal ones in the order
        // queued: a heap, the first due on top.
        std::vector<CPendNote> pending;
        long lastTick = 0;
        long fileTick = 0;  // sum of the deltas written
        long endTick = 0;
        bool ended = false;  // its end-of-track record came: later records are not its own
    };

    int writeTracks(std::vector<TrackOut>& tracks);
    int writePendingOffs(long upTo);
    void closeTrack(std::vector<std::uint8_t>& out);
    int writeEvent(tagAEFORM& r);
    int writeMultiRecord(tagAEFORM& head, bool sysEx);
    int copyRebuilt(CStream& source);
    int writeDelta(long tick);
    int queueNoteOff(const tagAEFORM& r);
    // Room for n more bytes of the current track, which count as written.
    std::uint8_t* room(std::size_t n)
    {
        TrackOut& t = *m_track;
        if (t.bytes.size() - t.used < n)
            grow(n);
        std::uint8_t* at = t.bytes.data() + t.used;
        t.used += n;
        return at;
    }
    void grow(std::size_t n);
    void put(std::uint8_t b) { *room(1) = b; }
    void putBytes(const std::uint8_t* bytes, std::size_t n);
    void putNumber(std::uint32_t v);

    // The private copy: the source's records that are not trashed, none
    // hidden, without timing deviations, in stream order.
    std::vector<tagAEFORM> m_copy;
    bool m_attached = false;
    std::size_t m_next = 0;  // the copy's next record while writing
    std::uint64_t m_queued = 0;
    CSong* m_song = nullptr;
    short m_format = 0;
    short m_division = 480;
    TrackOut* m_track = nullptr;  // the track being written to
    double m_factor = 1.0;
    std::vector<std::uint8_t> m_payload;
};
