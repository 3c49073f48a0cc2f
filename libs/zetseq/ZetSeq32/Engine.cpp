// Engine state, the timer and the play engine: play states, tempo, line
// filter, metronome, traffic meter and timed events.
#include "libs/zetseq/ZetSeq32/Engine.h"

#include "platform/midiport/MidiOut.h"
#include "platform/mmtimer/MmTimer.h"

#include <algorithm>
#include <thread>

namespace zetseq {
namespace {

// All notes off, sustain off, sostenuto off: what silences a channel.
constexpr std::uint32_t kSilenceControllers[] = {123, 64, 66};
constexpr std::uint32_t kMetronomeClickOn = 0x602599;
constexpr std::uint32_t kMetronomeClickOff = 0x002599;
constexpr std::int32_t kTicksPerClock = 20;
constexpr double kTicksPerMsPerBpm = 0.008;
constexpr double kDefaultTempo = 120.0;
constexpr double kDefaultClickIntervalMs = 500.0;
// The longest gap between two timer ticks that the play clock makes up at
// once. A longer gap means the timer thread was held up: the first play after
// idling while pages of the program and the synthesizer are read back in, a
// device that kept a message waiting, a thread without real-time priority on
// a busy machine. Made up at once, it would send everything that fell due
// meanwhile in one burst, three quarter notes in a fifth of a second; instead
// the music waits for the hold-up and goes on in time. A shorter gap is made
// up, so that the ordinary jitter of a busy machine does not slow the song.
constexpr std::uint32_t kLongestMadeUpMs = 50;

bool isPlaying(std::uint16_t mode) { return mode == PM_PLAY || mode == PM_PLAY_CLOCK || mode == PM_SEEK; }

} // namespace

OwnedHeader OwnedHeader::make(std::uint32_t length)
{
    OwnedHeader owned;
    owned.data = std::make_unique<char[]>(std::max<std::uint32_t>(length, 1));
    owned.header = std::make_unique<MIDIHDR>();
    owned.header->lpData = owned.data.get();
    owned.header->dwBufferLength = length;
    return owned;
}

void OwnedHeader::reset()
{
    header.reset();
    data.reset();
}

Engine::Engine() { InitAeStrm(); }

Engine::~Engine() { releaseAll(); }

// What a fresh state must not silently forget: a running timer, the thru
// thread, open devices and the buffers queued to them.
void Engine::releaseAll()
{
    StopTimer();
    if (auto thru = m_thruThread.exchange(nullptr))
        if (thru->stop(kThreadStopWait))
            releaseRelayHolds();
    bool failed = false;
    resetInputs(failed);
    for (int port = 0; port < 2; ++port) {
        closeInput(port);
        setOutput(port, nullptr);
        m_outOpen[static_cast<std::size_t>(port)].store(0);
    }
}

int Engine::InitAeStrm()
{
    releaseAll();
    m_inDevice[0].store(0);
    m_inDevice[1].store(SQX_DEVICE_NONE);
    m_outDevice[0].store(SQX_DEVICE_MAPPER);
    m_outDevice[1].store(SQX_DEVICE_NONE);
    m_timerUsable.store(0);
    m_timerPeriod.store(0);
    m_recTarget.store(-1);
    m_recMode.store(RM_CLOSED);
    m_inputStartMs.store(0);
    m_recordStartMs.store(0);
    m_recTick.store(0);
    m_playTarget.store(-1);
    m_playMode.store(PM_CLOSED);
    m_lastTimerMs.store(0);
    m_curPos.store(0);
    m_expPos.store(0);
    m_curTempo.store(fixedFromDouble(kDefaultTempo));
    m_relTempo.store(fixedFromDouble(1.0));
    m_factor.store(fixedFromDouble(kTicksPerMsPerBpm));
    recomputeRate();
    m_stackRec.store(-1);
    m_nextClockTick.store(0);
    m_lineFilter.store(0xFFFFFFFF);
    m_seekTarget.store(0);
    m_savedRelTempo.store(fixedFromDouble(1.0));
    m_loopOn.store(0);
    m_loopCount.store(0);
    m_loopStart.store(0);
    m_loopSecond.store(0);
    m_loopEnd.store(0);
    m_wndCallback.store(0);
    InitRecList();
    ClearRecSysList();
    InitPlayList();
    InitSysList();
    InitEvent();
    InitTraffic();
    InitMetronome();
    {
        std::lock_guard lock(m_thruHdrMutex);
        for (OwnedHeader& h : m_thruHdr)
            h.reset();
    }
    return 0;
}

// ---- timer ----

int Engine::InitTimer(std::uint16_t periodMs)
{
    std::lock_guard lock(m_timerMutex);
    // A running timer would be lost with its id; stop it first.
    StopTimer();
    platform::TimerCaps caps;
    if (!platform::MmTimer::getDevCaps(caps)) {
        m_timerUsable.store(0);
        return SQX_ERR_TIMER;
    }
    m_timerUsable.store(1);
    m_timerPeriod.store(static_cast<std::uint16_t>(
        std::clamp<std::uint32_t>(periodMs, caps.periodMin, std::min<std::uint32_t>(caps.periodMax, 0xFFFF))));
    return 0;
}

int Engine::StartTimer()
{
    std::lock_guard lock(m_timerMutex);
    if (!m_timerUsable.load())
        return SQX_ERR_TIMER;
    if (m_timerId.load() != 0)
        return 0;
    m_lastTimerMs.store(platform::MmTimer::timeGetTime());
    const std::uint32_t id = platform::MmTimer::setEvent(m_timerPeriod.load(), [this] { tick(); });
    if (id == 0)
        return SQX_ERR_TIMER;
    m_timerId.store(id);
    return 0;
}

int Engine::StopTimer()
{
    std::lock_guard lock(m_timerMutex);
    if (const std::uint32_t id = m_timerId.exchange(0); id != 0)
        platform::MmTimer::killEvent(id);
    return 0;
}

// The timer thread: no lock, no wait, nothing allocated. The re-entry flag
// stays raised for the whole tick; an output is let go of only once it falls.
void Engine::tick()
{
    if (m_reentry.exchange(true))
        return;
    const std::uint32_t now = platform::MmTimer::timeGetTime();
    const std::uint32_t last = m_lastTimerMs.exchange(now);
    const auto elapsed = static_cast<std::int32_t>(now - last);
    if (elapsed > 0) {
        clickMetronome(now);
        const std::uint32_t period = std::max<std::uint32_t>(m_timerPeriod.load(), 1);
        const auto gap = static_cast<std::uint32_t>(elapsed);
        playTick(gap > std::max(kLongestMadeUpMs, period) ? period : gap);
    }
    m_reentry.store(false);
}

// Missed clicks are not caught up: a click due long ago moves to now.
void Engine::clickMetronome(std::uint32_t now)
{
    if (!m_metroRunning.load())
        return;
    const auto sinceNow = [now](Fixed ms) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(fixedInt(ms)) - now);
    };
    Fixed next = m_nextClickMs.load();
    if (sinceNow(next) > 0)
        return;
    if (m_outOpen[0].load()) {
        timerSend(0, kMetronomeClickOn);
        timerSend(0, kMetronomeClickOff);
    }
    fixedAdd(m_clickIntervalMs.load(), next);
    if (sinceNow(next) < 0)
        next = fixedFromParts(static_cast<std::int32_t>(now), 0);
    m_nextClickMs.store(next);
}

