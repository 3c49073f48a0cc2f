/*
 * Keeps the three dictionary failure messages in Japanese and English and answers one by id, after
 * handing the whole table to the platform's string table.
 */
#include "model/dictionary/DictionaryStrings.h"

#include "platform/ui/StringTable.h"

namespace dictionary_strings {
namespace {

constexpr platform::StringEntry kStrings[] = {
    {kCannotOpenExplanation, "辞書解説文ファイルが開けません。ファイル名：%1", "Cannot open explain file. Filename:%1"},
    {kCannotOpenDictionary, "辞書ファイルが開けません。　ファイル名：%1", "Cannot open dictionary file. Filename:%1"},
    {kVersionInvalid, "辞書のバージョンがモジュールと合っていません", "Dictionary version is invalid"},
};

} // namespace

std::string load(int id)
{
    // The static's initializer runs once, so the table is registered before the first lookup.
    static const bool registered = [] {
        platform::StringTable::registerStrings(kStrings);
        return true;
    }();
    (void)registered;
    return platform::StringTable::load(id);
}

} // namespace dictionary_strings
