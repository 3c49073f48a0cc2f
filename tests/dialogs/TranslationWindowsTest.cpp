/*
 * Tests the windows around a translation: the list of check results with its option dialog, the
 * message level dialog, and the tree of translation information with the window that hosts it. The
 * results window works through callbacks, so the tests play the view's part: they fill
 * resultLines, open the window again and confirm its closing. Options pass through the profile and
 * are also reported to the editor settings, which a recording object keeps for comparison. Tree
 * entries are tied to Leaf objects that can be freed before the tree, so ownership and order of
 * destruction matter in the last tests.
 */
#include "dialogs/translation/DgShowTransInfo.h"
#include "dialogs/translation/DgShowTransLevel.h"
#include "dialogs/translation/DgTransGrobalCheckOption.h"
#include "dialogs/translation/DgTransResult.h"
#include "dialogs/translation/TransInfoDlg.h"
#include "platform/profile/Profile.h"
#include "translate/tree/Leaf.h"

#include "DialogTestSupport.h"
#include "support/RecordingConverters.h"
#include "support/ui/ModalScript.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// A report line whose description is made when asked for.
class DescribedLeaf : public Leaf {
public:
    explicit DescribedLeaf(std::string made) : m_made(std::move(made)) {}
    // The text goes into description only when this is called, so a description that shows up
    // proves that the call was made. A leaf made with "" has nothing to show even then.
    void describe() override { description = m_made; }

private:
    std::string m_made;
};

std::vector<std::string> listed(const QListWidget& list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list.count(); ++i)
        lines.push_back(list.item(i)->text().toStdString());
    return lines;
}

} // namespace

class TranslationWindows : public DialogTest {
protected:
    UiLanguage english{platform::UiLanguage::English};
    RecordingEditorSettings editorSettings;
};

TEST_F(TranslationWindows, CheckResultsAreLaidOutForTheWindowSize)
{
    DgTransResult window;
    window.layoutFor(300, 200);
    // The list leaves 10 at the left, top and right and 30 below: 300 - 20 = 280 wide and 200 - 40
    // = 160 high. The buttons sit 25 above the bottom edge, at 175, and keep 2 to each side of the
    // middle at 150.
    EXPECT_EQ(window.list()->geometry(), QRect(10, 10, 280, 160));
    EXPECT_EQ(window.checkButton()->y(), 175);
    EXPECT_EQ(window.closeButton()->y(), 175);
    EXPECT_EQ(window.checkButton()->x(), 150 - window.checkButton()->width() - 2);
    EXPECT_EQ(window.closeButton()->x(), 152);
    const QPoint options = window.optionsButton()->pos();
    window.layoutFor(500, 400);
    EXPECT_EQ(window.optionsButton()->pos(), options);
}

TEST_F(TranslationWindows, ACheckRunAgainRefreshesTheOneWindowWithItsNewLines)
{
    DgTransResult window;
    int checks = 0;
    // Acts as the view would: puts in the new lines, then asks the same window to open.
    // openModeless gives 0 for a first opening and 1 when the window was already open and has just
    // been refreshed.
    window.globalCheck = [&] {
        ++checks;
        window.resultLines = {"measure 2: " + std::to_string(checks), "1 error"};
        EXPECT_EQ(window.openModeless(), 1);
    };
    window.resultLines = {"measure 1: no bar line", "measure 3: beats", "2 errors"};
    EXPECT_EQ(window.openModeless(), 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(listed(*window.list()), window.resultLines);
    window.checkButton()->click();
    window.checkButton()->click();
    EXPECT_EQ(checks, 2);
    // The second run replaces the lines of the first instead of adding to them.
    EXPECT_EQ(listed(*window.list()), (std::vector<std::string>{"measure 2: 2", "1 error"}));
    window.list()->setCurrentRow(0);
    EXPECT_EQ(window.selectedLine, "measure 2: 2");
}

TEST_F(TranslationWindows, ClosingTheCheckResultsTellsTheView)
{
    DgTransResult window;
    int closed = 0;
    // The window reports its closing, and the owner answers with onModelessClosed. After that
    // isOpen is false and the window can be opened again, as the Escape part of this test does.
    window.closed = [&] {
        ++closed;
        window.onModelessClosed();
    };
    window.openModeless();
    window.closeButton()->click();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.isOpen());
    window.openModeless();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(closed, 2);
}