void Engine::playTick(std::uint32_t elapsed)
{
    std::uint16_t mode = m_playMode.load();
    if (!isPlaying(mode))
        return;
    const Fixed delta = fixedMulInt(m_ticksPerMs.load(), elapsed);
    if (reachLoopEnd(delta, mode))
        return;

    Fixed cur = m_curPos.load();
    fixedAdd(delta, cur);
    m_curPos.store(cur);
    const std::int32_t pos = fixedInt(cur);
    m_elapsedMs.fetch_add(elapsed);
    advanceShownPosition(mode, pos, delta);

    bool sysExIdle = true;
    dispatchSysEx(pos, sysExIdle);
    bool listEmpty = false;
    dispatchList(pos, listEmpty);

    // The list and the SysEx side are done: 2 -> 3, 4 -> 5, 6 -> 7.
    if (listEmpty && sysExIdle)
        m_playMode.compare_exchange_strong(mode, static_cast<std::uint16_t>(mode + 1));
}

// A pass of the loop ends before the clock would reach the loop end; the clock stays.
bool Engine::reachLoopEnd(Fixed delta, std::uint16_t mode)
{
    if (!m_loopOn.load())
        return false;
    Fixed ahead = m_curPos.load();
    fixedAdd(delta, ahead);
    if (fixedInt(ahead) < m_loopEnd.load())
        return false;
    std::int32_t count = m_loopCount.load();
    if (count > 0)
        m_loopCount.store(--count);
    m_playMode.compare_exchange_strong(mode, count != 0 ? PM_LOOP_AGAIN : PM_PLAY_CLOCK_END);
    return true;
}

