/*
 * Keeps the helpers through which the translation reports its messages, and the upkeep of the
 * service slots. A message goes first to its tree object and then to the information window, if
 * one is installed. An empty slot is no error: reporting and the level query simply fall back.
 */
#include "translate/TranslateServices.h"

#include "translate/tree/Leaf.h"

#include <cstdint>

std::string TransInfoSink::itemLabel(const std::string& text, int level, bool hasParent, bool levelSuffix)
{
    // The cast wraps levels outside -128 to 127: 200 is labelled "(L-56)".
    if (!levelSuffix || !hasParent)
        return text;
    return text + "(L" + std::to_string(static_cast<std::int8_t>(level)) + ")";
}

void addTranslationInfoItem(Leaf* parent, Leaf* object, const std::string& text, int level)
{
    // The text is stored before the window is looked up, so the object keeps it when no window is
    // installed; a null object still gets its message shown.
    if (object)
        object->setText(text);
    if (TransInfoSink* window = TranslateServices::translationInfo.get())
        window->addItem(parent, object, text, level);
}

int translationMessageLevel()
{
    const EditorSettings* settings = TranslateServices::settings.get();
    return settings ? settings->translationMessageLevel() : 0;
}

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
