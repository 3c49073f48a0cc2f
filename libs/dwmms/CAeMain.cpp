#include "libs/dwmms/CAeMain.h"

#include "libs/dwmms/CGlobal.h"
#include "libs/zetseq/ZetSeq32.h"
#include "platform/shm/SharedMemory.h"

// Defined here, in this order, so that the pool's state and object exist
// before the load-time object attaches to the block and outlive its detach:
// objects of one file are destroyed in the reverse order of their definition.
std::atomic<int> CGlobal::m_fAvail{0};
std::unique_ptr<platform::SharedMemory> CGlobal::m_hFileMap;
std::uint8_t* CGlobal::m_pFileMap = nullptr;
tagAEROOT* CGlobal::m_pRoot = nullptr;
tagAEPAGE* CGlobal::m_pPage = nullptr;
CGlobal mms;
CAeMain mq;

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

void CAeMain::initSequencer()
{
    sqx_InitAeStrm();
    sqx_InitTimer(1);
}

void CAeMain::ProcessDetach()
{
    mms.GlobalExit();
}
