/*
 * Puts the shared settings and scale state back to their starting values by calling each owner in
 * turn, and passes on the song store's report of leftovers.
 */
#include "midiedit/core/MidiCoreState.h"

#include "libs/dwmms/DwMMSState.h"
#include "midiedit/core/CHorzScale.h"
#include "midiedit/core/CUsrColor.h"
#include "midiedit/core/CUsrFont.h"
#include "midiedit/core/CUsrProfile.h"
#include "midiedit/core/MidiPortTable.h"
#include "midiedit/core/MidiViewCore.h"

namespace midicore_state {

void reset()
{
    CUsrColor::reset();
    CUsrFont::reset();
    CUsrProfile::instance() = CUsrProfile{};
    // Resets the table and the device lister only; no device is switched here.
    resetMidiPorts();
    CVertScale::resetValueKinds();
    CHorzScale::resetClassState();
    MidiViewCore::resetKeyState();
    DwMMSState::reset();
}

std::vector<std::string> leftovers()
{
    return DwMMSState::leftovers();
}

} // namespace midicore_state
