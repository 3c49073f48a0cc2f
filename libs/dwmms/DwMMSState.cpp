#include "libs/dwmms/DwMMSState.h"

#include "libs/dwmms/CAeMain.h"
#include "libs/dwmms/CMessage.h"
#include "libs/dwmms/CPlayMidi.h"
#include "libs/dwmms/CRecMidi.h"
#include "libs/zetseq/ZetSeqState.h"

void DwMMSState::reset()
{
    // The sequencer first: its service threads call into the controllers.
    zetseq::ZetSeqState::reset();
    // As the library's load left it: a timer period chosen, so that play can start.
    CAeMain::initSequencer();
    GetPlayMidi()->AttachStream(nullptr);
    GetRecMidi()->AttachStream(nullptr);
    CMessage().InitMessage();
}

std::vector<std::string> DwMMSState::leftovers()
{
    std::vector<std::string> held;
    if (GetPlayMidi()->GetStream() != nullptr)
        held.emplace_back("a stream attached to the play controller");
    if (GetRecMidi()->GetStream() != nullptr)
        held.emplace_back("a stream attached to the record controller");
    return held;
}