// With MIDI clock, one clock per tick at most (20 ticks = 1/24 quarter) and
// the shown position moves with the clock; without, the shown position stays.
void Engine::advanceShownPosition(std::uint16_t mode, std::int32_t pos, Fixed delta)
{
    if (mode != PM_PLAY_CLOCK) {
        m_nextClockTick.store(pos);
        return;
    }
    if (m_nextClockTick.load() <= pos) {
        for (int port = 0; port < 2; ++port)
            if (m_outOpen[static_cast<std::size_t>(port)].load())
                timerSend(port, kMidiClock);
        m_nextClockTick.fetch_add(kTicksPerClock);
    }
    Fixed shown = m_expPos.load();
    fixedAdd(delta, shown);
    m_expPos.store(shown);
}

// At most two entries per millisecond of the period; more wait for the next
// tick. While a caller empties the list nothing of it is sent, and it has not
// run out.
void Engine::dispatchList(std::int32_t pos, bool& empty)
{
    empty = false;
    if (!m_playList.beginDispatch())
        return;
    const int limit = 2 * m_timerPeriod.load();
    tagAEXPLAYLIST entry;
    for (int i = 0; i < limit && m_playList.popDue(pos, entry, empty); ++i) {
        dispatchEntry(entry);
        m_playList.release();
    }
    m_playList.endDispatch();
}

void Engine::dispatchSysEx(std::int32_t pos, bool& idle)
{
    idle = m_sysExInUse.load() == 0;
    if (idle)
        return;
    for (SysExSlot& slot : m_sysExSlot) {
        if (slot.state.load(std::memory_order_acquire) != kSlotPending || slot.tick.load() > pos)
            continue;
        std::uint8_t pending = kSlotPending;
        if (!slot.state.compare_exchange_strong(pending, kSlotSending, std::memory_order_acq_rel))
            continue;
        // Filled again since the tick was read: not due after all.
        if (slot.tick.load() > pos) {
            slot.state.store(kSlotPending, std::memory_order_release);
            continue;
        }
        if (platform::MidiOut* out = timerOutput(slot.port.load()))
            out->longMsg(slot.buffer.header.get());
        slot.state.store(kSlotSent, std::memory_order_release);
    }
}

void Engine::dispatchEntry(const tagAEXPLAYLIST& node)
{
    const int channel = node.line & 0x0F;
    const int port = (node.line >> 4) & 1;
    switch (node.kind) {
    case AEX_KIND_EMPTY:
        return;
    case AEX_KIND_SILENCE:
        for (std::uint32_t controller : kSilenceControllers)
            timerSend(port, (0xB0u | static_cast<std::uint32_t>(channel)) | (controller << 8));
        return;
    case AEX_KIND_TEMPO:
        m_curTempo.store(fromQword(aexGetTempo(node)));
        recomputeRate();
        return;
    default:
        break;
    }
    const std::uint32_t status = node.kind & 0xF0u;
    const bool audible = ((m_lineFilter.load() >> (node.line & 31)) & 1) != 0;
    if (!audible && (status == 0x80 || status == 0x90))
        return;
    // Data bytes keep to 7 bits: a value above 127 kept from a bad file must not go out as a status byte.
    timerSend(port, status | static_cast<std::uint32_t>(channel) | (std::uint32_t(node.data1 & 0x7F) << 8) |
                           (std::uint32_t(node.data2 & 0x7F) << 16));
    m_sentCount[static_cast<std::size_t>(port)].fetch_add(1);
}

void Engine::sendToOutput(int port, std::uint32_t message)
{
    if (auto out = output(port))
        out->shortMsg(message);
}

std::shared_ptr<platform::MidiOut> Engine::output(int port) const
{
    if (port < 0 || port > 1)
        return nullptr;
    return m_outHandle[static_cast<std::size_t>(port)].load();
}

