// What a blind user meets in the program as it ships, heard in process: one
// focused object in each window, the status bar's position after a move, the
// menus' letters, Ctrl+Tab through every window and tool, a tool reached
// again from its menu, and a notice when the help cannot be shown.

#include "ProgramFixture.h"

#include "app/score/CDotwenView.h"
#include "app/score/CTenjiFrame.h"
#include "app/shell/CDotwenApp.h"
#include "app/shell/CMainFrame.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "model/lines/CaretMan.h"
#include "midiedit/CMothView.h"
#include "midiedit/tools/CRotateWnd.h"
#include "midiedit/tools/CToolDialog.h"
#include "platform/strings/StringTable.h"

#include "support/ui/AccessibleEvents.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <functional>
#include <map>
#include <set>

namespace {

constexpr int kListWindowCommand = 42582;
constexpr int kPianoRollCommand = 42583;
constexpr int kKeyboardCommand = 42403;
constexpr int kPlayPanelCommand = 42404;
constexpr int kPrefixBarCommand = 42570;

class AccessibilityTest : public ProgramFixture {
protected:
    void startOnScore(platform::UiLanguage language = platform::UiLanguage::English)
    {
        platform::StringTable::setLanguage(language);
        ASSERT_TRUE(start(writeScore("a11y.tdo")));
        frame().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
        QApplication::setActiveWindow(&frame());
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // The letter after "&" in a menu text; none for a text without one.
    static QChar mnemonicOf(const QString& text)
    {
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != QLatin1Char('&'))
                continue;
            if (text[i + 1] != QLatin1Char('&'))
                return text[i + 1].toUpper();
            ++i;
        }
        return {};
    }
    // Every menu of the menu bar and their submenus: the texts that share a letter.
    std::vector<std::string> sharedLetters()
    {
        std::vector<std::string> clashes;
        std::function<void(QMenu*)> check = [&](QMenu* menu) {
            std::map<QChar, QString> taken;
            for (QAction* action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                if (QMenu* sub = action->menu())
                    check(sub);
                const QChar letter = mnemonicOf(action->text());
                if (letter.isNull())
                    continue;
                if (const auto [at, added] = taken.emplace(letter, action->text()); !added)
                    clashes.push_back(menu->title().toStdString() + ": " + at->second.toStdString() + " / "
                                      + action->text().toStdString());
            }
        };
        std::map<QChar, QString> titles;
        for (QAction* entry : frame().menuBar()->actions()) {
            if (QMenu* menu = entry->menu())
                check(menu);
            const QChar letter = mnemonicOf(entry->text());
            if (!letter.isNull() && !titles.emplace(letter, entry->text()).second)
                clashes.push_back("menu bar: " + titles[letter].toStdString() + " / " + entry->text().toStdString());
        }
        return clashes;
    }
    // The status bar's pane of the caret position.
    QLabel* caretPane()
    {
        for (QLabel* pane : frame().statusBar()->findChildren<QLabel*>())
            if (pane->accessibleDescription() == QStringLiteral("Caret position"))
                return pane;
        ADD_FAILURE() << "no caret position pane";
        return nullptr;
    }
    // Gives the child window the focus as a click in it would.
    void focusWindow(QMdiSubWindow* window)
    {
        ASSERT_NE(window, nullptr);
        QApplication::setActiveWindow(&frame());
        frame().mdiArea()->setActiveSubWindow(window);
        window->setFocus();
        settle();
    }
    // The objects of a window that say they have the focus, menus left out:
    // the widgets, and the items (cells, keys) that views draw themselves.
    static void focusedIn(QAccessibleInterface* node, std::vector<QString>& widgets, std::vector<QString>& items)
    {
        const QAccessible::Role role = node->role();
        if (role == QAccessible::MenuBar || role == QAccessible::PopupMenu || role == QAccessible::MenuItem)
            return;
        if (node->state().focused)
            (node->object() ? widgets : items).push_back(node->text(QAccessible::Name));
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface* child = node->child(i))
                focusedIn(child, widgets, items);
    }
    void expectOneFocusedObject(QWidget* focused, const char* where)
    {
        SCOPED_TRACE(where);
        ASSERT_EQ(QApplication::focusWidget(), focused);
        std::vector<QString> widgets;
        std::vector<QString> items;
        focusedIn(QAccessible::queryAccessibleInterface(focused->window()), widgets, items);
        ASSERT_EQ(widgets.size(), 1u) << widgets.front().toStdString() << " and " << widgets.back().toStdString();
        EXPECT_EQ(widgets[0], QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Name));
        EXPECT_LE(items.size(), 1u);
    }
    // Ctrl+Tab where the focus is; the listed window that has the focus then.
    QWidget* rotate()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        settle();
        return frame().rotation().listedWindowOf(QApplication::focusWidget());
    }
    QWidget* toolWindow(int tool)
    {
        const CMothDialog* dialog = frame().tools().tool(tool);
        return dialog ? dialog->window() : nullptr;
    }

    void checkEveryMenu()
    {
        for (const int menu : {CMainFrame::kMenuNoDocument, CMainFrame::kMenuScore, CMainFrame::kMenuMidiExtended,
                 CMainFrame::kMenuMidiSimple}) {
            frame().setFrameMenu(menu);
            EXPECT_EQ(sharedLetters(), std::vector<std::string>{}) << "menu " << menu;
        }
    }
};

