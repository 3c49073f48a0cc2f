/*
 * Keeps one process-wide map from number to text pair behind a mutex and resolves each lookup to
 * one language. load(id) first asks language(), which takes the lock for the override and releases
 * it before load(id, language) takes it again; the mutex is not recursive, so the two must not
 * nest. Texts are held as views and copied into a std::string when loaded. localeText uses neither
 * the table nor the override: it follows the locale alone, even after setLanguage().
 */
#include "platform/strings/StringTable.h"

#include "platform/locale/Locale.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <unordered_map>

namespace platform {

namespace {

struct Texts {
    std::string_view japanese;
    std::string_view english;
};

struct TableState {
    std::mutex mutex;
    std::unordered_map<int, Texts> texts;
    std::optional<UiLanguage> language;
    StringTable::UnknownIdHandler unknownId;
};

TableState& state()
{
    // Built on first use, so a table registered from another file's static initialiser already
    // finds a map to go into.
    static TableState instance;
    return instance;
}

} // namespace

void StringTable::registerStrings(std::span<const StringEntry> entries)
{
    TableState& s = state();
    std::scoped_lock lock(s.mutex);
    for (const StringEntry& entry : entries)
        s.texts.insert_or_assign(entry.id, Texts { entry.japanese, entry.english });
}

std::string StringTable::load(int id)
{
    return load(id, language());
}

std::string StringTable::load(int id, UiLanguage language)
{
    TableState& s = state();
    StringTable::UnknownIdHandler report;
    {
        std::scoped_lock lock(s.mutex);
        auto found = s.texts.find(id);
        if (found != s.texts.end())
            return std::string(language == UiLanguage::Japanese ? found->second.japanese : found->second.english);
        // Copied under the lock, so the call below stays valid even if another thread replaces the
        // handler meanwhile.
        report = s.unknownId;
    }
    // Outside the lock: the handler may load texts itself.
    if (report)
        report(id);
    return {};
}

bool StringTable::contains(int id)
{
    TableState& s = state();
    std::scoped_lock lock(s.mutex);
    return s.texts.contains(id);
}

std::vector<int> StringTable::ids()
{
    TableState& s = state();
    std::vector<int> numbers;
    {
        std::scoped_lock lock(s.mutex);
        numbers.reserve(s.texts.size());
        for (const auto& [id, texts] : s.texts)
            numbers.push_back(id);
    }
    // The hash map yields its keys in no particular order.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

StringTable::UnknownIdHandler StringTable::setUnknownIdHandler(UnknownIdHandler handler)
{
    TableState& s = state();
    std::scoped_lock lock(s.mutex);
    return std::exchange(s.unknownId, std::move(handler));
}

UiLanguage StringTable::language()
{
    {
        TableState& s = state();
        std::scoped_lock lock(s.mutex);
        if (s.language)
            return *s.language;
    }
    return isJapaneseLocale() ? UiLanguage::Japanese : UiLanguage::English;
}

void StringTable::setLanguage(std::optional<UiLanguage> language)
{
    TableState& s = state();
    std::scoped_lock lock(s.mutex);
    s.language = language;
}

std::string_view localeText(std::string_view japanese, std::string_view english)
{
    return isJapaneseLocale() ? japanese : english;
}

} // namespace platform
