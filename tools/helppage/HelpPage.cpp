/*
 * Builds one HTML page, with a Japanese and an English section, as a string. Each section is made
 * in a fixed order: navigation links, the six-key table, the key lists, the index, then the search
 * box. The key lists give every row an id and collect it in a vector from which the index is made,
 * so they must come before it. A script at the end of the page searches those same rows in the
 * browser.
 */
#include "HelpPage.h"

#include "dialogs/tables/BrailleInputMethod.h"
#include "dialogs/tables/HelpAnchors.h"
#include "dialogs/tables/KeyBindingRows.h"
#include "model/score/ConstantTables.h"
#include "text/XmlEscape.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

namespace {

std::string escaped(std::string_view text)
{
    return xml_text::escaped(text, xml_text::EscapeFor::Text);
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
    std::string_view index;
    std::string_view search;
    std::string_view searchLabel;
    std::string_view otherLanguage;
};

constexpr Language kLanguages[] = {
    {true, "ja", "ドットウェンのキー", "6点入力のキー",
     "点字の1の点から6の点までを、6つのキーで同時に押して入力します。Shift+A で入力方法を切り替えます。",
     "入力方法", "1の点から6の点のキー", "機能", "キー", "索引", "検索", "探す言葉またはキー", "English"},
    {false, "en", "Dotwen keys", "The six keys",
     "Press the six keys of dots 1 to 6 together to type one braille cell. Shift+A changes the input method.",
     "Input method", "Keys of dots 1 to 6", "Action", "Key", "Index", "Search", "Words or keys to find",
     "日本語"},
};

// The English rows that the key list of the score window does not give: the
// help page names every key of the Japanese list in English too. By list and
// key.
struct HelpRow {
    int listId;
    std::string_view key;
    std::string_view action;
};

// A key here is compared as it stands with the result of `commonKeyName`, so it must be spelled
// exactly as that function returns it.
constexpr HelpRow kEnglishRowsOfTheHelpPage[] = {
    {1074, "X", "Read the line and cell of the current cursor"},
    {1074, "Ctrl+W", "Read the user's name of the line of the current cursor"},
    {1074, "F3", "stop playing"},
    {1074, "Ctrl+I", "sound settings of each part"},
    {1074, "Shift+I", "simple sound settings of each part"},
    {1074, "F9", "speech on/off"},
    {1096, "Home", "go to the start of the line"},
    {1096, "End", "go to the end of the line"},
    {1096, "Ctrl+Home", "go to the start of the first line"},
    {1096, "Ctrl+End", "go to the end of the last line"},
    {1096, "Shift+↑", "go to the same cell of the line above in the same part"},
    {1096, "Shift+↓", "go to the same cell of the line below in the same part"},
    {1096, "Shift+Home", "select to the start of the line"},
    {1096, "Shift+End", "select to the end of the line"},
    {1096, "Shift+Ctrl+↑", "jump to prior part same measure's bar line"},
    {1096, "Shift+Ctrl+↓", "jump to next part same measure's bar line"},
    {1096, "Shift+Ctrl+→", "jump to the next bar line"},
    {1096, "Shift+Ctrl+←", "jump to the prior bar line"},
    {1096, "Shift+Ctrl+Home", "select to the start of the line"},
    {1096, "Shift+Ctrl+End", "select to the end of the line"},
};

// The rows of a list in a language, in the order of the Japanese list, which
// names every key: the Japanese rows as the list gives them; in English, for
// each, the English row of the list with that key (of the same topic first),
// else the help page's own.
std::vector<KeyBindingRow> rowsOf(const KeyBindingTopic& topic, bool japanese)
{
    std::vector<KeyBindingRow> rows;
    for (std::string_view row : topic.japaneseRows) {
        const KeyBindingRow japaneseRow = splitKeyBindingRow(row);
        if (japanese) {
            rows.push_back(japaneseRow);
            continue;
        }
        // Keys from both languages go through `commonKeyName` before they are compared, so both
        // sides are in the same form.
        const std::string key = commonKeyName(japaneseRow.key);
        std::optional<KeyBindingRow> english;
        // Once `english` is set, later matches are passed over, so the order of the searches below
        // is the order of preference: this topic, the other topics, then the page's own rows.
        auto findIn = [&](const KeyBindingTopic& list) {
            for (std::string_view candidate : list.englishRows)
                if (const KeyBindingRow split = splitKeyBindingRow(candidate); !english && commonKeyName(split.key) == key)
                    english = split;
        };
        findIn(topic);
        for (const KeyBindingTopic& other : kKeyBindingTopics)
            findIn(other);
        // Matched by list as well as key, so the "Home" given for list 1096 does not serve another
        // list.
        for (const HelpRow& own : kEnglishRowsOfTheHelpPage)
            if (!english && own.listId == topic.listId && own.key == key)
                english = KeyBindingRow{own.action, own.key};
        // A key with no English row keeps its Japanese one. Both languages thus get one row for
        // each Japanese row, in the same order, and ja-key-5 and en-key-5 name the same key.
        rows.push_back(english ? *english : japaneseRow);
    }
    return rows;
}

// Prefixed with the language id, as in en-key-3, so that rows and search fields of the two
// sections do not share an id.
std::string anchor(const Language& language, std::string_view name)
{
    return std::string(language.id) + "-" + std::string(name);
}

void addNavigation(std::string& page, const Language& language, const Language& other)
{
    page += "<nav><a href=\"#" + helpAnchor(language.japanese, HelpPlace::Index) + "\">" + escaped(language.index)
          + "</a> | <a href=\"#" + helpAnchor(language.japanese, HelpPlace::Search) + "\">" + escaped(language.search)
          + "</a> | <a href=\"#" + helpAnchor(other.japanese, HelpPlace::Contents) + "\" lang=\"" + std::string(other.id)
          + "\">" + escaped(language.otherLanguage) + "</a></nav>\n";
}

void addSixKeys(std::string& page, const Language& language)
{
    page += "<h2>" + escaped(language.sixKeys) + "</h2>\n<p>" + escaped(language.sixKeysNote) + "</p>\n";
    page += "<table>\n<tr><th>" + escaped(language.method) + "</th><th>" + escaped(language.dots) + "</th></tr>\n";
    for (int position = 0; position < kBrailleInputMethodCount; ++position) {
        // The loop runs over positions: the keys are looked up by the code at that position, the
        // name by the position itself.
        const int code = brailleInputMethodAt(position);
        const std::string_view keys = brailleInputMethodKeys(code);
        if (keys.empty())
            continue;
        const TextPair& name = kBrailleInputMethodNames[static_cast<std::size_t>(position)];
        // Keys "abc" come out as "a b c"; the split is by byte, so each key must be a single-byte
        // character.
        std::string spaced;
        for (char key : keys)
            spaced += std::string(spaced.empty() ? "" : " ") + key;
        page += "<tr><td>" + escaped(language.japanese ? name.ja : name.en) + "</td><td>" + spaced + "</td></tr>\n";
    }
    page += "</table>\n";
}

struct IndexEntry {
    std::string action;
    std::string key;
    std::string row;
};

void addKeyLists(std::string& page, const Language& language, std::vector<IndexEntry>& index)
{
    for (const KeyBindingTopic& topic : kKeyBindingTopics) {
        page += "<h2>" + escaped(language.japanese ? topic.japaneseLabel : topic.englishLabel) + "</h2>\n";
        page += "<table>\n<tr><th>" + escaped(language.action) + "</th><th>" + escaped(language.key) + "</th></tr>\n";
        for (const KeyBindingRow& row : rowsOf(topic, language.japanese)) {
            // The number is taken before the row is added to `index` and runs on across topics:
            // after a first topic of 3 rows the next begins at key-4.
            const std::string id = anchor(language, "key-" + std::to_string(index.size() + 1));
            // The search script looks only at rows with an id, which keeps the heading rows and
            // the six-key table out of its results.
            page += "<tr id=\"" + id + "\"><td>" + escaped(row.action) + "</td><td>" + escaped(row.key) + "</td></tr>\n";
            index.push_back({std::string(row.action), std::string(row.key), id});
        }
        page += "</table>\n";
    }
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    // The unsigned parameter keeps the bytes of Japanese text from reaching std::tolower as
    // negative values, for which it is undefined.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

void addIndex(std::string& page, const Language& language, std::vector<IndexEntry> index)
{
    // Actions equal but for case stay in the order of the key lists. Japanese ones are ordered by
    // their UTF-8 bytes, not by reading.
    std::stable_sort(index.begin(), index.end(),
        [](const IndexEntry& a, const IndexEntry& b) { return lowered(a.action) < lowered(b.action); });
    page += "<section id=\"" + helpAnchor(language.japanese, HelpPlace::Index) + "\">\n<h2>" + escaped(language.index) + "</h2>\n<ul>\n";
    for (const IndexEntry& entry : index)
        page += "<li><a href=\"#" + entry.row + "\">" + escaped(entry.action) + "</a> " + escaped(entry.key) + "</li>\n";
    page += "</ul>\n</section>\n";
}

void addSearch(std::string& page, const Language& language)
{
    // The script reaches the result list by adding -search-found to `data-language`, so the ids
    // made here and those in the script must change together.
    const std::string box = anchor(language, "search-text");
    page += "<section id=\"" + helpAnchor(language.japanese, HelpPlace::Search) + "\">\n<h2>" + escaped(language.search) + "</h2>\n";
    page += "<label for=\"" + box + "\">" + escaped(language.searchLabel) + "</label>\n";
    page += "<input type=\"search\" id=\"" + box + "\" data-language=\"" + std::string(language.id) + "\">\n";
    page += "<ul id=\"" + anchor(language, "search-found") + "\" aria-live=\"polite\"></ul>\n</section>\n";
}

// Lists the rows of the language's key lists that hold the typed words.
constexpr std::string_view kSearchScript = R"(<script>
document.querySelectorAll('input[type=search]').forEach(function (box) {
  box.addEventListener('input', function () {
    var language = box.dataset.language;
    var found = document.getElementById(language + '-search-found');
    var words = box.value.trim().toLowerCase();
    found.innerHTML = '';
    if (!words) return;
    document.querySelectorAll('#' + language + ' tr[id]').forEach(function (row) {
      if (row.textContent.toLowerCase().indexOf(words) < 0) return;
      var item = document.createElement('li');
      var link = document.createElement('a');
      link.href = '#' + row.id;
      link.textContent = row.cells[0].textContent + ' ' + row.cells[1].textContent;
      item.appendChild(link);
      found.appendChild(item);
    });
  });
});
</script>
)";

} // namespace

std::string helpPageHtml()
{
    std::string page = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Dotwen</title>\n</head>\n<body>\n";
    for (const Language& language : kLanguages) {
        // Told apart by address, which works because the loop variable is a reference into the
        // array, and only for two languages.
        const Language& other = &language == &kLanguages[0] ? kLanguages[1] : kLanguages[0];
        // The script looks for rows under the element whose id is the bare language id, so this
        // anchor has to equal `language.id` for the search to find them.
        page += "<section lang=\"" + std::string(language.id) + "\" id=\""
              + helpAnchor(language.japanese, HelpPlace::Contents) + "\">\n";
        page += "<h1>" + escaped(language.heading) + "</h1>\n";
        addNavigation(page, language, other);
        addSixKeys(page, language);
        // A new vector for each language, so the row numbers start again at 1.
        std::vector<IndexEntry> index;
        addKeyLists(page, language, index);
        addIndex(page, language, std::move(index));
        addSearch(page, language);
        page += "</section>\n";
    }
    // Placed after both sections because the script attaches to the search boxes as it runs, and
    // they must exist by then.
    page += kSearchScript;
    page += "</body>\n</html>\n";
    return page;
}
