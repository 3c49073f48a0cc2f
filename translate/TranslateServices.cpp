#include "translate/TranslateServices.h"

void TranslateServices::reset()
{
    layout.reset();
    view.reset();
    dialogs.reset();
    talker.reset();
    settings.reset();
    songConverter.reset();
    musicXml.reset();
    textTab.reset();
    translationInfo.reset();
}
