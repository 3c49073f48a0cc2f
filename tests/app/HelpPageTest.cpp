// The help page shipped beside the program, as the help commands open it: at
// the section of the interface's language, its index or its search, and with
// every key of the score window's key list once in each language.

#include "AppFixture.h"

#include "app/shell/CMainFrame.h"
#include "dialogs/tables/HelpAnchors.h"
#include "dialogs/tables/KeyBindingRows.h"
#include "platform/paths/Paths.h"
#include "platform/strings/StringTable.h"

#include <QDesktopServices>
#include <QTextBrowser>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr int kHelpContents = 57666;
constexpr int kHelpSearch = 57668;
constexpr int kHelpIndex = 57671;

std::string shippedPage()
{
    std::ifstream in(platform::programFolder() / "help" / "index.html", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string unescaped(std::string text)
{
    for (const auto& [entity, character] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string_view(entity).size(), character);
    return text;
}

// The key rows of a language's section: action and key, in order.
std::vector<std::pair<std::string, std::string>> keyRowsOf(const std::string& page, const std::string& language)
{
    const std::regex row("<tr id=\"" + language + "-key-[0-9]+\"><td>([^<]*)</td><td>([^<]*)</td></tr>");
    std::vector<std::pair<std::string, std::string>> rows;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), row); it != std::sregex_iterator(); ++it)
        rows.emplace_back(unescaped((*it)[1]), unescaped((*it)[2]));
    return rows;
}

std::vector<std::string> sortedKeys(const std::vector<std::string>& keys)
{
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Each language's section names every key of the (complete) Japanese key
// list once, as often as the list does; the rows the key list gives keep
// their texts, typos and all.
TEST(HelpPage, EveryKeyOfTheKeyListIsNamedOnceInEachLanguage)
{
    const std::string page = shippedPage();
    ASSERT_FALSE(page.empty());
    std::vector<std::string> listKeys;
    for (const KeyBindingTopic& topic : kKeyBindingTopics)
        for (std::string_view row : topic.japaneseRows)
            listKeys.push_back(commonKeyName(splitKeyBindingRow(row).key));
    ASSERT_EQ(listKeys.size(), 79u);

    for (const bool japanese : {true, false}) {
        const std::string language = helpAnchor(japanese, HelpPlace::Contents);
        SCOPED_TRACE(language);
        const auto rows = keyRowsOf(page, language);
        std::vector<std::string> keys;
        for (const auto& row : rows) {
            EXPECT_FALSE(row.first.empty()) << row.second;
            keys.push_back(commonKeyName(row.second));
        }
        EXPECT_EQ(sortedKeys(keys), sortedKeys(listKeys));
        for (const KeyBindingTopic& topic : kKeyBindingTopics)
            for (std::string_view text : japanese ? topic.japaneseRows : topic.englishRows) {
                const KeyBindingRow row = splitKeyBindingRow(text);
                EXPECT_NE(std::find(rows.begin(), rows.end(), std::pair{std::string(row.action), std::string(row.key)}),
                    rows.end())
                    << text;
            }
    }
    // Rows the English key list lacks, among them stopping the play.
    const auto english = keyRowsOf(page, "en");
    EXPECT_NE(std::find(english.begin(), english.end(), std::pair<std::string, std::string>{"stop playing", "F3"}),
        english.end());
    EXPECT_NE(std::find(english.begin(), english.end(),
                  std::pair<std::string, std::string>{"Query the function assaigned to the key", "Q"}),
        english.end());
}

// Contents, Index and Search open the page at the place of the interface's
// language, which the page has.
TEST_F(AppFixture, TheHelpCommandsOpenThePlaceOfTheInterfacesLanguage)
{
    ASSERT_TRUE(start());
    const std::string page = shippedPage();
    // Opening the page shows it here instead of in the system's browser.
    QTextBrowser opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "setSource");
    struct Case {
        platform::UiLanguage language;
        int command;
        std::string anchor;
    };
    const Case cases[] = {
        {platform::UiLanguage::English, kHelpContents, "en"},
        {platform::UiLanguage::English, kHelpIndex, "en-index"},
        {platform::UiLanguage::English, kHelpSearch, "en-search"},
        {platform::UiLanguage::Japanese, kHelpContents, "ja"},
        {platform::UiLanguage::Japanese, kHelpIndex, "ja-index"},
        {platform::UiLanguage::Japanese, kHelpSearch, "ja-search"},
    };
    const platform::UiLanguage before = platform::StringTable::language();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        platform::StringTable::setLanguage(c.language);
        opened.setSource(QUrl());
        app->mainFrame()->runCommand(c.command);
        EXPECT_EQ(opened.source().fragment().toStdString(), c.anchor);
        EXPECT_EQ(opened.source().toLocalFile().toStdString(), (platform::programFolder() / "help" / "index.html").string());
        EXPECT_NE(page.find("id=\"" + c.anchor + "\""), std::string::npos);
    }
    platform::StringTable::setLanguage(before);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
}

} // namespace
