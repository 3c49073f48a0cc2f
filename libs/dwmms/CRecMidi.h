#pragma once

// Records MIDI input into a song stream: readies and triggers recording in the
// sequencer, installs the record service that drains the engine's record ring
// every 100 ms on the engine's record-service thread, and posts start, stop
// and record-service notices to the registered windows.

#include "libs/dwmms/CSongRec.h"

#include <atomic>
#include <cstdint>
#include <thread>

class CStream;

class CRecMidi {
public:
    CRecMidi();
    virtual ~CRecMidi();
    CRecMidi(const CRecMidi&) = delete;
    CRecMidi& operator=(const CRecMidi&) = delete;

    void AttachStream(CStream* stream);
    CStream* GetStream() const { return m_pStream.load(); }
    CSongRec& Recorder() { return m_rec; }

    // 0 or the first error; -120 without a stream.
    int MidStartRec();
    int MidStopRec();
    // A service thread of the controller's own (nothing uses it; the engine's serves).
    int MidBeginThread();
    int MidTermThread();

    // The record service; the context is the controller.
    static void RecService(void* context);

private:
    void service();

    std::atomic<CStream*> m_pStream{ nullptr };
    std::atomic<bool> m_running{ false };
    std::atomic<bool> m_serviceSet{ false };
    std::jthread m_thread;
    CSongRec m_rec;
};

// The library's single record controller.
CRecMidi* GetRecMidi();
