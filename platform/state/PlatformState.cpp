/*
 * Resets settings held outside this class: most receive an empty or false value, while Zorod
 * restores its own starting values.
 */
#include "platform/state/PlatformState.h"

#include "platform/midiport/SynthMidiOut.h"
#include "platform/os/OsVersion.h"
#include "platform/speech/Zorod.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

#include <optional>

namespace platform {

void PlatformState::reset()
{
    StringTable::setLanguage(std::nullopt);
    Zorod::resetState();
    MsgBox::setBeforeShow({});
    reportWindows9xForTests(false);
    setSynthSoundFont({});
}

} // namespace platform