// Each entry of one menu has a letter of its own, in both languages.
TEST_F(AccessibilityTest, NoTwoEntriesOfAMenuShareALetterInEnglish)
{
    startOnScore(platform::UiLanguage::English);
    checkEveryMenu();
}

TEST_F(AccessibilityTest, NoTwoEntriesOfAMenuShareALetterInJapanese)
{
    startOnScore(platform::UiLanguage::Japanese);
    checkEveryMenu();
}

// The caret pane names where the caret is after the move, not where it was:
// its cell in the measure and, after a line change, its line.
TEST_F(AccessibilityTest, TheStatusBarNamesThePlaceTheCaretMovedTo)
{
    startOnScore();
    CDotwenView& score = view();
    focusWindow(app().scoreFrame);
    QLabel* pane = caretPane();
    ASSERT_NE(pane, nullptr);
    std::set<QString> seen;
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left}) {
        QTest::keyClick(&score, key);
        settle();
        EXPECT_EQ(pane->text().toStdString(), app().scoreFrame->caretPositionText()) << key;
        // What a screen reader reads of the pane is the same.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(pane)->text(QAccessible::Name), pane->text());
        seen.insert(pane->text());
    }
    EXPECT_GE(seen.size(), 4u);
}

// In the score window, the list window, the piano roll and a tool window one
// object has the focus: the view (and in it its current cell or key), never
// the frame around it as well.
TEST_F(AccessibilityTest, EachWindowHasOneFocusedObject)
{
    startOnScore();
    AccessibleEvents listening;
    trigger(kPianoRollCommand);
    settle();
    focusWindow(app().scoreFrame);
    expectOneFocusedObject(&view(), "score window");
    focusWindow(app().listFrame);
    expectOneFocusedObject(app().listFrame->widget(), "list window");
    focusWindow(app().pianoRollFrame);
    expectOneFocusedObject(app().pianoRollFrame->widget(), "piano roll");
    trigger(kKeyboardCommand);
    settle();
    QWidget* keyboard = toolWindow(CToolDialog::toolOfCommand(kKeyboardCommand));
    ASSERT_NE(keyboard, nullptr);
    CRotateWnd::activate(*keyboard);
    settle();
    expectOneFocusedObject(QApplication::focusWidget(), "keyboard");
}