TEST_F(TranslationWindows, CheckOptionReadsOnlyFourOrFive)
{
    // The stored value is 4 or 5 and the choice is that value minus 4. Anything else, such as 7,
    // falls back to choice 0, and 4 is then what the editor settings receive.
    const std::pair<int, int> cases[] = {{4, 0}, {5, 1}, {7, 0}};
    for (const auto& [stored, choice] : cases) {
        platform::Profile::WriteProfileInt("Settings", "GrobalCheckOptionDoubleSlurNotes", stored);
        DgTransGrobalCheckOption dialog;
        dialog.show();
        EXPECT_EQ(dialog.doubleSlurChoice, choice) << stored;
        EXPECT_EQ(dialog.choiceGroup()->checkedId(), choice) << stored;
        EXPECT_EQ(editorSettings.doubleSlurOptions.back(), choice + 4);
    }
}

TEST_F(TranslationWindows, CheckOptionChosenFromTheResultsIsStored)
{
    DgTransResult window;
    window.openModeless();
    // The step is queued before the click, because the options dialog runs modally and the click
    // does not return until it has closed.
    ModalScript script;
    script.then<DgTransGrobalCheckOption>([](DgTransGrobalCheckOption& dialog) {
        control<QAbstractButton>(dialog, 10149)->click();
        press(dialog, 1);
    });
    window.optionsButton()->click();
    EXPECT_EQ(platform::Profile::GetProfileInt("Settings", "GrobalCheckOptionDoubleSlurNotes", 0), 5);
    EXPECT_EQ(editorSettings.doubleSlurOptions.back(), 5);
}

TEST_F(TranslationWindows, LevelOpensOnTheCurrentLevelOrNormal)
{
    struct Case {
        int level;
        int messagesOn;
        int position;
    };
    // Level 9 is position 3 and level 1 is position 1. Level 7 is not in the list and falls back
    // to normal at position 2. With messages off the position is 0, whatever the level.
    const Case cases[] = {{9, 1, 3}, {1, 1, 1}, {7, 1, 2}, {9, 0, 0}};
    for (const Case& c : cases) {
        DgShowTransLevel dialog;
        dialog.m_currentLevel = c.level;
        dialog.m_messagesOn = c.messagesOn;
        dialog.confirmBrokenTie = 1;
        dialog.show();
        EXPECT_EQ(dialog.levelBox()->currentIndex(), c.position) << c.level;
        EXPECT_TRUE(dialog.checkBox(1284)->isChecked());
        EXPECT_TRUE(dialog.checkBox(1285)->isEnabled());
    }
}

TEST_F(TranslationWindows, NoMessageClearsAndGreysTheConfirmations)
{
    DgShowTransLevel dialog;
    dialog.showRepeatNotes = 1;
    dialog.confirmNoBeatFit = 1;
    dialog.show();
    dialog.levelBox()->setCurrentIndex(0);
    for (int id : {1266, 1284, 1285}) {
        EXPECT_FALSE(dialog.checkBox(id)->isChecked()) << id;
        EXPECT_FALSE(dialog.checkBox(id)->isEnabled()) << id;
    }
    // Leaving "no message" makes the boxes usable again but does not bring the old ticks back. Box
    // 1285 is ticked by hand and gives 1, while showRepeatNotes started at 1 and ends at 0.
    dialog.levelBox()->setCurrentIndex(3);
    dialog.checkBox(1285)->click();
    press(dialog, 1);
    EXPECT_EQ(dialog.levelText, "Detail Message");
    EXPECT_EQ(DgShowTransLevel::positionOfText(dialog.levelText), 3);
    EXPECT_EQ(DgShowTransLevel::kLevels[3].value, 9);
    EXPECT_EQ(dialog.showRepeatNotes, 0);
    EXPECT_EQ(dialog.confirmNoBeatFit, 1);
}