platform::MidiOut* Engine::timerOutput(int port) const
{
    if (port < 0 || port > 1)
        return nullptr;
    return m_timerOut[static_cast<std::size_t>(port)].load();
}

void Engine::timerSend(int port, std::uint32_t message)
{
    if (platform::MidiOut* out = timerOutput(port))
        out->shortMsg(message);
}

// The timer may have taken the old output's pointer just before it was
// cleared: the old output goes only once the tick in progress has ended.
void Engine::setOutput(int port, std::shared_ptr<platform::MidiOut> out)
{
    const auto p = static_cast<std::size_t>(port);
    m_timerOut[p].store(nullptr);
    while (m_reentry.load())
        std::this_thread::yield();
    platform::MidiOut* raw = out.get();
    std::shared_ptr<platform::MidiOut> old = m_outHandle[p].exchange(std::move(out));
    m_timerOut[p].store(raw);
}

// ---- play states ----

void Engine::recomputeRate()
{
    m_ticksPerMs.store(fixedMul(fixedMul(m_factor.load(), m_curTempo.load()), m_relTempo.load()));
}

std::uint16_t Engine::idleMode() const { return m_metroRunning.load() ? PM_METRONOME : PM_IDLE; }

int Engine::clearLists()
{
    ClearPlayList();
    return ClearSysList();
}

void Engine::stopTimerUnlessMetronome()
{
    if (!m_metroRunning.load())
        StopTimer();
}

// The stop of a running play: Stop and all notes off to each open output.
void Engine::stopOutputsAndSilence()
{
    m_playMode.store(PM_IDLE);
    stopTimerUnlessMetronome();
    for (std::uint16_t port = 0; port < 2; ++port) {
        if (m_outOpen[port].load()) {
            sendToOutput(port, kMidiStop);
            AllNoteOff(port);
        }
    }
}

int Engine::ReadyPlay()
{
    closeFailedOutputs(true);
    switch (m_playMode.load()) {
    case PM_CLOSED:
        if (const int result = OpenMidiOut(); result != 0)
            return result;
        break;
    case PM_IDLE:
    case PM_METRONOME:
        break;
    case PM_PLAY:
    case PM_PLAY_END:
    case PM_PLAY_CLOCK_END:
        m_playMode.store(PM_IDLE);
        stopTimerUnlessMetronome();
        AllNoteOff(0);
        AllNoteOff(1);
        clearLists();
        break;
    default:
        return 0;
    }
    m_curPos.store(m_expPos.load());
    m_loopOn.store(0);
    m_playMode.store(idleMode());
    m_nextClockTick.store(fixedInt(m_expPos.load()));
    return 0;
}

int Engine::TriggerPlay()
{
    const std::uint16_t mode = m_playMode.load();
    if (mode != PM_IDLE && mode != PM_METRONOME)
        return 0;
    for (int port = 0; port < 2; ++port)
        if (m_outOpen[static_cast<std::size_t>(port)].load())
            sendToOutput(port, kMidiStart);
    m_playMode.store(PM_PLAY_CLOCK);
    return StartTimer();
}

int Engine::StopPlay()
{
    const std::uint16_t mode = m_playMode.load();
    if (mode >= PM_PLAY && mode <= PM_LOOP_AGAIN)
        stopOutputsAndSilence();
    else if (mode != PM_IDLE && mode != PM_METRONOME)
        return 0;
    m_loopOn.store(0);
    m_playMode.store(idleMode());
    clearLists();
    return 0;
}

int Engine::readySeekFromIdle(std::int32_t tick, bool rewind)
{
    m_playMode.store(idleMode());
    m_savedRelTempo.store(m_relTempo.load());
    m_loopOn.store(0);
    m_seekTarget.store(tick);
    m_curTempo.store(fixedFromDouble(kDefaultTempo));
    recomputeRate();
    clearLists();
    m_curPos.store(rewind ? fixedFromParts(tick, 0) : 0);
    m_expPos.store(fixedFromParts(tick, 0));
    m_nextClockTick.store(tick);
    if (rewind)
        m_stackRec.store(0);
    return 0;
}