// With a menu open its letters choose its entries: B in the Show menu shows
// or hides the prefix toolbar and types no bar line into the score.
TEST_F(AccessibilityTest, WithAMenuOpenItsLettersChooseItsEntries)
{
    startOnScore();
    focusWindow(app().scoreFrame);
    // The caret at the end of the first music line, where a bar line may go.
    for (int n = 0; n < view().layout()->getLineCount(); ++n)
        if (const GlLine* line = view().layout()->findLine(n); line && line->getKind() == GlLine::kMusicLine) {
            ASSERT_TRUE(view().caret()->moveTo(n, line->getCellCount()));
            break;
        }
    QMenu* show = nullptr;
    for (QAction* entry : frame().menuBar()->actions())
        if (entry->text() == QStringLiteral("Show(&V)"))
            show = entry->menu();
    ASSERT_NE(show, nullptr);
    int prefixBarToggled = 0;
    QObject::connect(frame().action(kPrefixBarCommand), &QAction::triggered, [&prefixBarToggled] { ++prefixBarToggled; });
    const QString score = view().accessibleText();
    show->popup(frame().mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(show));
    QTest::keyClick(show, Qt::Key_B);
    settle();
    EXPECT_EQ(view().accessibleText(), score);
    EXPECT_EQ(prefixBarToggled, 1);
    EXPECT_FALSE(show->isVisible());
    // Outside the menu, B is the bar line key of the score.
    QTest::keyClick(&view(), Qt::Key_B);
    settle();
    EXPECT_NE(view().accessibleText(), score);
}

// Ctrl+Tab goes round the score window, the MIDI windows and every open
// tool, the focus each time on a control of the window; Ctrl+Shift+Tab goes back.
TEST_F(AccessibilityTest, CtrlTabGoesRoundEveryWindowAndTool)
{
    startOnScore();
    trigger(kKeyboardCommand);
    trigger(kPlayPanelCommand);
    settle();
    focusWindow(app().scoreFrame);
    const std::vector<QWidget*> expected{app().listFrame.data(),
        toolWindow(CToolDialog::toolOfCommand(kKeyboardCommand)),
        toolWindow(CToolDialog::toolOfCommand(kPlayPanelCommand)), app().scoreFrame.data()};
    ASSERT_EQ(frame().rotation().count(), 4);
    for (QWidget* window : expected) {
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(rotate(), window) << window->windowTitle().toStdString();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_NE(focus, window) << "the focus is on no control of " << window->windowTitle().toStdString();
        EXPECT_TRUE(focus->isVisible());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_EQ(frame().rotation().listedWindowOf(QApplication::focusWidget()), expected[2]);
}

// A tool left open behind another window comes forward with the focus when
// its menu entry is chosen again; chosen while the user is in it, it closes.
TEST_F(AccessibilityTest, ChoosingAnOpenToolAgainBringsItForward)
{
    startOnScore();
    const int tool = CToolDialog::toolOfCommand(kKeyboardCommand);
    trigger(kKeyboardCommand);
    settle();
    focusWindow(app().scoreFrame);
    ASSERT_TRUE(frame().tools().isToolOpen(tool));
    ASSERT_FALSE(toolWindow(tool)->isActiveWindow());
    trigger(kKeyboardCommand);
    settle();
    ASSERT_TRUE(frame().tools().isToolOpen(tool));
    EXPECT_TRUE(toolWindow(tool)->isActiveWindow());
    EXPECT_EQ(frame().rotation().listedWindowOf(QApplication::focusWidget()), toolWindow(tool));
    EXPECT_TRUE(frame().action(kKeyboardCommand)->isChecked());
    frame().runCommand(kKeyboardCommand);
    settle();
    EXPECT_FALSE(frame().tools().isToolOpen(tool));
}

// Without a program that shows web pages, the help says so instead of nothing.
TEST_F(AccessibilityTest, TheHelpTellsWhenNoProgramCanShowIt)
{
    startOnScore();
    TempFolder noPrograms;
    environment.set("PATH", noPrograms.path().string());
    environment.unset("BROWSER");
    prompter->boxes.clear();
    frame().runCommand(57666);
    ASSERT_EQ(prompter->boxes.size(), 1u);
    EXPECT_NE(prompter->lastText().find("The help cannot be shown"), std::string::npos) << prompter->lastText();
    EXPECT_NE(prompter->lastText().find("index.html"), std::string::npos);
}

} // namespace
