// The thunk library's exports: forwarders to the stand-in engine, and MIDI
// thru through a hidden window whose notices arrive on the UI thread.
#include "libs/zetseq/ZetSeqTh.h"

#include "libs/zetseq/ZetSeq32/Engine.h"

#include <atomic>

namespace {

struct StandIn {
    StandIn() { engine.setPostDeviceMessagesToWindow(true); }
    zetseq::Engine engine;
};

zetseq::Engine& standIn()
{
    static StandIn instance;
    return instance.engine;
}

std::atomic<platform::WindowHandle> hiddenWindow{0};
std::atomic<platform::WindowHandle> thruWindow{0};

void ThruWndProc(const platform::Notice& notice)
{
    const auto port = static_cast<std::uint16_t>(notice.wParam);
    switch (notice.message) {
    case MM_MIM_DATA:
        thk_ThruSendShort(port, static_cast<std::uint32_t>(notice.lParam));
        if (const platform::WindowHandle window = thruWindow.load())
            platform::postNotice(window, SQX_MSG_THRU_SHORT, notice.wParam, notice.lParam);
        break;
    case MM_MIM_LONGDATA: {
        auto* header = reinterpret_cast<MIDIHDR*>(notice.lParam);
        thk_ThruSendLong(port, header);
        if (const platform::WindowHandle window = thruWindow.load())
            platform::postNotice(window, SQX_MSG_THRU_LONG, notice.wParam, notice.lParam);
        // Nobody records it in thru-only operation: the input gets its buffer back.
        if (thk_GetRecMode() == RM_THRU)
            thk_RecycleHdrRecSysEx(port, header);
        break;
    }
    case MM_MOM_DONE:
        thk_ThruLongDone(port, reinterpret_cast<MIDIHDR*>(notice.lParam));
        break;
    default:
        break;
    }
}

} // namespace

extern "C" {

#define ZETSEQ_FORWARD(ret, name, params, args) \
    ret thk_##name params { return standIn().name args; }
#define ZETSEQ_OWN(ret, name, params, args)
ZETSEQ_ENTRIES_SPLIT(ZETSEQ_FORWARD, ZETSEQ_OWN)
#undef ZETSEQ_OWN
#undef ZETSEQ_FORWARD

int thk_StartThru()
{
    if (hiddenWindow.load() == 0) {
        const platform::WindowHandle window = platform::registerNoticeWindow(&ThruWndProc);
        hiddenWindow.store(window);
        thk_ReqWndCallback(window);
        standIn().setWindowThru(true);
    }
    thk_ReadyPlay();
    thk_ReadyRec();
    if (thk_GetRecMode() == RM_READY) {
        thk_TriggerRec();
        thk_SetRecMode(RM_THRU);
    }
    return 0;
}

int thk_StopThru()
{
    if (const platform::WindowHandle window = hiddenWindow.exchange(0); window != 0) {
        platform::cancelNoticeWindow(window);
        thk_ReqWndCallback(0);
        standIn().setWindowThru(false);
    }
    if (thk_GetRecMode() == RM_THRU) {
        thk_SetRecMode(RM_STOPPING);
        thk_StopRec();
        thk_CloseMidiIn();
    }
    if (thk_GetPlayMode() == PM_IDLE)
        thk_CloseMidiOut();
    return 0;
}

platform::WindowHandle thk_ReqThruCallback(platform::WindowHandle window)
{
    thruWindow.store(window);
    return window;
}

} // extern "C"
