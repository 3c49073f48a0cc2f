/*
 * Carries a recording from the engine's record list into m_rec. MidStartRec installs RecService
 * and starts the engine's record thread with this controller as the context; service then empties
 * the list and sends the notices. A stream must be attached before starting or stopping.
 */
#include "libs/dwmms/CRecMidi.h"

#include "libs/dwmms/CMessage.h"
#include "libs/dwmms/SongStatus.h"
#include "libs/zetseq/ZetSeq32.h"

#include <chrono>

namespace {
constexpr std::uint16_t kRecordingMode = RM_RECORDING;
}

CRecMidi::CRecMidi()
{
    sqx_InitRecList();
}

CRecMidi::~CRecMidi()
{
    // The controller's own thread is joined first, since it calls service on members that are
    // about to go.
    MidTermThread();
    // The engine's record-service thread must not call into a controller that is gone.
    if (m_serviceSet.load()) {
        sqx_StopRecIntvSrvc();
        sqx_TermRecThread();
    }
}

void CRecMidi::AttachStream(CStream* stream)
{
    m_pStream.store(stream);
    m_rec.AttachStream(stream);
}

int CRecMidi::MidStartRec()
{
    if (!m_pStream.load())
        return SongStatus::NoStream;
    // Installed before the record thread begins, so that the thread finds a service to call. Each
    // later step runs only if the one before gave 0.
    sqx_SetIntvSrvcRec(&RecService);
    m_serviceSet.store(true);
    int rc = sqx_ReadyRec();
    if (rc == 0)
        rc = sqx_BeginRecThread(this);
    if (rc == 0)
        rc = sqx_TriggerRec();
    if (rc == 0)
        m_rec.StartRec();
    CMessage().SendCallBack(SongNotice::StartRec, sqx_GetRecMode(), sqx_GetRecTick());
    return rc;
}

int CRecMidi::MidStopRec()
{
    if (!m_pStream.load())
        return SongStatus::NoStream;
    m_rec.StopRec();
    const int rc = sqx_StopRec();
    CMessage().SendCallBack(SongNotice::StopRec, sqx_GetRecMode(), sqx_GetRecTick());
    return rc;
}

int CRecMidi::MidBeginThread()
{
    if (m_running.exchange(true))
        return 0;
    m_thread = std::jthread([this] {
        auto next = std::chrono::steady_clock::now();
        while (m_running.load()) {
            service();
            // Counting from the planned time, not from now, keeps the time spent in service from
            // adding to the interval.
            next += std::chrono::milliseconds(100);
            std::this_thread::sleep_until(next);
        }
    });
    return 0;
}

int CRecMidi::MidTermThread()
{
    if (!m_running.exchange(false))
        return 0;
    // The thread sees the flag within one service interval.
    if (m_thread.joinable())
        m_thread.join();
    return 0;
}

void CRecMidi::RecService(void* context)
{
    if (context)
        static_cast<CRecMidi*>(context)->service();
}

void CRecMidi::service()
{
    int taken = 0;
    tagAEXRECLIST entry{};
    while (sqx_PopupRecList(&entry) == 0) {
        ++taken;
        // The entry is recorded before its header goes back to the engine for reuse.
        m_rec.RecMessage(&entry);
        if (entry.header)
            sqx_RecycleHdrRecSysEx(entry.port, entry.header);
    }
    CMessage message;
    // One notice covers the whole round, however many entries were taken.
    if (taken > 0)
        message.SendCallBack(SongNotice::Recorded, kRecordingMode, sqx_GetRecTick());
    message.SendCallBack(SongNotice::Position, kRecordingMode, sqx_GetRecTick());
}

CRecMidi* GetRecMidi()
{
    static CRecMidi controller;
    return &controller;
}
