#pragma once

// Turns recorded MIDI messages into event records of a song stream: notes
// with their gates, controllers, programs, pressures, pitch bends, mode
// messages and SysEx, each inserted after the records of its tick or earlier.

#include "libs/zetseq/ZetSeq32.h"

#include <atomic>
#include <mutex>
#include <cstdint>

class CStream;
struct tagAEFORM;

class CSongRec {
public:
    CSongRec() = default;
    virtual ~CSongRec();
    CSongRec(const CSongRec&) = delete;
    CSongRec& operator=(const CSongRec&) = delete;

    void AttachStream(CStream* stream) { m_pStream.store(stream); }
    // Only with a stream: recording on, running statuses cleared, bend ranges 2.
    void StartRec();
    // Waits for a message being recorded, so that none is half-recorded after it returns.
    void StopRec();
    bool IsRecording() const { return m_recording.load(); }

    int RecMessage(tagAEXRECLIST* entry);
    int RecShortMsg(std::uint16_t port, std::int32_t ms, std::uint32_t message);
    int RecLongMsg(std::uint16_t port, std::int32_t ms, MIDIHDR* header);

    int RecMsgNote();
    int RecMsgOff();
    int RecMsgCont();
    int RecMsgMode();
    int RecMsgProg();
    int RecMsgPitch();
    int RecMsgPlPres();
    int RecMsgChPres();
    int RecMsgSysEx(MIDIHDR* header);
    int NoteErrOn(std::uint16_t port, std::uint8_t line, std::uint8_t key, std::int32_t tick);
    int NoteErrOff(int slot);
    int InsertRec(tagAEFORM* r);
    int InsertSysEx(tagAEFORM* head, unsigned char* bytes, long count);
    static int GetContPair(int controller);
    // The recorder keeps no pairing state for controller halves.
    void SetCurContMSB(int, int) {}
    int GetCurContMSB(int) { return 0; }
    void ResetCont() {}

    static constexpr int kPendingSlots = 64;

private:
    struct PendNote {
        std::uint16_t port = 0;
        std::uint8_t line = 0;
        std::uint8_t key = 0;
        long pos = 0;  // save position of the note's record; 0 = free
    };

    void setTick(std::int32_t ms);
    tagAEFORM record(std::uint8_t kind) const;

    std::atomic<CStream*> m_pStream{ nullptr };
    std::atomic<bool> m_recording{ false };
    // The record service records on its own thread while the user starts and
    // stops recording: the running statuses, bend ranges and current message
    // are touched only under this lock.
    std::mutex m_recordLock;
    std::uint8_t m_running[2] = {};
    std::uint8_t m_status = 0;
    std::uint8_t m_data1 = 0;
    std::uint8_t m_data2 = 0;
    std::uint8_t m_line = 0;
    std::uint16_t m_port = 0;
    std::int32_t m_tick = 0;
    PendNote m_pend[kPendingSlots];
    std::uint16_t m_bendRange[32] = {};
};
