#include "libs/zetseq/ZetSeqState.h"

#include "platform/state/PlatformState.h"

namespace zetseq {

void ZetSeqState::reset()
{
    // The services first, so that no service thread calls into a song store
    // that is going away; then the threads themselves.
    sqx_StopPlayIntvSrvc();
    sqx_StopRecIntvSrvc();
    sqx_TermPlayThread();
    sqx_TermRecThread();
    sqx_ReqThruCallback(0);
    sqx_StopThru();
    sqx_StopPlay();
    sqx_StopRec();
    sqx_InitAeStrm();
    CRequestMsg().InitMessage();
    platform::PlatformState::reset();
}

} // namespace zetseq
