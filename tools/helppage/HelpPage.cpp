#include "HelpPage.h"

#include "dialogs/BrailleInputMethod.h"
#include "dialogs/KeyBindingRows.h"
#include "model/score/ConstantTables.h"

#include <string_view>

namespace {

std::string escaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// A key-list row is the action, tabs, then the key; a row without a tab
// keeps its key after the last run of two blanks.
std::pair<std::string_view, std::string_view> splitRow(std::string_view row)
{
    std::size_t cut = row.find('\t');
    std::size_t keyAt = cut == std::string_view::npos ? std::string_view::npos : row.find_first_not_of('\t', cut);
    if (cut == std::string_view::npos) {
        cut = row.rfind("  ");
        keyAt = cut == std::string_view::npos ? std::string_view::npos : row.find_first_not_of(' ', cut);
    }
    if (cut == std::string_view::npos || keyAt == std::string_view::npos)
        return {row, {}};
    return {row.substr(0, cut), row.substr(keyAt)};
}

struct Language {
    bool japanese;
    std::string_view id;
    std::string_view heading;
    std::string_view sixKeys;
    std::string_view sixKeysNote;
    std::string_view method;
    std::string_view dots;
    std::string_view action;
    std::string_view key;
};

constexpr Language kLanguages[] = {
    {true, "ja", "ドットウェンのキー", "6点入力のキー",
     "点字の1の点から6の点までを、6つのキーで同時に押して入力します。Shift+A で入力方法を切り替えます。",
     "入力方法", "1の点から6の点のキー", "機能", "キー"},
    {false, "en", "Dotwen keys", "The six keys",
     "Press the six keys of dots 1 to 6 together to type one braille cell. Shift+A changes the input method.",
     "Input method", "Keys of dots 1 to 6", "Action", "Key"},
};

void addSixKeys(std::string& page, const Language& language)
{
    page += "<h2>" + escaped(language.sixKeys) + "</h2>\n<p>" + escaped(language.sixKeysNote) + "</p>\n";
    page += "<table>\n<tr><th>" + escaped(language.method) + "</th><th>" + escaped(language.dots) + "</th></tr>\n";
    for (int position = 0; position < kBrailleInputMethodCount; ++position) {
        const int code = brailleInputMethodAt(position);
        const std::string_view keys = brailleInputMethodKeys(code);
        if (keys.empty())
            continue;
        const TextPair& name = kBrailleInputMethodNames[static_cast<std::size_t>(position)];
        std::string spaced;
        for (char key : keys)
            spaced += std::string(spaced.empty() ? "" : " ") + key;
        page += "<tr><td>" + escaped(language.japanese ? name.ja : name.en) + "</td><td>" + spaced + "</td></tr>\n";
    }
    page += "</table>\n";
}

void addKeyList(std::string& page, const Language& language)
{
    for (const KeyBindingTopic& topic : kKeyBindingTopics) {
        page += "<h2>" + escaped(language.japanese ? topic.japaneseLabel : topic.englishLabel) + "</h2>\n";
        page += "<table>\n<tr><th>" + escaped(language.action) + "</th><th>" + escaped(language.key) + "</th></tr>\n";
        for (std::string_view row : language.japanese ? topic.japaneseRows : topic.englishRows) {
            const auto [action, key] = splitRow(row);
            page += "<tr><td>" + escaped(action) + "</td><td>" + escaped(key) + "</td></tr>\n";
        }
        page += "</table>\n";
    }
}

} // namespace

std::string helpPageHtml()
{
    std::string page = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Dotwen</title>\n</head>\n<body>\n";
    for (const Language& language : kLanguages) {
        page += "<section lang=\"" + std::string(language.id) + "\" id=\"" + std::string(language.id) + "\">\n";
        page += "<h1>" + escaped(language.heading) + "</h1>\n";
        addSixKeys(page, language);
        addKeyList(page, language);
        page += "</section>\n";
    }
    page += "</body>\n</html>\n";
    return page;
}
