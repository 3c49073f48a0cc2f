/*
 * Resets, inspects and fills the process-wide state of the dialogs. reset and leftovers go through
 * the same three slots, so a slot added to one belongs in the other.
 */
#include "dialogs/DialogsState.h"

#include "dialogs/tables/DialogTexts.h"
#include "dialogs/tables/SettingsTexts.h"
#include "dialogs/newscore/NewScoreDialogs.h"
#include "dialogs/kit/CommandDialogs.h"
#include "dialogs/DialogServices.h"
#include "musicxml/MusicXmlState.h"

namespace dialogs_state {

void reset()
{
    NewScoreDialogs::slot.reset();
    CommandDialogs::slot.reset();
    DialogHost::slot.reset();
    musicxml_state::reset();
}

// Only looks and changes nothing. Names from musicxml_state come first, and an empty list means
// that nothing is still installed.
std::vector<std::string> leftovers()
{
    std::vector<std::string> names = musicxml_state::leftovers();
    if (NewScoreDialogs::slot.installed())
        names.emplace_back("new-score dialogs");
    if (CommandDialogs::slot.installed())
        names.emplace_back("view dialogs");
    if (DialogHost::slot.installed())
        names.emplace_back("dialog host");
    return names;
}

void registerStrings()
{
    musicxml_state::registerStrings();
    dialog_texts::registerAll();
    settings_texts::registerAll();
}

} // namespace dialogs_state
