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

// The device messages of the stand-in engine arrive here on the UI thread.
void ThruWndProc(const platform::Notice& notice)
{
    standIn().relayThru(notice.message, notice.wParam, notice.lParam, thruWindow.load());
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
