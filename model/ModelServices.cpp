#include "model/ModelServices.h"

std::vector<std::string> ModelServices::installed()
{
    std::vector<std::string> names;
    if (layout.installed())
        names.emplace_back("layout services");
    if (editScore.installed())
        names.emplace_back("edit-score services");
    if (views.installed())
        names.emplace_back("view services");
    if (currentSong.installed())
        names.emplace_back("current song");
    return names;
}

void ModelServices::reset()
{
    layout.reset();
    editScore.reset();
    views.reset();
    currentSong.reset();
}
