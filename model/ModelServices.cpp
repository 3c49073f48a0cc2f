/*
 * Names the slots that hold a service, in the fixed order layout, views, current song, and empties
 * all three together.
 */
#include "model/ModelServices.h"

std::vector<std::string> ModelServices::installed()
{
    std::vector<std::string> names;
    if (layout.installed())
        names.emplace_back("layout services");
    if (views.installed())
        names.emplace_back("view services");
    if (currentSong.installed())
        names.emplace_back("current song");
    return names;
}

void ModelServices::reset()
{
    layout.reset();
    views.reset();
    currentSong.reset();
}
