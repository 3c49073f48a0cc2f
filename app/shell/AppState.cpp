/*
 * Gathers the process-wide housekeeping of the application and the rooms below it, so that a
 * caller needs one call for each task. reset empties what leftovers looks for, so calling
 * leftovers before a reset shows what was still installed.
 */
#include "app/shell/AppState.h"

#include "app/common/AppStrings.h"
#include "app/common/ApplicationShell.h"
#include "app/documents/ScoreFiles.h"
#include "app/output/Embossing.h"
#include "app/output/InkPrinters.h"
#include "app/common/ViewDialogs.h"
#include "app/voice/CDwTalker.h"
#include "app/voice/DeviceNotices.h"
#include "dialogs/DialogsState.h"
#include "midiedit/MidiEditState.h"

namespace app_state {

void reset()
{
    // The application's own slots are emptied before the rooms below are reset.
    AppServices::dialogs.reset();
    AppServices::shell.reset();
    midiedit_state::reset();
    dialogs_state::reset();
    // Clears the record of device notices already told.
    device_notices::forgetTold();
}

std::vector<std::string> leftovers()
{
    std::vector<std::string> held;
    if (AppServices::dialogs.installed())
        held.emplace_back("AppServices::dialogs");
    if (AppServices::shell.installed())
        held.emplace_back("AppServices::shell");
    // Names from the rooms below are appended after this room's own; an empty result means that
    // nothing is held.
    for (std::string& below : midiedit_state::leftovers())
        held.push_back(std::move(below));
    for (std::string& below : dialogs_state::leftovers())
        held.push_back(std::move(below));
    return held;
}

void registerStrings()
{
    dialogs_state::registerStrings();
    midiedit_state::registerStrings();
    app_strings::registerStrings();
    embossing_strings::registerStrings();
    print_strings::registerStrings();
    talker_strings::registerStrings();
    score_files::registerStrings();
}

} // namespace app_state
