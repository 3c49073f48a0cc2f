/*
 * Runs the sequencer from two sides: the Mid calls set playback going, and three service callbacks
 * keep it going. A start or seek registers the callbacks, readies the engine, stacks events,
 * begins the thread and triggers play; a failed step skips the rest. A seek stacks only the
 * catch-up, and timedEventService adds the song itself once the engine reports PM_SEEK_END. Both
 * sides share the stream pointer and queue level as atomics, and m_cur under m_trackerMutex.
 */
#include "libs/dwmms/CPlayMidi.h"

#include "libs/dwmms/CCatchUp.h"
#include "libs/dwmms/CCurStream.h"
#include "libs/dwmms/CMessage.h"
#include "libs/dwmms/CStackEvent.h"
#include "libs/dwmms/CStream.h"
#include "libs/dwmms/MmsStatus.h"
#include "libs/dwmms/SongStatus.h"
#include "libs/zetseq/ZetSeq32.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr std::uint16_t kEventTriggerPlay = 2066;
constexpr std::uint16_t kEventCloseOut = 2070;

// Values of controllers that no record has set, for MidGetCurValue.
struct ControllerDefault {
    std::uint8_t controller;
    std::uint8_t value;
};
constexpr ControllerDefault kControllerDefaults[] = { { 7, 100 }, { 11, 127 }, { 91, 40 } };

// Turns the query into a default record of its own kind. Kind, line and controller are saved first
// because clear would lose them, and a line of 0xFF, meaning any, becomes 0 since a record needs a
// real line.
void fillDefault(tagAEFORM& q)
{
    const std::uint8_t kind = q.kind();
    const std::uint8_t line = q.line() == 0xFF ? 0 : q.line();
    const std::uint8_t controller = q.u8(4);
    q.clear();
    q.setKind(kind);
    q.setLine(line);
    switch (kind) {
    case AeKind::Note:
        q.setNoteNumber(60);
        q.setVelocity(72);
        q.setGate(480);
        break;
    case AeKind::PolyPressure:
        q.setU8(4, 60);
        break;
    case AeKind::ControlChange:
        q.setU8(4, controller);
        for (const ControllerDefault& d : kControllerDefaults) {
            if (d.controller == controller)
                q.setU8(8, d.value);
        }
        break;
    case AeKind::PitchBend:
        q.setU8(12, 2);
        break;
    case AeKind::Tempo:
        q.setF64(4, 120.0);
        break;
    case AeKind::SmpteOffset:
        q.setU8(6, 3);
        break;
    case AeKind::TimeSignature:
        q.setU8(8, 4);
        q.setU16(10, 480);
        break;
    case AeKind::ChannelMode:
        q.setU8(4, controller);
        break;
    default:
        break;
    }
}

} // namespace

CPlayMidi::CPlayMidi() = default;

CPlayMidi::CPlayMidi(CStream* stream)
{
    AttachStream(stream);
}

CPlayMidi::~CPlayMidi()
{
    // The engine's service thread must not call into a player that is gone.
    if (m_servicesSet.load()) {
        sqx_StopPlayIntvSrvc();
        sqx_TermPlayThread();
    }
}

void CPlayMidi::AttachStream(CStream* stream)
{
    // The tracker changes under its mutex because the service thread may be reading its tempo.
    std::lock_guard lock(m_trackerMutex);
    m_pStream.store(stream);
    m_cur.AttachStream(stream);
}

void CPlayMidi::setServices()
{
    sqx_SetIntvSrvcPlay1(&PlayService1);
    sqx_SetIntvSrvcPlay2(&PlayService2);
    sqx_SetIntvSrvcPlay3(&PlayService3);
    // Set after the registrations and not reset later, so the destructor knows it has an engine
    // thread to end.
    m_servicesSet.store(true);
}

void CPlayMidi::post(std::uint16_t message, std::int32_t tick)
{
    // The play mode is read as the notice goes out, so it shows the state after the engine call
    // that came before.
    CMessage().SendCallBack(message, sqx_GetPlayMode(), tick);
}

int CPlayMidi::MidStartPlay()
{
    CStream* stream = m_pStream.load();
    if (!stream)
        return SongStatus::NoStream;
    const std::int16_t q = sqx_GetQlStack();
    m_queueLevel.store(q);
    setServices();
    int rc = sqx_ReadyPlay();
    // Tops the list up to 256 entries: with 56 already queued, 200 more are asked for.
    if (rc == 0)
        rc = CStackEvent(stream).StackEvent(kFirstStack - q);
    if (rc == 0)
        rc = sqx_BeginPlayThread(this);
    if (rc == 0)
        rc = sqx_TriggerPlay();
    // Posted even when a step failed, so a window learns of the failure only through the caller's
    // return code.
    post(SongNotice::StartPlay, sqx_GetExpTick());
    return rc;
}

