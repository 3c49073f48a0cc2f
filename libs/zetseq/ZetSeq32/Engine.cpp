// Engine state, the timer and the play engine: play states, tempo, line
// filter, metronome, traffic meter and timed events.
#include "libs/zetseq/ZetSeq32/Engine.h"

#include "libs/zetseq/ZetSeq32/EngineGuard.h"
#include "platform/midiport/MidiOut.h"
#include "platform/mmtimer/MmTimer.h"

#include <algorithm>

namespace zetseq {
namespace {

// All notes off, sustain off, sostenuto off: what silences a channel.
constexpr std::uint32_t silenceControllers[] = {123, 64, 66};
constexpr std::uint32_t metronomeClickOn = 0x602599;
constexpr std::uint32_t metronomeClickOff = 0x002599;
constexpr std::int32_t ticksPerClock = 20;
constexpr double ticksPerMsPerBpm = 0.008;
constexpr double defaultTempo = 120.0;
constexpr double defaultClickIntervalMs = 500.0;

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
    if (auto thru = thruThread_.exchange(nullptr))
        thru->stop(threadStopWait);
    bool failed = false;
    resetInputs(failed);
    for (int port = 0; port < 2; ++port) {
        closeInput(port);
        outHandle_[static_cast<std::size_t>(port)].store(nullptr);
        outOpen_[static_cast<std::size_t>(port)].store(0);
    }
}

int Engine::InitAeStrm()
{
    releaseAll();
    inDevice_[0].store(0);
    inDevice_[1].store(SQX_DEVICE_NONE);
    outDevice_[0].store(SQX_DEVICE_MAPPER);
    outDevice_[1].store(SQX_DEVICE_NONE);
    timerUsable_.store(0);
    timerPeriod_.store(0);
    recTarget_.store(-1);
    recMode_.store(RM_CLOSED);
    inputStartMs_.store(0);
    recordStartMs_.store(0);
    recTick_.store(0);
    playTarget_.store(-1);
    playMode_.store(PM_CLOSED);
    lastTimerMs_.store(0);
    curPos_.store(0);
    expPos_.store(0);
    curTempo_.store(fixedFromDouble(defaultTempo));
    relTempo_.store(fixedFromDouble(1.0));
    factor_.store(fixedFromDouble(ticksPerMsPerBpm));
    recomputeRate();
    stackRec_.store(-1);
    nextClockTick_.store(0);
    lineFilter_.store(0xFFFFFFFF);
    seekTarget_.store(0);
    savedRelTempo_.store(fixedFromDouble(1.0));
    loopOn_.store(0);
    loopCount_.store(0);
    loopStart_.store(0);
    loopSecond_.store(0);
    loopEnd_.store(0);
    wndCallback_.store(0);
    InitRecList();
    ClearRecSysList();
    InitPlayList();
    InitSysList();
    InitEvent();
    InitTraffic();
    InitMetronome();
    {
        std::lock_guard lock(thruHdrMutex_);
        for (OwnedHeader& h : thruHdr_)
            h.reset();
    }
    return 0;
}

// ---- timer ----

int Engine::InitTimer(std::uint16_t periodMs)
{
    std::lock_guard lock(timerMutex_);
    // A running timer would be lost with its id; stop it first.
    StopTimer();
    platform::TimerCaps caps;
    if (!platform::MmTimer::getDevCaps(caps)) {
        timerUsable_.store(0);
        return SQX_ERR_TIMER;
    }
    timerUsable_.store(1);
    timerPeriod_.store(static_cast<std::uint16_t>(
        std::clamp<std::uint32_t>(periodMs, caps.periodMin, std::min<std::uint32_t>(caps.periodMax, 0xFFFF))));
    return 0;
}

int Engine::StartTimer()
{
    std::lock_guard lock(timerMutex_);
    if (!timerUsable_.load())
        return SQX_ERR_TIMER;
    if (timerId_.load() != 0)
        return 0;
    lastTimerMs_.store(platform::MmTimer::timeGetTime());
    const std::uint32_t id = platform::MmTimer::setEvent(timerPeriod_.load(), [this] { tick(); });
    if (id == 0)
        return SQX_ERR_TIMER;
    timerId_.store(id);
    return 0;
}

int Engine::StopTimer()
{
    std::lock_guard lock(timerMutex_);
    if (const std::uint32_t id = timerId_.exchange(0); id != 0)
        platform::MmTimer::killEvent(id);
    return 0;
}

void Engine::tick()
{
    if (listBusy_.load() || reentry_.exchange(true))
        return;
    const std::uint32_t now = platform::MmTimer::timeGetTime();
    const std::uint32_t last = lastTimerMs_.exchange(now);
    const auto elapsed = static_cast<std::int32_t>(now - last);
    if (elapsed > 0) {
        clickMetronome(now);
        playTick(last, static_cast<std::uint32_t>(elapsed));
    }
    reentry_.store(false);
}

// Missed clicks are not caught up: a click due long ago moves to now.
void Engine::clickMetronome(std::uint32_t now)
{
    if (!metroRunning_.load())
        return;
    const auto sinceNow = [now](Fixed ms) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(fixedInt(ms)) - now);
    };
    Fixed next = nextClickMs_.load();
    if (sinceNow(next) > 0)
        return;
    if (outOpen_[0].load()) {
        sendToOutput(0, metronomeClickOn);
        sendToOutput(0, metronomeClickOff);
    }
    fixedAdd(clickIntervalMs_.load(), next);
    if (sinceNow(next) < 0)
        next = fixedFromParts(static_cast<std::int32_t>(now), 0);
    nextClickMs_.store(next);
}

