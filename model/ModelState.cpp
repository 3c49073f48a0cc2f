/*
 * Puts the model room's process-wide state back to its start and names what is still held. Both
 * functions deal with the model's own state first and then hand on to DwMMSState for the rooms
 * below.
 */
#include "model/ModelState.h"

#include "libs/dwmms/DwMMSState.h"
#include "model/ModelServices.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/files/Backup.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/CurrentScore.h"

void ModelState::reset()
{
    CurrentScore::reset();
    ModelServices::reset();
    SymbolDictionary::resetUnlessShipped();
    Backup::instance().reset();
    resetBPrinterState();
    DwMMSState::reset();
}

std::vector<std::string> ModelState::leftovers()
{
    std::vector<std::string> held;
    // A set score hides a set layout, so at most one of these two lines is reported.
    if (CurrentScore::score() != nullptr)
        held.emplace_back("a current score");
    else if (CurrentScore::layout() != nullptr)
        held.emplace_back("a current layout");
    for (const std::string& service : ModelServices::installed())
        held.push_back("the installed " + service);
    for (std::string& below : DwMMSState::leftovers())
        held.push_back(std::move(below));
    return held;
}