int CPlayMidi::MidStopPlay()
{
    if (!m_pStream.load())
        return SongStatus::NoStream;
    const int rc = sqx_StopPlay();
    post(SongNotice::StopPlay, sqx_GetExpTick());
    return rc;
}

// Plays the set-up state for the target tick first. The notes from there on are stacked later, in
// timedEventService, when the engine has finished the catch-up.
int CPlayMidi::MidSeekPlay(std::int32_t tick)
{
    CStream* stream = m_pStream.load();
    if (!stream)
        return SongStatus::NoStream;
    CCatchUp catchUp;
    catchUp.AttachStream(stream);
    setServices();
    int rc = sqx_ReadySeekPlay(tick);
    if (rc == 0) {
        // CatchUp updates m_cur, whose tempo the service thread reads when the seek ends.
        std::lock_guard lock(m_trackerMutex);
        rc = catchUp.CatchUp(&m_cur, tick);
    }
    if (rc == 0)
        rc = sqx_BeginPlayThread(this);
    if (rc == 0)
        rc = sqx_TriggerSeekPlay();
    post(SongNotice::Seek, tick);
    return rc;
}

int CPlayMidi::MidReWindPlay()
{
    CStream* stream = m_pStream.load();
    if (!stream)
        return SongStatus::NoStream;
    {
        std::lock_guard lock(m_trackerMutex);
        m_cur.SetDefault();
    }
    const long first = stream->MmsGetTopTick();
    // Rewinds to tick 0, or further back when the song begins before it: a first tick of 480 gives
    // 0, one of -120 gives -120.
    const std::int32_t tick = first <= 0 ? static_cast<std::int32_t>(first) : 0;
    const int rc = sqx_ReWindPlay(tick);
    post(SongNotice::Rewind, tick);
    return rc;
}

int CPlayMidi::MidLoopPlay(std::int32_t, std::int32_t, std::int32_t, std::int32_t)
{
    return 0;
}

int CPlayMidi::MidLoopBackPlay()
{
    return 0;
}

int CPlayMidi::MidImmdPlay(tagAEFORM* record, std::uint32_t maxGate)
{
    // Without its head record a SysEx message cannot be sent, so such a record is ignored and the
    // result is still 0.
    if (!record || (record->kind() == AeKind::SysEx && !record->hasFlag(AeFlag::MultiHead)))
        return 0;
    sqx_ImmdPlay();
    CStream* stream = m_pStream.load();
    CStackEvent stacker(stream);
    // Time and gate are changed on a copy, so a record that belongs to the stream stays as it is.
    tagAEFORM copy = *record;
    copy.setTick(sqx_GetCurTick());
    copy.setDeviation(0);
    // A gate of 960 with maxGate 480 becomes 480. A negative gate counts as 0 here, since a plain
    // cast to unsigned would make it look huge.
    if (copy.kind() == AeKind::Note && static_cast<std::uint32_t>(std::max(copy.gate(), 0)) > maxGate)
        copy.setGate(static_cast<std::int32_t>(std::min<std::uint32_t>(maxGate, 0x7FFFFFFF)));
    if (stream) {
        // A SysEx message is read from the records after the head at the cursor.
        std::scoped_lock lock(*stream);
        // Declared after the lock, so the guard ends while the stream is still locked.
        CCurStream guard(stream);
        stacker.StackEventExe(&copy);
    } else {
        stacker.StackEventExe(&copy);
    }
    // An empty record later keeps the engine playing until the note has ended.
    tagAEFORM end{};
    end.setTick(copy.tick() + 1920);
    stacker.StackEventExe(&end);
    sqx_SysExUnprepare();
    return 0;
}

// Searches backwards from the stream's cursor, so the first match is the latest setting before it.
// The query must not be null and is overwritten in either case: on a nonzero result it holds the
// default, which the caller can still use.
int CPlayMidi::MidGetCurValue(tagAEFORM* query)
{
    CStream* stream = m_pStream.load();
    if (!stream)
        return SongStatus::NoStream;
    const std::uint8_t kind = query->kind();
    const std::uint8_t line = query->line();
    // These two kinds carry a controller number in byte 4, so a record for another controller is
    // no match.
    const bool byController = kind == AeKind::ControlChange || kind == AeKind::ChannelMode;
    std::scoped_lock lock(*stream);
    CCurStream guard(stream);
    tagAEFORM* r = nullptr;
    int rc = MmsStatus::Ok;
    while ((rc = stream->MmsSearchBak(kind, AeFlag::Trashed, &r)) == MmsStatus::Ok) {
        if (line != 0xFF && r->line() != line)
            continue;
        if (byController && r->u8(4) != query->u8(4))
            continue;
        *query = *r;
        return 0;
    }
    fillDefault(*query);
    return rc;
}