void Engine::playTick(std::uint32_t last, std::uint32_t elapsed)
{
    std::uint16_t mode = playMode_.load();
    if (!isPlaying(mode))
        return;
    const Fixed delta = fixedMulInt(ticksPerMs_.load(), elapsed);
    if (reachLoopEnd(delta, mode))
        return;

    inDispatch_.store(1);
    if (listBusy_.load()) {
        // A list change began meanwhile: skip the tick; its time counts at the next one.
        inDispatch_.store(0);
        lastTimerMs_.store(last);
        return;
    }
    Fixed cur = curPos_.load();
    fixedAdd(delta, cur);
    curPos_.store(cur);
    const std::int32_t pos = fixedInt(cur);
    elapsedMs_.fetch_add(elapsed);
    advanceShownPosition(mode, pos, delta);

    bool sysExIdle = true;
    dispatchSysEx(pos, sysExIdle);
    bool listEmpty = false;
    dispatchList(pos, listEmpty);
    inDispatch_.store(0);

    // The list and the SysEx side are done: 2 -> 3, 4 -> 5, 6 -> 7.
    if (listEmpty && sysExIdle)
        playMode_.compare_exchange_strong(mode, static_cast<std::uint16_t>(mode + 1));
}

// A pass of the loop ends before the clock would reach the loop end; the clock stays.
bool Engine::reachLoopEnd(Fixed delta, std::uint16_t mode)
{
    if (!loopOn_.load())
        return false;
    Fixed ahead = curPos_.load();
    fixedAdd(delta, ahead);
    if (fixedInt(ahead) < loopEnd_.load())
        return false;
    std::int32_t count = loopCount_.load();
    if (count > 0)
        loopCount_.store(--count);
    playMode_.compare_exchange_strong(mode, count != 0 ? PM_LOOP_AGAIN : PM_PLAY_CLOCK_END);
    return true;
}

// With MIDI clock, one clock per tick at most (20 ticks = 1/24 quarter) and
// the shown position moves with the clock; without, the shown position stays.
void Engine::advanceShownPosition(std::uint16_t mode, std::int32_t pos, Fixed delta)
{
    if (mode != PM_PLAY_CLOCK) {
        nextClockTick_.store(pos);
        return;
    }
    if (nextClockTick_.load() <= pos) {
        for (int port = 0; port < 2; ++port)
            if (outOpen_[static_cast<std::size_t>(port)].load())
                sendToOutput(port, midiClock);
        nextClockTick_.fetch_add(ticksPerClock);
    }
    Fixed shown = expPos_.load();
    fixedAdd(delta, shown);
    expPos_.store(shown);
}

