#pragma once

// The sequencer engine: its state and the dispatched entry points. One
// instance serves the native binding; the thunk library holds another as its
// stand-in for the 16-bit engine.
//
// Threads: the API runs on the callers' threads, tick() on the timer thread,
// the device callbacks on the MIDI threads, the thru relay on its own thread.
// Shared scalars are atomics. The timer thread runs at a higher priority than
// the callers and never waits for one of them: it takes no lock of the engine.
// New play-list entries reach it through the list's staging ring, SysEx output
// slots through each slot's state, and the outputs through plain pointers that
// a caller clears, and then waits for the tick in progress, before an output
// goes. Callers change the lists one at a time (the list mutex). Everything
// else that several API threads touch has a mutex the timer never takes.

#include "libs/zetseq/ZetSeq32/EngineEntries.h"
#include "libs/zetseq/ZetSeq32/Fixed32.h"
#include "libs/zetseq/ZetSeq32/MessageThread.h"
#include "libs/zetseq/ZetSeq32/PlayList.h"
#include "libs/zetseq/ZetSeq32/RecordRing.h"
#include "libs/zetseq/ZetSeq32/SharedSlot.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
class MidiIn;
class MidiOut;
} // namespace platform

namespace zetseq {

// System real-time messages the engine sends.
inline constexpr std::uint32_t kMidiStart = 0xFA;
inline constexpr std::uint32_t kMidiStop = 0xFC;
inline constexpr std::uint32_t kMidiClock = 0xF8;

// A header and its data buffer, owned together.
struct OwnedHeader {
    std::unique_ptr<MIDIHDR> header;
    std::unique_ptr<char[]> data;
    static OwnedHeader make(std::uint32_t length);
    void reset();
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

#define ZETSEQ_DECLARE(ret, name, params, args) ret name params;
    ZETSEQ_ENTRIES(ZETSEQ_DECLARE)
#undef ZETSEQ_DECLARE

    // One timer period: the play engine's timer callback.
    void tick();

    // The stand-in for the 16-bit engine posts device messages to the window
    // given to ReqWndCallback instead of running a thru thread.
    void setPostDeviceMessagesToWindow(bool on) { m_postToWindow = on; }
    // Ending it also lets go of the buffers whose notices the window will no longer receive.
    void setWindowThru(bool on);
    // Acts on one device message of MIDI thru (963, 964 or 969): relays it to
    // the output and tells the notify window (when set) what was relayed.
    void relayThru(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                   platform::WindowHandle notifyWindow);

private:
    // A SysEx output slot passes between the callers and the timer by its state:
    // a caller fills a free slot and makes it pending; the timer marks a pending
    // slot sending while it sends it, then sent. A caller changes a slot only
    // when it is free or sent (settleSysEx), so the timer never waits for it.
    enum SlotState : std::uint8_t { kSlotFree, kSlotPending, kSlotSending, kSlotSent };
    struct SysExSlot {
        OwnedHeader buffer;
        std::atomic<std::int32_t> tick{0};
        std::atomic<std::uint16_t> port{0};
        std::atomic<std::uint8_t> state{kSlotFree};
    };
    // A SysEx input buffer and who holds it: the record ring, or the caller that
    // took the entry from the ring until it recycles it (holds), and the thru
    // relay (relayHolds, counted in holds too). It goes back to its input when
    // the last holder lets go; one cleared while held is freed by its last holder.
    struct InputBuffer {
        OwnedHeader buffer;
        int holds = 0;
        int relayHolds = 0;
    };
    struct TimedEvent {
        std::int32_t due = -1;
        std::uint16_t id = 0;
    };

    void releaseAll();
    void recomputeRate();
    std::uint16_t idleMode() const;
    int clearLists();
    void stopTimerUnlessMetronome();
    void stopOutputsAndSilence();
    int readySeekFromIdle(std::int32_t tick, bool rewind);
    int readySeek(std::int32_t tick, bool rewind);
    void sendToOutput(int port, std::uint32_t message);
    // The timer thread's way to an output: no lock, no reference count.
    platform::MidiOut* timerOutput(int port) const;
    void timerSend(int port, std::uint32_t message);
    // Replaces an output; the one it replaces is let go of only after the timer is out of its tick.
    void setOutput(int port, std::shared_ptr<platform::MidiOut> out);
    // Outputs that opened at once but failed to get ready afterwards (the
    // built-in synthesizer) are closed while idle, so that the next request
    // opens them again and answers their failure. With `wait`, waits for
    // outputs still getting ready: a request that sounds needs them; a
    // rewind does not.
    void closeFailedOutputs(bool wait);
    void settleSysEx(SysExSlot& slot);
    void freeSysEx(SysExSlot& slot);
    void clickMetronome(std::uint32_t now);
    void playTick(std::uint32_t elapsed);
    bool reachLoopEnd(Fixed delta, std::uint16_t mode);
    void advanceShownPosition(std::uint16_t mode, std::int32_t pos, Fixed delta);
    void dispatchSysEx(std::int32_t pos, bool& idle);
    void dispatchList(std::int32_t pos, bool& empty);
    void dispatchEntry(const tagAEXPLAYLIST& node);