TEST_F(TranslationWindows, InformationEntriesAppearOnceTheWindowHostsThem)
{
    TransInfoDlg info;
    DescribedLeaf early("early");
    // There is no tree yet, but the leaf still takes its text from this call.
    info.addItem(nullptr, &early, "before the window", 1);
    EXPECT_EQ(early.getText(), "before the window");
    info.clear();

    DgShowTransInfo window;
    window.setContent(&info);
    EXPECT_TRUE(info.isCreated());
    EXPECT_EQ(info.tree()->topLevelItemCount(), 0);

    DescribedLeaf top("top description");
    DescribedLeaf child("");
    info.addItem(nullptr, &top, "1[note] ○", 3);
    info.addItem(&top, &child, "2[rest] ×", 3);
    ASSERT_EQ(info.tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* topItem = info.tree()->topLevelItem(0);
    EXPECT_EQ(topItem->text(0), "1[note] ○");
    ASSERT_EQ(topItem->childCount(), 1);
    // The child's label gets its level added as "(L3)", while the top entry with the same level
    // stays as given. Further down, turning the suffix setting off leaves the child's label plain
    // as well.
    EXPECT_EQ(topItem->child(0)->text(0), "2[rest] ×(L3)");
    EXPECT_TRUE(topItem->isExpanded());

    // The leaf's address identifies its entry, so adding the same leaf again changes the label and
    // makes no second line.
    info.addItem(nullptr, &top, "1[note] relabelled", 3);
    EXPECT_EQ(info.tree()->topLevelItemCount(), 1);
    EXPECT_EQ(topItem->text(0), "1[note] relabelled");

    editorSettings.suffix = false;
    DescribedLeaf plain("");
    info.addItem(&top, &plain, "3[dot]", 2);
    EXPECT_EQ(topItem->child(1)->text(0), "3[dot]");

    info.clear();
    EXPECT_EQ(info.tree()->topLevelItemCount(), 0);
    EXPECT_EQ(info.findItem(&top), nullptr);
    window.setContent(nullptr);
    // The window is declared later and so destroyed first, and a Qt parent deletes its children.
    // info lives on the stack and has to be detached before that happens.
    info.setParent(nullptr);
}

TEST_F(TranslationWindows, RightClickShowsTheDescriptionEvenAfterTheTranslationFreedItsObjects)
{
    TransInfoDlg info;
    info.markCreated();
    auto leaf = std::make_unique<DescribedLeaf>("点字：⠼　種類：数字");
    auto quiet = std::make_unique<DescribedLeaf>("");
    info.addItem(nullptr, leaf.get(), "1[number] ○", 1);
    info.addItem(nullptr, quiet.get(), "2[space] ○", 1);
    // Frees the leaves while their entries stay in the tree. From here on describe() cannot be
    // called, so the text shown below must be one the tree has kept for itself.
    leaf.reset();
    quiet.reset();
    info.tree()->setCurrentItem(info.tree()->topLevelItem(1));
    info.showSelectedDescription();
    // The second entry has an empty description, and no empty box may appear for it.
    EXPECT_TRUE(prompter->boxes.empty());
    info.tree()->setCurrentItem(info.tree()->topLevelItem(0));
    info.showSelectedDescription();
    ASSERT_EQ(prompter->boxes.size(), 1u);
    EXPECT_EQ(prompter->lastText(), "点字：⠼　種類：数字");
}

TEST_F(TranslationWindows, TranslationWindowTogglesAndEscapeInTheTreeHidesIt)
{
    TransInfoDlg info;
    DgShowTransInfo window;
    window.setContent(&info);
    window.toggle();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(info.isVisible());
    // The key is sent to the tree inside the window, not to the window, so it must be passed
    // outward for the window to hide.
    QTest::keyClick(info.tree(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    window.toggle();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    // Detached for the same reason as in the entries test: the window goes first and would delete
    // the stack object.
    info.setParent(nullptr);
}