// At most two entries per millisecond of the period; more wait for the next tick.
void Engine::dispatchList(std::int32_t pos, bool& empty)
{
    const int limit = 2 * timerPeriod_.load();
    for (int i = 0; i < limit; ++i) {
        const int node = playList_.popDue(pos, empty);
        if (node < 0)
            return;
        dispatchEntry(playList_.node(node));
        playList_.release(node);
    }
}

void Engine::dispatchSysEx(std::int32_t pos, bool& idle)
{
    idle = sysExInUse_.load() == 0;
    if (idle)
        return;
    for (SysExSlot& slot : sysExSlot_) {
        if (!slot.pending || slot.tick > pos)
            continue;
        slot.pending = false;
        if (auto out = output(slot.port))
            out->longMsg(slot.buffer.header.get());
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
        for (std::uint32_t controller : silenceControllers)
            sendToOutput(port, (0xB0u | static_cast<std::uint32_t>(channel)) | (controller << 8));
        return;
    case AEX_KIND_TEMPO:
        curTempo_.store(fromQword(aexGetTempo(node)));
        recomputeRate();
        return;
    default:
        break;
    }
    const std::uint32_t status = node.kind & 0xF0u;
    const bool audible = ((lineFilter_.load() >> (node.line & 31)) & 1) != 0;
    if (!audible && (status == 0x80 || status == 0x90))
        return;
    sendToOutput(port, status | static_cast<std::uint32_t>(channel) | (std::uint32_t(node.data1 & 0xFF) << 8) |
                           (std::uint32_t(node.data2 & 0xFF) << 16));
    sentCount_[static_cast<std::size_t>(port)].fetch_add(1);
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
    return outHandle_[static_cast<std::size_t>(port)].load();
}

// ---- play states ----

void Engine::recomputeRate()
{
    ticksPerMs_.store(fixedMul(fixedMul(factor_.load(), curTempo_.load()), relTempo_.load()));
}

std::uint16_t Engine::idleMode() const { return metroRunning_.load() ? PM_METRONOME : PM_IDLE; }

int Engine::clearLists()
{
    ClearPlayList();
    return ClearSysList();
}

void Engine::stopTimerUnlessMetronome()
{
    if (!metroRunning_.load())
        StopTimer();
}

// The stop of a running play: Stop and all notes off to each open output.
void Engine::stopOutputsAndSilence()
{
    playMode_.store(PM_IDLE);
    stopTimerUnlessMetronome();
    for (std::uint16_t port = 0; port < 2; ++port) {
        if (outOpen_[port].load()) {
            sendToOutput(port, midiStop);
            AllNoteOff(port);
        }
    }
}

int Engine::ReadyPlay()
{
    switch (playMode_.load()) {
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
        playMode_.store(PM_IDLE);
        stopTimerUnlessMetronome();
        AllNoteOff(0);
        AllNoteOff(1);
        clearLists();
        break;
    default:
        return 0;
    }
    curPos_.store(expPos_.load());
    loopOn_.store(0);
    playMode_.store(idleMode());
    nextClockTick_.store(fixedInt(expPos_.load()));
    return 0;
}

int Engine::TriggerPlay()
{
    const std::uint16_t mode = playMode_.load();
    if (mode != PM_IDLE && mode != PM_METRONOME)
        return 0;
    for (int port = 0; port < 2; ++port)
        if (outOpen_[static_cast<std::size_t>(port)].load())
            sendToOutput(port, midiStart);
    playMode_.store(PM_PLAY_CLOCK);
    return StartTimer();
}

