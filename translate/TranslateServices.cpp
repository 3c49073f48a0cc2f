#include "translate/TranslateServices.h"

std::vector<std::string> TranslateServices::installed()
{
    std::vector<std::string> names;
    const auto note = [&names](bool installed, const char* name) {
        if (installed)
            names.emplace_back(name);
    };
    note(layout.installed(), "editor layout");
    note(view.installed(), "editor view");
    note(dialogs.installed(), "editor dialogs");
    note(talker.installed(), "talker");
    note(settings.installed(), "editor settings");
    note(songConverter.installed(), "song converter");
    note(musicXml.installed(), "MusicXML services");
    note(textTab.installed(), "text tablature services");
    note(translationInfo.installed(), "translation information window");
    return names;
}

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
