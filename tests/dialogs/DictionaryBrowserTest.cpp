// The dictionary browser: its tree holds every kind it offers with every real
// entry, the first-cell search finds what the dictionary finds for the dots,
// and braille, abbreviations and explanations are shown as text, with "\",
// "{" and "}" as themselves.
#include "dialogs/palettes/DgDictionary.h"
#include "dialogs/palettes/DgEditFind.h"
#include "dialogs/palettes/RtfText.h"
#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/DiKind.h"
#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "support/FixtureDictionary.h"

#include "DialogTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>

#include <algorithm>
#include <set>

namespace {

class DictionaryBrowser : public DialogTest {
protected:
    UiLanguage language{platform::UiLanguage::English};
    // No test names this member. It has to exist because the browser and the tests read the
    // entries through SymbolDictionary::instance(), and pointers to those entries are held and
    // compared throughout a test.
    ShippedDictionary dictionary;
};

std::set<int> kindsShown()
{
    // Starts from every kind number, 0 to 69, and takes out the six that the tree leaves out. The
    // first-cell search is not limited in this way and can still return entries of such a kind.
    std::set<int> kinds;
    for (int kind = 0; kind <= 69; ++kind)
        kinds.insert(kind);
    for (int left : {eDPrevSlur, eDOpenString, eDChangeLine, eDChangeBlock, eDBeatGroup, eDChordDirection})
        kinds.erase(left);
    return kinds;
}

// What the tree shows of a kind or an entry: the English name in the
// English interface where the Japanese one holds Japanese characters.
std::string shownName(const std::string& japaneseName, const std::string& englishName, bool japanese)
{
    // A byte with the high bit set marks a name as more than ASCII. The cast is needed because
    // char may be signed.
    const bool plain = std::all_of(japaneseName.begin(), japaneseName.end(),
        [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
    // The condition covers all three tests before the question mark. In English, "音符" with "Note"
    // gives "Note", "C1" stays "C1" because it is plain, and a name without an English form stays
    // Japanese rather than becoming empty.
    return japanese || plain || englishName.empty() ? japaneseName : englishName;
}

TEST_F(DictionaryBrowser, TreeHoldsEveryKindAndRealEntryInTheInterfacesLanguage)
{
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        // The language is set before the browser is built, and each round builds a new one, so the
        // names are looked up afresh. The fixture's language object clears the setting when the
        // test ends.
        platform::StringTable::setLanguage(japanese ? platform::UiLanguage::Japanese : platform::UiLanguage::English);
        DgDictionary browser;
        QTreeWidget* tree = browser.tree();
        ASSERT_EQ(tree->topLevelItemCount(), 2);
        // The group nodes read the same in both languages.
        EXPECT_EQ(tree->topLevelItem(0)->text(0), "楽譜記号");
        EXPECT_EQ(tree->topLevelItem(1)->text(0), "音符属性");
        QTreeWidgetItem* notes = tree->topLevelItem(1);
        ASSERT_EQ(notes->childCount(), 2);
        EXPECT_EQ(notes->child(0)->text(0), "前記号");
        EXPECT_EQ(notes->child(1)->text(0), "後記号");

        // Kind nodes in order: the score group, then before and after the note.
        std::vector<QTreeWidgetItem*> kindItems;
        for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
            kindItems.push_back(tree->topLevelItem(0)->child(i));
        for (QTreeWidgetItem* group : {notes->child(0), notes->child(1)})
            for (int i = 0; i < group->childCount(); ++i)
                kindItems.push_back(group->child(i));
        // Built in the same order as the items above, so that one index pairs a kind with its
        // node: the note first, then the rest up to 69, then the kinds up to eDOctave, which stand
        // before the note, and last eDDot to eDBreath, which stand after it.
        std::vector<int> expected = {eDNote};
        for (int kind = eDRest; kind <= 69; ++kind)
            if (kindsShown().count(kind))
                expected.push_back(kind);
        for (int kind = 0; kind <= eDOctave; ++kind)
            if (kindsShown().count(kind))
                expected.push_back(kind);
        for (int kind = eDDot; kind <= eDBreath; ++kind)
            if (kindsShown().count(kind))
                expected.push_back(kind);
        ASSERT_EQ(kindItems.size(), expected.size());
        const SymbolDictionary& words = SymbolDictionary::instance();
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const DiKind& kind = words.getKind(expected[i]);
            SCOPED_TRACE(kind.name);
            EXPECT_EQ(kindItems[i]->text(0).toStdString(), shownName(kind.name, kind.secondName, japanese));
            // Counts only the entries below eDUndef. Others get no node, so an entry's place in
            // the dictionary can run ahead of its place in the tree.
            int real = 0;
            for (const DiWord& entry : kind.entries)
                if (entry.kind() < eDUndef) {
                    // Must stop the test here, since child() returns null past the end and the
                    // next line would follow it. The equality after the loop catches the opposite
                    // case, a node too many.
                    ASSERT_LT(real, kindItems[i]->childCount());
                    // The tree shows at most the first 99 bytes of a name; shorter names are
                    // unaffected.
                    EXPECT_EQ(kindItems[i]->child(real)->text(0).toStdString(),
                        shownName(entry.name, entry.spokenNameEn, japanese).substr(0, 99));
                    ++real;
                }
            EXPECT_EQ(kindItems[i]->childCount(), real);
        }
        // The first kind and the clefs, as the dictionary names them.
        EXPECT_EQ(kindItems[0]->text(0), japanese ? "音符" : "Note");
        EXPECT_EQ(kindItems[0]->child(0)->text(0), "C1");
        const auto clefs = std::find(expected.begin(), expected.end(), static_cast<int>(eDClef)) - expected.begin();
        EXPECT_EQ(kindItems[static_cast<std::size_t>(clefs)]->text(0), japanese ? "音部記号" : "Clef");
        EXPECT_EQ(kindItems[static_cast<std::size_t>(clefs)]->child(0)->text(0), japanese ? "ト音記号" : "G Clef");
    }
}

TEST_F(DictionaryBrowser, KindAndEntryFillTheirPanes)
{
    DgDictionary browser;
    const SymbolDictionary& words = SymbolDictionary::instance();
    const DiWord* clef = words.getEntry(eDClef, 0, 0);
    browser.selectEntry(clef);
    EXPECT_EQ(browser.symbolName(), "G Clef");
    EXPECT_EQ(browser.kindName(), "Clef");
    EXPECT_TRUE(browser.explanationText().contains(QStringLiteral("Clefs, such as")));
    EXPECT_FALSE(browser.explanationText().contains(QLatin1Char('\\')));
    // Only the end is compared, so the pane may show something ahead of the cells.
    EXPECT_TRUE(browser.brailleText().endsWith(QString::fromStdString(clef->braille)));

    // Another kind's entry brings its own explanation and kind name.
    const DiWord* rest = words.getEntry(eDRest, 0, 0);
    browser.selectEntry(rest);
    EXPECT_EQ(browser.kindName(), "Rest");

    // A kind node clears the symbol's panes.
    browser.tree()->setCurrentItem(browser.tree()->topLevelItem(0)->child(0));
    EXPECT_TRUE(browser.symbolName().isEmpty());
    EXPECT_TRUE(browser.brailleText().isEmpty());
    EXPECT_TRUE(browser.abbreviationText().isEmpty());
    EXPECT_EQ(browser.kindName(), "Note");
}

TEST_F(DictionaryBrowser, MarkupCharactersShowAsThemselves)
{
    DgDictionary browser;
    const SymbolDictionary& words = SymbolDictionary::instance();
    // A brace opens a group in RTF, so an abbreviation passed on as markup would vanish from the
    // pane.
    browser.selectEntry(words.getEntry(eDKana, 1, 78));
    EXPECT_EQ(browser.abbreviationText(), "{");
    // An entry whose braille holds a backslash or a brace shows it as it is.
    const DiWord* marked = nullptr;
    // Looks for the first real entry of a shown kind with such a character in its braille. The
    // break leaves only the inner loop; the test of marked ends the outer one. The assertion below
    // keeps the test from passing with nothing to check.
    for (int kind = 0; kind <= 69 && !marked; ++kind)
        for (const DiWord& entry : words.getKind(kind).entries)
            if (entry.kind() < eDUndef && kindsShown().count(kind) &&
                entry.braille.find_first_of("\\{}") != std::string::npos) {
                marked = &entry;
                break;
            }
    ASSERT_NE(marked, nullptr);
    browser.selectEntry(marked);
    EXPECT_TRUE(browser.brailleText().endsWith(QString::fromStdString(marked->braille)));
}

TEST_F(DictionaryBrowser, FirstCellSearch)
{
    struct Case {
        std::vector<int> dots;
    };
    // The first case sets no dots and so searches for the blank cell. Dot n is stored at index n -
    // 1: dots 3, 4 and 5 set indexes 2, 3 and 4.
    for (const Case& test : {Case{{}}, Case{{1}}, Case{{1, 2}}, Case{{3, 4, 5}}, Case{{1, 2, 3, 4, 5, 6}}}) {
        DgDictionary browser;
        DotsRecord dots{};
        for (int dot : test.dots) {
            browser.dot(dot)->setChecked(true);
            dots[static_cast<std::size_t>(dot - 1)] = 1;
        }
        browser.search();
        const auto expected = SymbolDictionary::instance().entriesForCell(dots);
        ASSERT_EQ(browser.found().size(), expected.size());
        ASSERT_EQ(browser.results()->count(), static_cast<int>(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // Compares pointers, so the browser must give the dictionary's own entries in the
            // dictionary's order, not equal copies.
            EXPECT_EQ(browser.found()[i], expected[i]);
            EXPECT_EQ(browser.results()->itemText(static_cast<int>(i)).toStdString(),
                shownName(expected[i]->name, expected[i]->spokenNameEn, false) + "  <" + expected[i]->key + ">");
        }
    }
    // Choosing a result selects its entry.
    DgDictionary browser;
    browser.dot(1)->setChecked(true);
    browser.search();
    ASSERT_FALSE(browser.found().empty());
    const DiWord* chosen = nullptr;
    for (int i = 0; i < browser.results()->count() && !chosen; ++i)
        if (browser.found()[static_cast<std::size_t>(i)]->kind() != eDPrevSlur) {
            chosen = browser.found()[static_cast<std::size_t>(i)];
            // Emitted by hand because a combo box sends activated only for a user's choice, not
            // when code changes its index.
            emit browser.results()->activated(i);
        }
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(browser.symbolName().toStdString(), shownName(chosen->name, chosen->spokenNameEn, false).substr(0, 99));
}

TEST(RtfText, TheSubsetAsPlainText)
{
    struct Case {
        const char* rtf;
        const char* text;
    };
    for (const Case& test : {
             Case{"{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil IPAGothic;}}\\f0\\fs20 abc\\par def\\par}", "abc\ndef"},
             Case{"{\\rtf1 a\\\\b \\{c\\}}", "a\\b {c}"},
             Case{"{\\rtf1\\ansicpg932 \\'82\\'a0\\'82\\'a2x}", "あいx"},
             Case{"{\\rtf1 \\u12354?b}", "あb"},
             Case{"{\\rtf1 {\\*\\generator hidden;}shown\\tab t}", "shown\tt"},
             Case{"{\\rtf1 cut \\'8", "cut"},
             Case{"{\\rtf1 one\\partwo\\parThree\\pard four}", "one\ntwo\nThreefour"},
             Case{"\\", ""},
         }) {
        EXPECT_EQ(rtf_text::toPlainText(test.rtf), test.text) << test.rtf;
    }
}

} // namespace

TEST_F(DictionaryBrowser, FindAsksForTheNextSignOfTheChosenKindAndStaysOpen)
{
    std::vector<int> asked;
    // The dialog knows nothing of the score: it hands the chosen kind to this callback and stays
    // open for the next request.
    DgEditFind find([&asked](int kind) { asked.push_back(kind); });
    find.show();
    QComboBox* kinds = find.kindBox();
    // Here the list holds every kind, unlike the tree, so an index in the box is the kind number
    // itself and eDRest can serve as both.
    ASSERT_EQ(kinds->count(), SymbolDictionary::instance().kindCount());
    EXPECT_EQ(kinds->itemText(eDRest), dictionaryKindName(eDRest));
    press(find, 1);
    EXPECT_TRUE(asked.empty()) << "nothing chosen, nothing asked";
    kinds->setCurrentIndex(eDRest);
    press(find, 1);
    kinds->setCurrentIndex(eDKey);
    press(find, 1);
    EXPECT_EQ(asked, (std::vector<int>{eDRest, eDKey}));
    EXPECT_TRUE(find.isVisible());
    press(find, 2);
    EXPECT_FALSE(find.isVisible());
}
