#pragma once

// Plays a song stream through the sequencer: readies the engine, keeps its
// play list filled ahead of the play position, catches up the controller and
// set-up state when play starts in the middle of a song, and posts the
// position, start, stop, rewind and seek notices to the registered windows.
// The three play services run on the engine's play-service thread.

#include "libs/dwmms/CCurMidiPhr.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

class CStream;
struct tagAEFORM;

class CPlayMidi {
public:
    CPlayMidi();
    explicit CPlayMidi(CStream* stream);
    virtual ~CPlayMidi();
    CPlayMidi(const CPlayMidi&) = delete;
    CPlayMidi& operator=(const CPlayMidi&) = delete;

    void AttachStream(CStream* stream);
    CStream* GetStream() const { return m_pStream.load(); }

    // Each returns 0 or the first error; -120 without a stream.
    int MidStartPlay();
    int MidStopPlay();
    int MidSeekPlay(std::int32_t tick);
    int MidReWindPlay();
    int MidLoopPlay(std::int32_t start, std::int32_t second, std::int32_t end, std::int32_t count);
    int MidLoopBackPlay();
    // Sounds one record at once (a note's gate capped at maxGate).
    int MidImmdPlay(tagAEFORM* record, std::uint32_t maxGate);
    // The last record of the query's kind, line (0xFF any) and controller before
    // the stream's cursor, or the kind's default and the search's code.
    int MidGetCurValue(tagAEFORM* query);
    // A service thread of the player's own (nothing uses it; the engine's serves).
    int MidBeginThread();

    // The play services; the context is the player.
    static void PlayService1(void* context);
    static void PlayService2(void* context);
    static void PlayService3(void* context);

    static constexpr std::int32_t kFirstStack = 256;
    static constexpr std::int32_t kMaxQueue = 960;

private:
    void setServices();
    void post(std::uint16_t message, std::int32_t tick);
    void positionService();
    void timedEventService();
    void refillService();

    std::atomic<CStream*> m_pStream{ nullptr };
    std::mutex m_trackerMutex;  // the tracker: the UI thread seeks and rewinds, the service reads the tempo
    CCurMidiPhr m_cur;
    std::atomic<std::int16_t> m_queueLevel{ 0 };
    std::atomic<bool> m_servicesSet{ false };
    std::jthread m_thread;
};

// The library's single player.
CPlayMidi* GetPlayMidi();
