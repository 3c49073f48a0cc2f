#include "libs/dwmms/CAeMain.h"

#include "libs/dwmms/CGlobal.h"
#include "libs/zetseq/ZetSeq32.h"

// Defined here, in this order, so that the pool object exists before the
// load-time object attaches to the block and outlives its detach.
CGlobal mms;
CAeMain mq;

namespace {

// The engine's devices and tempo are reset and a 1 ms timer period is chosen;
// no timer runs yet.
void initSequencer()
{
    sqx_InitAeStrm();
    sqx_InitTimer(1);
}

} // namespace

CAeMain::CAeMain()
{
    ProcessAttach();
}

CAeMain::~CAeMain()
{
    ProcessDetach();
}

void CAeMain::ProcessAttach()
{
    mms.GlobalInit();
    initSequencer();
}

void CAeMain::ProcessDetach()
{
    mms.GlobalExit();
}
