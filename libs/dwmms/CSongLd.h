#pragma once

// Reads a Standard MIDI File (format 0 or 1; format 2 is read like 1) into a
// song stream: the tracks are merged in time order, delta times become ticks
// of 480 to the quarter note, note-ons and note-offs become notes with a gate,
// and the two halves of bank select, data entry and parameter numbers become
// single controller records. Every length, number and byte read is checked
// against its chunk and the file; damaged data ends the read with -106.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CStream;
class CSong;
struct tagAEFORM;

class CSongLd {
public:
    CSongLd() = default;
    virtual ~CSongLd();
    CSongLd(const CSongLd&) = delete;
    CSongLd& operator=(const CSongLd&) = delete;

    void AttachStream(CStream* stream) { m_pStream = stream; }
    void AttachSong(CSong* song) { m_song = song; }

    // 0, -105 the file cannot be opened, -102 it cannot be held in memory,
    // -106 bad data, -107 all controller-pair slots taken, -111 more tracks
    // than a record can name (nothing is read then), or a stream code.
    // Records read before an error stay in the stream.
    int ReadPhrase(const char* path);
    // The same for a file image already in memory.
    int ReadImage(const std::uint8_t* data, std::size_t size);

    // What was wrong with a file refused with -106, for the message that tells
    // the user. Offsets are bytes of the file counted from 0; tracks are
    // counted from 0 in the order of the file.
    struct Fault {
        enum Kind : std::uint8_t {
            None,
            NotMidi,         // the file does not begin with "MThd"
            HeaderCutOff,    // the file ends inside its header (at offset)
            BadHeader,       // a header length or division that cannot be
            TracksMissing,   // the file ends (at offset) after `found` of the `expected` tracks
            NoTrackChunk,    // no "MTrk" where the track should begin (at offset)
            TrackCutOff,     // the file ends (at offset) with `found` of the track's `expected` bytes
            EventCutOff,     // the track's data ends inside an event that begins at offset
            BadEvent,        // an event that cannot be, beginning at offset
        };
        Kind kind = None;
        std::size_t offset = 0;
        unsigned track = 0;
        std::size_t expected = 0;
        std::size_t found = 0;
    };
    // The fault of the last read (kind None after a read that was not refused for bad data).
    const Fault& fault() const { return m_fault; }

    // Larger files are refused with -102; the page store could not hold them.
    static constexpr std::size_t kMaxFileSize = 64u << 20;
    // Track numbers 0-255: the one byte a record keeps its track in.
    static constexpr unsigned kMaxTracks = 256;

private:
    struct CPhLoad {
        const std::uint8_t* data = nullptr;
        std::uint32_t length = 0;
        std::uint16_t index = 0;
        double factor = 1.0;
        double time = 0.0;
        std::uint32_t offset = 0;
        std::uint8_t status = 0;
        std::uint8_t running = 0;
        std::uint8_t port = 0;
        std::size_t fileOffset = 0;   // where the track's data begins in the file
        std::uint32_t eventStart = 0; // where the delta time or event being read begins
    };
    struct CPendNote {
        std::uint16_t track = 0;
        std::uint8_t line = 0;
        std::uint8_t key = 0;
        long pos = 0;  // save position of the note's record; 0 = free
        std::int32_t nextSame = -1;  // the next slot, in slot order, of the same bucket
    };
    // A change to a record already read (its gate, its pair's values, its kind
    // when the file ends with the note still sounding). Records are only ever
    // added at the end while a file is read, so their positions hold: a record
    // still in the batch is changed there, one already stored in the walk at
    // the end.
    struct Amend {
        enum What : std::uint8_t { Gate, Pair, OpenNote };
        long pos;
        What what;
        std::int32_t tick;  // Gate: the note-off's tick
        std::uint8_t msb;   // Pair: the two halves
        std::uint8_t lsb;
        std::uint8_t offStatus = 0;    // Gate: the note-off message as read
        std::uint8_t offVelocity = 0;
    };
    struct CPendCont {
        bool used = false;
        std::uint8_t line = 0;
        std::uint8_t controller = 0;
        std::uint8_t msb = 0;
        std::uint8_t lsb = 0;
        long pos = 0;
        long tick = 0;
    };
    struct LinePairs {
        int lastParameter = -1;
        std::uint16_t nrpn = 0;
        std::uint16_t rpn = 0;
        std::uint16_t dataEntry = 0;
        std::uint16_t bank = 0;
        std::uint8_t bendRange = 2;
    };

    void reset();
    // Notes the fault and answers -106.
    int refuse(Fault fault);
    // The track's data end inside its delta time or event, or the event cannot be.
    int cutOff(const CPhLoad& t);
    int badEvent(const CPhLoad& t);
    int readHeader(const std::uint8_t* data, std::size_t size, std::size_t& offset);
    int readTracks(const std::uint8_t* data, std::size_t size, std::size_t offset);
    int mergeTracks();
    int readDelta(CPhLoad& t);
    int readEvent(CPhLoad& t);
    int readChannelMessage(CPhLoad& t, std::uint8_t status, std::uint8_t first);
    int readSysEx(CPhLoad& t, std::uint8_t status);
    int readMeta(CPhLoad& t);
    int insertMeta(const tagAEFORM& head, const std::uint8_t* bytes, std::uint32_t length);
    int noteOn(const CPhLoad& t, std::uint8_t line, std::uint8_t key, std::uint8_t velocity);
    int noteOff(const CPhLoad& t, std::uint8_t line, std::uint8_t key, std::uint8_t status, std::uint8_t velocity);
    int controller(const CPhLoad& t, std::uint8_t line, std::uint8_t number, std::uint8_t value);
    int CurrentCont(const CPhLoad& t, std::uint8_t line, std::uint8_t pairNumber, bool msbHalf, std::uint8_t value);
    void clearLinePairs(std::uint8_t line);
    int closeOpenNotes();
    void amend(const Amend& a);
    static void applyAmend(tagAEFORM& r, const Amend& a);
    void applyAmends();
    int insert(tagAEFORM& r);
    int flush();
    int toBottom();
    // The position of the record added last: the records go to the end.
    long lastPos() const;
    // Records read wait in a batch of this many, appended to the stream at once.
    static constexpr std::size_t kBatchRecords = 4096;
    static constexpr std::size_t kNoteBuckets = std::size_t{1} << 16;
    static std::size_t noteBucket(std::uint16_t track, std::uint8_t line, std::uint8_t key)
    {
        return (std::size_t(line) << 8 ^ key ^ std::size_t(track) * 40503u) % kNoteBuckets;
    }

    Fault m_fault;
    CStream* m_pStream = nullptr;
    CSong* m_song = nullptr;
    std::vector<CPhLoad> m_tracks;
    // Notes sounding, waiting for their note-offs: as many as the file holds at
    // once. A note-off goes to the first slot, in slot order, of its key, line
    // and track; a note-on takes the first free slot.
    std::vector<CPendNote> m_notes;
    std::vector<std::int32_t> m_sounding;     // per bucket of track, line and key: its first slot, -1 none
    std::vector<std::uint32_t> m_freeNotes;   // a heap, the lowest slot on top
    std::vector<Amend> m_amends;
    std::vector<tagAEFORM> m_batch;
    long m_stored = 0;  // records in the stream
    std::array<CPendCont, 64> m_conts{};
    std::array<LinePairs, 256> m_lines{};
    std::vector<std::uint8_t> m_scratch;
    bool m_cursorAway = false;
};
