#pragma once

// The sequencer engine: its state and the dispatched entry points. One
// instance serves the native binding; the thunk library holds another as its
// stand-in for the 16-bit engine.
//
// Threads: the API runs on the callers' threads, tick() on the timer thread,
// the device callbacks on the MIDI threads, the thru relay on its own thread.
// Shared scalars are atomics. The play list and the SysEx output slots are
// changed by the API only inside a list guard: it raises listBusy and waits
// until the timer is out of its dispatch, and the timer skips a tick that
// finds listBusy raised. Everything else that several API threads touch has a
// mutex the timer never takes.

#include "libs/zetseq/ZetSeq32/EngineEntries.h"
#include "libs/zetseq/ZetSeq32/Fixed32.h"
#include "libs/zetseq/ZetSeq32/MessageThread.h"
#include "libs/zetseq/ZetSeq32/PlayList.h"
#include "libs/zetseq/ZetSeq32/RecordRing.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace platform {
class MidiIn;
class MidiOut;
} // namespace platform

namespace zetseq {

// System real-time messages the engine sends.
inline constexpr std::uint32_t midiStart = 0xFA;
inline constexpr std::uint32_t midiStop = 0xFC;
inline constexpr std::uint32_t midiClock = 0xF8;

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
    void setPostDeviceMessagesToWindow(bool on) { postToWindow_ = on; }
    void setWindowThru(bool on) { windowThru_.store(on); }
    // Acts on one device message of MIDI thru (963, 964 or 969): relays it to
    // the output and tells the notify window (when set) what was relayed.
    void relayThru(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                   platform::WindowHandle notifyWindow);

private:
    class ListGuard;
    struct SysExSlot {
        OwnedHeader buffer;
        std::int32_t tick = 0;
        std::uint16_t port = 0;
        bool pending = false;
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
    void clickMetronome(std::uint32_t now);
    void playTick(std::uint32_t last, std::uint32_t elapsed);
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
    std::shared_ptr<platform::MidiOut> output(int port) const;
    std::shared_ptr<platform::MidiIn> input(int port) const;

    // ports
    std::array<std::atomic<int>, 2> inOpen_{};
    std::array<std::atomic<int>, 2> outOpen_{};
    std::array<std::atomic<std::int32_t>, 2> inDevice_{};
    std::array<std::atomic<std::int32_t>, 2> outDevice_{};
    std::array<std::atomic<std::shared_ptr<platform::MidiIn>>, 2> inHandle_;
    std::array<std::atomic<std::shared_ptr<platform::MidiOut>>, 2> outHandle_;
    std::recursive_mutex portMutex_;

    // timer
    std::recursive_mutex timerMutex_;
    std::atomic<int> timerUsable_{0};
    std::atomic<std::uint32_t> timerId_{0};
    std::atomic<std::uint16_t> timerPeriod_{0};

    // guards
    std::recursive_mutex listMutex_;
    int listDepth_ = 0;
    std::atomic<int> listBusy_{0};
    std::atomic<int> inDispatch_{0};
    std::atomic<bool> reentry_{false};

    // recording
    std::atomic<std::int32_t> recTarget_{-1};
    std::atomic<std::uint16_t> recMode_{RM_CLOSED};
    std::atomic<std::uint32_t> inputStartMs_{0};
    std::atomic<std::uint32_t> recordStartMs_{0};
    std::atomic<std::int32_t> recTick_{0};
    std::mutex recSysExMutex_;
    std::array<std::array<OwnedHeader, SQX_RECSYSEX_SLOTS>, 2> recSysExHdr_;

    // playing
    std::atomic<std::int32_t> playTarget_{-1};
    std::atomic<std::uint16_t> playMode_{PM_CLOSED};
    std::atomic<std::uint32_t> lastTimerMs_{0};
    std::atomic<Fixed> curPos_{0};
    std::atomic<Fixed> expPos_{0};
    std::atomic<Fixed> ticksPerMs_{0};
    std::atomic<Fixed> factor_{0};
    std::atomic<Fixed> curTempo_{0};
    std::atomic<Fixed> relTempo_{0};
    std::atomic<std::int32_t> stackRec_{-1};
    std::atomic<std::int32_t> nextClockTick_{0};
    std::atomic<std::uint32_t> lineFilter_{0xFFFFFFFF};
    std::atomic<std::int32_t> seekTarget_{0};
    std::atomic<Fixed> savedRelTempo_{0};

    // loop
    std::atomic<int> loopOn_{0};
    std::atomic<std::int32_t> loopCount_{0};
    std::atomic<std::int32_t> loopStart_{0};
    std::atomic<std::int32_t> loopSecond_{0};
    std::atomic<std::int32_t> loopEnd_{0};

    // lists
    RecordRing recList_;
    PlayList playList_;
    std::atomic<int> bottomFlag_{0};
    std::array<SysExSlot, SQX_SYSEX_SLOTS> sysExSlot_;
    std::atomic<std::int16_t> sysExInUse_{0};

    // timed events
    std::mutex eventMutex_;
    std::array<TimedEvent, SQX_TIMED_EVENTS> timedEvent_{};

    // traffic
    std::array<std::atomic<std::uint32_t>, 2> sentCount_{};
    std::atomic<std::uint32_t> elapsedMs_{0};
    std::array<std::atomic<std::int32_t>, 2> trafficPercent_{};

    // metronome
    std::atomic<int> metroRunning_{0};
    std::atomic<Fixed> nextClickMs_{0};
    std::atomic<Fixed> clickIntervalMs_{0};

    // thru
    std::recursive_mutex thruMutex_;
    std::atomic<std::shared_ptr<MessageThread>> thruThread_;
    std::atomic<platform::WindowHandle> wndCallback_{0};
    std::atomic<platform::WindowHandle> thruCallback_{0};
    std::recursive_mutex thruHdrMutex_;
    std::array<OwnedHeader, SQX_THRU_HEADERS> thruHdr_;

    bool postToWindow_ = false;
    std::atomic<bool> windowThru_{false};
};

} // namespace zetseq