int Engine::readySeek(std::int32_t tick, bool rewind)
{
    closeFailedOutputs(!rewind);
    const std::uint16_t mode = m_playMode.load();
    if (mode == PM_CLOSED) {
        if (const int result = OpenMidiOut(); result != 0)
            return result;
    } else if (mode >= PM_PLAY && mode <= PM_LOOP_AGAIN) {
        stopOutputsAndSilence();
    } else if (mode != PM_IDLE && mode != PM_METRONOME) {
        return 0;
    }
    return readySeekFromIdle(tick, rewind);
}

int Engine::ReadySeekPlay(std::int32_t tick) { return readySeek(tick, false); }

int Engine::ReWindPlay(std::int32_t tick) { return readySeek(tick, true); }

int Engine::TriggerSeekPlay()
{
    m_playMode.store(PM_SEEK);
    return StartTimer();
}

int Engine::LoopPlay(std::int32_t start, std::int32_t second, std::int32_t end, std::int32_t count)
{
    m_loopCount.store(count);
    m_loopSecond.store(second);
    m_loopOn.store(0);
    m_loopStart.store(start);
    m_loopEnd.store(end);
    return ReadySeekPlay(start);
}

int Engine::LoopBackPlay() { return ReadySeekPlay(m_loopStart.load()); }

int Engine::TriggerLoop()
{
    m_loopOn.store(1);
    m_playMode.store(PM_SEEK);
    return StartTimer();
}

int Engine::ImmdPlay()
{
    closeFailedOutputs(true);
    switch (m_playMode.load()) {
    case PM_CLOSED:
        if (const int result = OpenMidiOut(); result != 0)
            return result;
        break;
    case PM_IDLE:
    case PM_PLAY_END:
    case PM_PLAY_CLOCK_END:
    case PM_METRONOME:
        break;
    default:
        return 0;
    }
    m_curPos.store(m_expPos.load());
    m_playMode.store(PM_PLAY);
    return StartTimer();
}

int Engine::StackEvPlay(std::uint32_t tempoBits)
{
    m_playMode.store(idleMode());
    m_curTempo.store(fixedFromDouble(floatFromBits(tempoBits)));
    m_relTempo.store(m_savedRelTempo.load());
    recomputeRate();
    clearLists();
    const std::int32_t target = m_seekTarget.load();
    m_curPos.store(fixedFromParts(target, 0));
    m_expPos.store(fixedFromParts(target, 0));
    m_nextClockTick.store(target);
    m_stackRec.store(-1);
    return 0;
}

int Engine::AllNoteOff(std::uint16_t port)
{
    auto out = port < 2 && m_outOpen[port].load() ? output(port) : nullptr;
    if (!out)
        return SQX_ERR_MIDIOUT;
    out->reset();
    for (std::uint32_t channel = 0; channel < 16; ++channel)
        for (std::uint32_t controller : kSilenceControllers)
            out->shortMsg((0xB0u | channel) | (controller << 8));
    return 0;
}

int Engine::PlayTarget(std::int32_t tick)
{
    m_playTarget.store(tick < 0 ? -1 : tick);
    return tick < 0 ? SQX_ERR_TARGET : 0;
}

void Engine::SetPlayMode(std::uint16_t mode) { m_playMode.store(mode); }
std::uint16_t Engine::GetPlayMode() { return m_playMode.load(); }

// ---- position and stacking ----

std::int32_t Engine::GetExpTick() { return fixedInt(m_expPos.load()); }
std::int32_t Engine::GetCurTick() { return fixedInt(m_curPos.load()); }
void Engine::SetStackRec(std::int32_t position) { m_stackRec.store(position); }
std::int32_t Engine::GetStackRec() { return m_stackRec.load(); }
void Engine::SetBottomFlag(int flag) { m_bottomFlag.store(flag); }
int Engine::GetBottomFlag() { return m_bottomFlag.load(); }

// ---- line filter and tempo ----

void Engine::SetLineFilter(std::uint32_t mask)
{
    const std::uint16_t mode = m_playMode.load();
    if (mode >= PM_PLAY && mode <= PM_LOOP_AGAIN) {
        const std::uint32_t silenced = m_lineFilter.load() & ~mask;
        for (std::uint16_t line = 0; line < 32; ++line) {
            if (((silenced >> line) & 1) == 0)
                continue;
            tagAEXPLAYLIST entry{};
            entry.tick = GetCurTick();
            entry.kind = AEX_KIND_SILENCE;
            entry.line = line;
            InsPlayList(&entry);
        }
    }
    m_lineFilter.store(mask);
}

