#include "platform/state/PlatformState.h"

#include "platform/os/OsVersion.h"
#include "platform/speech/Zorod.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/StringTable.h"

#include <optional>

namespace platform {

void PlatformState::reset()
{
    StringTable::setLanguage(std::nullopt);
    Zorod::resetState();
    MsgBox::setBeforeShow({});
    reportWindows9xForTests(false);
}

} // namespace platform
