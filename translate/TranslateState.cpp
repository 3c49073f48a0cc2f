/*
 * Chains the start-up, reset and leftover check of this room to those of the model below it, so
 * one call covers both.
 */
#include "translate/TranslateState.h"

#include "model/ModelState.h"
#include "model/ModelStrings.h"
#include "translate/TranslateServices.h"
#include "translate/engine/EngineTexts.h"
#include "translate/engine/TrPartTexts.h"
#include "translate/text/TextToBraille.h"
#include "translate/tree/TreeMessages.h"

void TranslateState::reset()
{
    // The services are emptied before the model's state is reset.
    TranslateServices::reset();
    ModelState::reset();
}

std::vector<std::string> TranslateState::leftovers()
{
    // This room's installed services come first in the list, then the model's names.
    std::vector<std::string> held = TranslateServices::installed();
    for (std::string& name : ModelState::leftovers())
        held.push_back(std::move(name));
    return held;
}

void registerTranslateStrings()
{
    registerModelStrings();
    engine_texts::registerStrings();
    tr_texts::registerStrings();
    registerTreeMessages();
    text_braille_texts::registerStrings();
}
