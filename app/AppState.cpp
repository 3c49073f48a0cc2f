#include "app/AppState.h"

#include "app/AppStrings.h"
#include "app/ViewDialogs.h"
#include "layout/LayoutState.h"

namespace app_state {

void reset()
{
    AppServices::dialogs.reset();
    layout_state::reset();
}

std::vector<std::string> leftovers()
{
    std::vector<std::string> held;
    if (AppServices::dialogs.installed())
        held.emplace_back("AppServices::dialogs");
    for (std::string& below : layout_state::leftovers())
        held.push_back(std::move(below));
    return held;
}

void registerStrings()
{
    app_strings::registerAll();
    layout_state::registerStrings();
}

} // namespace app_state
