#pragma once

// The bilingual string table: texts known by number, each in Japanese and in
// English, shown in the user-interface language. The texts are data: each
// family of messages is a constexpr array of StringEntry registered once at
// start (see registerStrings). A number without a text gives "" and is
// reported (setUnknownIdHandler).

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct StringEntry {
    int id;
    std::string_view japanese;
    std::string_view english;
};

enum class UiLanguage { Japanese, English };

class StringTable {
public:
    StringTable() = delete;

    // Adds a table of texts. The entries must outlive the program (a static
    // array); a number registered again takes the later texts.
    static void registerStrings(std::span<const StringEntry> entries);

    // The text in the user-interface language, or "" when the number has none.
    static std::string load(int id);
    static std::string load(int id, UiLanguage language);
    static bool contains(int id);
    // Every number that has a text, in increasing order.
    static std::vector<int> ids();

    // Called with every number load() finds no text for, before it answers "".
    // Every table is registered when the program starts, so an unknown number
    // is a fault; test programs make it a test failure. Answers the handler
    // it replaces.
    using UnknownIdHandler = std::function<void(int id)>;
    static UnknownIdHandler setUnknownIdHandler(UnknownIdHandler handler);

    // Japanese when the locale is Japanese, unless overridden.
    static UiLanguage language();
    // Fixes the language; nullopt follows the locale again.
    static void setLanguage(std::optional<UiLanguage> language);
};

// A text written in the code as a Japanese and English pair, chosen by the
// locale test.
std::string_view localeText(std::string_view japanese, std::string_view english);

} // namespace platform
