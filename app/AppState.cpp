/*
 * Clears and reports the dialogs slot here together with the state of the dialogs room below, and
 * starts the text registration; a slot that reset empties should also show up in leftovers.
 */
#include "app/AppState.h"

#include "app/AppStrings.h"
#include "app/ViewDialogs.h"
#include "dialogs/DialogsState.h"

namespace app_state {

void reset()
{
    AppServices::dialogs.reset();
    dialogs_state::reset();
}

std::vector<std::string> leftovers()
{
    std::vector<std::string> held;
    if (AppServices::dialogs.installed())
        held.emplace_back("AppServices::dialogs");
    for (std::string& below : dialogs_state::leftovers())
        held.push_back(std::move(below));
    return held;
}

void registerStrings()
{
    app_strings::registerAll();
}

} // namespace app_state