std::uint32_t Engine::GetLineFilter() { return m_lineFilter.load(); }

void Engine::SetRelTempo(std::uint32_t floatBits)
{
    m_relTempo.store(fixedFromDouble(floatFromBits(floatBits)));
    recomputeRate();
}

std::uint32_t Engine::GetRelTempo() { return bitsFromFloat(static_cast<float>(fixedToDouble(m_relTempo.load()))); }

void Engine::SetCurTempo(std::uint32_t floatBits)
{
    m_curTempo.store(fixedFromDouble(floatFromBits(floatBits)));
    recomputeRate();
}

std::uint32_t Engine::GetCurTempo() { return bitsFromFloat(static_cast<float>(fixedToDouble(m_curTempo.load()))); }

// ---- traffic ----

void Engine::InitTraffic()
{
    for (std::size_t port = 0; port < 2; ++port) {
        m_sentCount[port].store(0);
        m_trafficPercent[port].store(0);
    }
    m_elapsedMs.store(0);
}

void Engine::CalcTraffic()
{
    const std::uint32_t elapsed = m_elapsedMs.exchange(0);
    for (std::size_t port = 0; port < 2; ++port) {
        const std::uint32_t sent = m_sentCount[port].exchange(0);
        m_trafficPercent[port].store(elapsed > 0 ? static_cast<std::int32_t>(sent * 100.0 / elapsed) : 0);
    }
}

std::int32_t Engine::GetTraffic(std::uint16_t port) { return port < 2 ? m_trafficPercent[port].load() : 0; }

// ---- metronome ----

void Engine::InitMetronome()
{
    m_metroRunning.store(0);
    m_nextClickMs.store(0);
    m_clickIntervalMs.store(fixedFromDouble(kDefaultClickIntervalMs));
}

int Engine::StartMetronome()
{
    closeFailedOutputs(true);
    const std::uint16_t mode = m_playMode.load();
    if (mode == PM_CLOSED) {
        if (const int result = OpenMidiOut(); result != 0)
            return result;
        m_playMode.store(PM_METRONOME);
    } else if (mode == PM_IDLE) {
        m_playMode.store(PM_METRONOME);
    }
    m_nextClickMs.store(fixedFromParts(static_cast<std::int32_t>(platform::MmTimer::timeGetTime()), 0));
    m_metroRunning.store(1);
    return StartTimer();
}

void Engine::StopMetronome() { m_metroRunning.store(0); }

void Engine::SetMetroTempo(std::uint32_t bpm)
{
    // A tempo of 0 has no interval; the metronome keeps its last one.
    if (bpm == 0)
        return;
    m_clickIntervalMs.store(fixedFromDouble(60000.0 / bpm));
}

int Engine::IsRunMetronome() { return m_metroRunning.load(); }

// ---- timed events ----

int Engine::InitEvent()
{
    std::lock_guard lock(m_eventMutex);
    m_timedEvent.fill(TimedEvent{});
    return 0;
}

int Engine::RequestEvent(std::uint32_t dueMs, std::uint16_t id)
{
    std::lock_guard lock(m_eventMutex);
    for (TimedEvent& event : m_timedEvent) {
        if (event.id == 0) {
            event = TimedEvent{static_cast<std::int32_t>(dueMs), id};
            return 0;
        }
    }
    return SQX_ERR_EVENT_FULL;
}

int Engine::CancelEvent(std::uint16_t id)
{
    std::lock_guard lock(m_eventMutex);
    for (TimedEvent& event : m_timedEvent)
        if (event.id == id)
            event = TimedEvent{};
    return 0;
}

std::uint16_t Engine::GetEvent(std::int32_t offsetMs)
{
    const auto t = static_cast<std::int32_t>(platform::MmTimer::timeGetTime() + static_cast<std::uint32_t>(offsetMs));
    std::lock_guard lock(m_eventMutex);
    for (TimedEvent& event : m_timedEvent) {
        if (event.id != 0 && event.due <= t) {
            const std::uint16_t id = event.id;
            event = TimedEvent{};
            return id;
        }
    }
    return 0;
}

} // namespace zetseq