int Engine::StopPlay()
{
    const std::uint16_t mode = playMode_.load();
    if (mode >= PM_PLAY && mode <= PM_LOOP_AGAIN)
        stopOutputsAndSilence();
    else if (mode != PM_IDLE && mode != PM_METRONOME)
        return 0;
    loopOn_.store(0);
    playMode_.store(idleMode());
    clearLists();
    return 0;
}

int Engine::readySeekFromIdle(std::int32_t tick, bool rewind)
{
    playMode_.store(idleMode());
    savedRelTempo_.store(relTempo_.load());
    loopOn_.store(0);
    seekTarget_.store(tick);
    curTempo_.store(fixedFromDouble(defaultTempo));
    recomputeRate();
    clearLists();
    curPos_.store(rewind ? fixedFromParts(tick, 0) : 0);
    expPos_.store(fixedFromParts(tick, 0));
    nextClockTick_.store(tick);
    if (rewind)
        stackRec_.store(0);
    return 0;
}

int Engine::readySeek(std::int32_t tick, bool rewind)
{
    const std::uint16_t mode = playMode_.load();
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
    playMode_.store(PM_SEEK);
    return StartTimer();
}

int Engine::LoopPlay(std::int32_t start, std::int32_t second, std::int32_t end, std::int32_t count)
{
    loopCount_.store(count);
    loopSecond_.store(second);
    loopOn_.store(0);
    loopStart_.store(start);
    loopEnd_.store(end);
    return ReadySeekPlay(start);
}

int Engine::LoopBackPlay() { return ReadySeekPlay(loopStart_.load()); }

int Engine::TriggerLoop()
{
    loopOn_.store(1);
    playMode_.store(PM_SEEK);
    return StartTimer();
}