    int openInput(int port);
    int openOutput(int port);
    void closeInput(int port);
    void resetInputs(bool& failed);
    void onInput(int port, std::uint32_t message, std::uintptr_t param, std::uint32_t timeMs);
    void onOutputDone(int port, MIDIHDR* header);
    void runThru(MessageThread& thread);
    InputBuffer* findInputBuffer(std::uint16_t port, const MIDIHDR* header, bool* retired);
    void holdInputBuffer(std::uint16_t port, MIDIHDR* header, bool relay);
    int releaseInputBuffer(std::uint16_t port, MIDIHDR* header, bool relay);
    void releaseRelayHolds();
    bool requeueInputBuffer(std::uint16_t port, MIDIHDR* header);
    void relayLongInput(std::uint16_t port, MIDIHDR* header);
    void dropRecList();
    void clearInputBuffers();
    std::shared_ptr<platform::MidiOut> output(int port) const;
    std::shared_ptr<platform::MidiIn> input(int port) const;

    // ports
    std::array<std::atomic<int>, 2> m_inOpen{};
    std::array<std::atomic<int>, 2> m_outOpen{};
    std::array<std::atomic<std::int32_t>, 2> m_inDevice{};
    std::array<std::atomic<std::int32_t>, 2> m_outDevice{};
    std::array<SharedSlot<platform::MidiIn>, 2> m_inHandle;
    std::array<SharedSlot<platform::MidiOut>, 2> m_outHandle;
    std::array<std::atomic<platform::MidiOut*>, 2> m_timerOut{};
    std::recursive_mutex m_portMutex;

    // timer
    std::recursive_mutex m_timerMutex;
    std::atomic<int> m_timerUsable{0};
    std::atomic<std::uint32_t> m_timerId{0};
    std::atomic<std::uint16_t> m_timerPeriod{0};

    // guards: the callers' turns at the lists; the timer's re-entry flag, raised for the whole tick
    std::recursive_mutex m_listMutex;
    std::atomic<bool> m_reentry{false};

    // recording
    std::atomic<std::int32_t> m_recTarget{-1};
    std::atomic<std::uint16_t> m_recMode{RM_CLOSED};
    std::atomic<std::uint32_t> m_inputStartMs{0};
    std::atomic<std::uint32_t> m_recordStartMs{0};
    std::atomic<std::int32_t> m_recTick{0};
    std::mutex m_recSysExMutex;
    std::array<std::array<InputBuffer, SQX_RECSYSEX_SLOTS>, 2> m_recSysExHdr;
    std::vector<InputBuffer> m_retiredRecSysEx;

    // playing
    std::atomic<std::int32_t> m_playTarget{-1};
    std::atomic<std::uint16_t> m_playMode{PM_CLOSED};
    std::atomic<std::uint32_t> m_lastTimerMs{0};
    std::atomic<Fixed> m_curPos{0};
    std::atomic<Fixed> m_expPos{0};
    std::atomic<Fixed> m_ticksPerMs{0};
    std::atomic<Fixed> m_factor{0};
    std::atomic<Fixed> m_curTempo{0};
    std::atomic<Fixed> m_relTempo{0};
    std::atomic<std::int32_t> m_stackRec{-1};
    std::atomic<std::int32_t> m_nextClockTick{0};
    std::atomic<std::uint32_t> m_lineFilter{0xFFFFFFFF};
    std::atomic<std::int32_t> m_seekTarget{0};
    std::atomic<Fixed> m_savedRelTempo{0};

    // loop
    std::atomic<int> m_loopOn{0};
    std::atomic<std::int32_t> m_loopCount{0};
    std::atomic<std::int32_t> m_loopStart{0};
    std::atomic<std::int32_t> m_loopSecond{0};
    std::atomic<std::int32_t> m_loopEnd{0};

    // lists
    RecordRing m_recList;
    PlayList m_playList;
    std::atomic<int> m_bottomFlag{0};
    std::array<SysExSlot, SQX_SYSEX_SLOTS> m_sysExSlot;
    std::atomic<std::int16_t> m_sysExInUse{0};

    // timed events
    std::mutex m_eventMutex;
    std::array<TimedEvent, SQX_TIMED_EVENTS> m_timedEvent{};

    // traffic
    std::array<std::atomic<std::uint32_t>, 2> m_sentCount{};
    std::atomic<std::uint32_t> m_elapsedMs{0};
    std::array<std::atomic<std::int32_t>, 2> m_trafficPercent{};

    // metronome
    std::atomic<int> m_metroRunning{0};
    std::atomic<Fixed> m_nextClickMs{0};
    std::atomic<Fixed> m_clickIntervalMs{0};

    // thru
    std::recursive_mutex m_thruMutex;
    SharedSlot<MessageThread> m_thruThread;
    std::atomic<platform::WindowHandle> m_wndCallback{0};
    std::atomic<platform::WindowHandle> m_thruCallback{0};
    std::recursive_mutex m_thruHdrMutex;
    std::array<OwnedHeader, SQX_THRU_HEADERS> m_thruHdr;

    bool m_postToWindow = false;
    std::atomic<bool> m_windowThru{false};
};

} // namespace zetseq