int CPlayMidi::MidBeginThread()
{
    if (m_thread.joinable())
        return 0;
    m_thread = std::jthread([this](std::stop_token stop) {
        using namespace std::chrono;
        auto next = steady_clock::now();
        for (int step = 0; !stop.stop_requested() && (sqx_GetPortOut(0) || sqx_GetPortOut(1)); ++step) {
            positionService();
            if (step % 2 == 0)
                timedEventService();
            if (step % 3 == 0)
                refillService();
            next += milliseconds(100);
            std::this_thread::sleep_until(next);
        }
    });
    return 0;
}

// The engine takes plain function pointers, so these three static functions pass the call on to
// the player. The cast is unchecked: the context must be a CPlayMidi pointer or null.
void CPlayMidi::PlayService1(void* context)
{
    if (context)
        static_cast<CPlayMidi*>(context)->positionService();
}

void CPlayMidi::PlayService2(void* context)
{
    if (context)
        static_cast<CPlayMidi*>(context)->timedEventService();
}

void CPlayMidi::PlayService3(void* context)
{
    if (context)
        static_cast<CPlayMidi*>(context)->refillService();
}

void CPlayMidi::positionService()
{
    sqx_CalcTraffic();
    post(SongNotice::Position, sqx_GetExpTick());
}

void CPlayMidi::timedEventService()
{
    // Empties the engine's event queue until it returns 0; ids other than the two handled here are
    // dropped.
    for (std::uint16_t id = sqx_GetEvent(0); id != 0; id = sqx_GetEvent(0)) {
        if (id == kEventTriggerPlay)
            sqx_TriggerPlay();
        else if (id == kEventCloseOut)
            sqx_CloseMidiOut();
    }
    switch (sqx_GetPlayMode()) {
    case PM_PLAY_CLOCK_END:
        sqx_StopPlay();
        post(SongNotice::StopPlay, sqx_GetExpTick());
        break;
    case PM_SEEK_END: {
        // The catch-up has been played: the song continues at the target.
        std::uint32_t tempo = 0;
        {
            // The inner block releases the mutex before the engine calls and the stacking below,
            // so a seek on another thread does not wait for them.
            std::lock_guard lock(m_trackerMutex);
            tempo = m_cur.GetCurTempo();
        }
        sqx_StackEvPlay(tempo);
        const std::int16_t q = sqx_GetQlStack();
        m_queueLevel.store(q);
        CStackEvent(m_pStream.load()).StackEvent(kFirstStack - q);
        sqx_TriggerPlay();
        post(SongNotice::StartPlay, sqx_GetExpTick());
        break;
    }
    case PM_LOOP_AGAIN:
        sqx_StopPlay();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        MidLoopBackPlay();
        break;
    default:
        break;
    }
}

// Refills the play list by what the last 300 ms consumed plus a third, never
// beyond 960 queued entries and at least a quarter of the room left.
void CPlayMidi::refillService()
{
    // Adds events only during normal play and while the bottom flag is clear.
    if (!sqx_GetBottomFlag() && sqx_GetPlayMode() == PM_PLAY_CLOCK) {
        const std::int32_t a = sqx_GetQlStack();
        const std::int32_t b = m_queueLevel.load();
        // With 600 entries at the last pass and 420 now, 180 were used and 180 + 60 = 240 are
        // stacked. From 900 down to 300 the sum is 800, but the room of 660 limits it.
        std::int32_t c = (b - a) + (b - a) / 3;
        const std::int32_t d = kMaxQueue - a;
        c = std::min(c, d);
        // If the list has grown since the last count, c is negative and the quarter takes over: 0
        // before and 256 now leaves room for 704, so 176 are stacked.
        CStackEvent(m_pStream.load()).StackEvent(std::max(c, d / 4));
        // Counted after stacking, so the next pass measures only what has been played since.
        m_queueLevel.store(sqx_GetQlStack());
    }
    // Runs on every pass, even when nothing was refilled.
    sqx_SysExUnprepare();
}

CPlayMidi* GetPlayMidi()
{
    // Created on the first call and destroyed at program exit, when the destructor stops the
    // services.
    static CPlayMidi player;
    return &player;
}