int Engine::ImmdPlay()
{
    switch (playMode_.load()) {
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
    curPos_.store(expPos_.load());
    playMode_.store(PM_PLAY);
    return StartTimer();
}

int Engine::StackEvPlay(std::uint32_t tempoBits)
{
    playMode_.store(idleMode());
    curTempo_.store(fixedFromDouble(floatFromBits(tempoBits)));
    relTempo_.store(savedRelTempo_.load());
    recomputeRate();
    clearLists();
    const std::int32_t target = seekTarget_.load();
    curPos_.store(fixedFromParts(target, 0));
    expPos_.store(fixedFromParts(target, 0));
    nextClockTick_.store(target);
    stackRec_.store(-1);
    return 0;
}

int Engine::AllNoteOff(std::uint16_t port)
{
    auto out = port < 2 && outOpen_[port].load() ? output(port) : nullptr;
    if (!out)
        return SQX_ERR_MIDIOUT;
    out->reset();
    for (std::uint32_t channel = 0; channel < 16; ++channel)
        for (std::uint32_t controller : silenceControllers)
            out->shortMsg((0xB0u | channel) | (controller << 8));
    return 0;
}

int Engine::PlayTarget(std::int32_t tick)
{
    playTarget_.store(tick < 0 ? -1 : tick);
    return tick < 0 ? SQX_ERR_TARGET : 0;
}

void Engine::SetPlayMode(std::uint16_t mode) { playMode_.store(mode); }
std::uint16_t Engine::GetPlayMode() { return playMode_.load(); }

// ---- position and stacking ----

std::int32_t Engine::GetExpTick() { return fixedInt(expPos_.load()); }
std::int32_t Engine::GetCurTick() { return fixedInt(curPos_.load()); }
void Engine::SetStackRec(std::int32_t position) { stackRec_.store(position); }
std::int32_t Engine::GetStackRec() { return stackRec_.load(); }
void Engine::SetBottomFlag(int flag) { bottomFlag_.store(flag); }
int Engine::GetBottomFlag() { return bottomFlag_.load(); }

// ---- line filter and tempo ----

void Engine::SetLineFilter(std::uint32_t mask)
{
    const std::uint16_t mode = playMode_.load();
    if (mode >= PM_PLAY && mode <= PM_LOOP_AGAIN) {
        const std::uint32_t silenced = lineFilter_.load() & ~mask;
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
    lineFilter_.store(mask);
}

std::uint32_t Engine::GetLineFilter() { return lineFilter_.load(); }

void Engine::SetRelTempo(std::uint32_t floatBits)
{
    relTempo_.store(fixedFromDouble(floatFromBits(floatBits)));
    recomputeRate();
}

std::uint32_t Engine::GetRelTempo() { return bitsFromFloat(static_cast<float>(fixedToDouble(relTempo_.load()))); }

void Engine::SetCurTempo(std::uint32_t floatBits)
{
    curTempo_.store(fixedFromDouble(floatFromBits(floatBits)));
    recomputeRate();
}

std::uint32_t Engine::GetCurTempo() { return bitsFromFloat(static_cast<float>(fixedToDouble(curTempo_.load()))); }

// ---- traffic ----

void Engine::InitTraffic()
{
    for (std::size_t port = 0; port < 2; ++port) {
        sentCount_[port].store(0);
        trafficPercent_[port].store(0);
    }
    elapsedMs_.store(0);
}

void Engine::CalcTraffic()
{
    const std::uint32_t elapsed = elapsedMs_.exchange(0);
    for (std::size_t port = 0; port < 2; ++port) {
        const std::uint32_t sent = sentCount_[port].exchange(0);
        trafficPercent_[port].store(elapsed > 0 ? static_cast<std::int32_t>(sent * 100.0 / elapsed) : 0);
    }
}

std::int32_t Engine::GetTraffic(std::uint16_t port) { return port < 2 ? trafficPercent_[port].load() : 0; }

// ---- metronome ----

void Engine::InitMetronome()
{
    metroRunning_.store(0);
    nextClickMs_.store(0);
    clickIntervalMs_.store(fixedFromDouble(defaultClickIntervalMs));
}

int Engine::StartMetronome()
{
    const std::uint16_t mode = playMode_.load();
    if (mode == PM_CLOSED) {
        if (const int result = OpenMidiOut(); result != 0)
            return result;
        playMode_.store(PM_METRONOME);
    } else if (mode == PM_IDLE) {
        playMode_.store(PM_METRONOME);
    }
    nextClickMs_.store(fixedFromParts(static_cast<std::int32_t>(platform::MmTimer::timeGetTime()), 0));
    metroRunning_.store(1);
    return StartTimer();
}

void Engine::StopMetronome() { metroRunning_.store(0); }

void Engine::SetMetroTempo(std::uint32_t bpm)
{
    // A tempo of 0 has no interval; the metronome keeps its last one.
    if (bpm == 0)
        return;
    clickIntervalMs_.store(fixedFromDouble(60000.0 / bpm));
}

int Engine::IsRunMetronome() { return metroRunning_.load(); }

// ---- timed events ----

int Engine::InitEvent()
{
    std::lock_guard lock(eventMutex_);
    timedEvent_.fill(TimedEvent{});
    return 0;
}

int Engine::RequestEvent(std::uint32_t dueMs, std::uint16_t id)
{
    std::lock_guard lock(eventMutex_);
    for (TimedEvent& event : timedEvent_) {
        if (event.id == 0) {
            event = TimedEvent{static_cast<std::int32_t>(dueMs), id};
            return 0;
        }
    }
    return SQX_ERR_EVENT_FULL;
}

int Engine::CancelEvent(std::uint16_t id)
{
    std::lock_guard lock(eventMutex_);
    for (TimedEvent& event : timedEvent_)
        if (event.id == id)
            event = TimedEvent{};
    return 0;
}

std::uint16_t Engine::GetEvent(std::int32_t offsetMs)
{
    const auto t = static_cast<std::int32_t>(platform::MmTimer::timeGetTime() + static_cast<std::uint32_t>(offsetMs));
    std::lock_guard lock(eventMutex_);
    for (TimedEvent& event : timedEvent_) {
        if (event.id != 0 && event.due <= t) {
            const std::uint16_t id = event.id;
            event = TimedEvent{};
            return id;
        }
    }
    return 0;
}

} // namespace zetseq
