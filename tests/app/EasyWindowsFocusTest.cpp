// The easy copy and paste windows beside the score, used from the keyboard:
// their commands bring them up active, every control is named and in the Tab
// order, and going back to the main window, closing them (Close or Escape), a
// copy and a paste each leave the keyboard with the score.
#include "AppFixture.h"

#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenView.h"
#include "app/score/CTenjiFrame.h"
#include "app/shell/CMainFrame.h"
#include "dialogs/editing/DgEasyCopy.h"
#include "dialogs/editing/DgEasyPaste.h"

#include "support/RecordingClipboard.h"
#include "support/ScoreBuilder.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

constexpr int kEasyCopy = 42629;
constexpr int kEasyPaste = 42630;

class EasyWindowsFocus : public AppFixture {
protected:
    void SetUp() override
    {
        ScoreBuilder builder({kStaffPart, kStaffPart});
        builder.measure({{codes::note(0, 3), codes::BarLine}, {codes::note(3, 3), codes::BarLine}})
            .measure({{codes::note(1, 3), codes::BarLine, codes::LineChange},
                {codes::note(4, 3), codes::BarLine, codes::LineChange}});
        ASSERT_TRUE(saveBuiltScore(builder, files.file("focus.tdo")));
        view = startOnSavedScore(files.file("focus.tdo"));
        ASSERT_NE(view, nullptr);
        app->mainFrame()->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app->mainFrame()));
    }

    void run(int id) { app->mainFrame()->runCommand(id); }
    QDialog* window(int command)
    {
        return command == kEasyCopy ? static_cast<QDialog*>(app->mainFrame()->findChild<DgEasyCopy*>())
                                    : static_cast<QDialog*>(app->mainFrame()->findChild<DgEasyPaste*>());
    }
    bool scoreHasFocus() { return QTest::qWaitFor([this] { return view->hasFocus(); }, 2000); }
    bool activeAgain(QWidget* window)
    {
        return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 2000);
    }

    std::unique_ptr<RecordingClipboard::Holder> clipboard = RecordingClipboard::install();
    CDotwenView* view = nullptr;
};

void click(QWidget& window, int id)
{
    auto* button = window.findChild<QAbstractButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

} // namespace

TEST_F(EasyWindowsFocus, TheWindowsComeUpActiveWithNamedControlsAndGiveTheKeyboardBackToTheScore)
{
    for (int command : {kEasyCopy, kEasyPaste}) {
        SCOPED_TRACE(command);
        run(command);
        QDialog* shown = window(command);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(activeAgain(shown));
        for (QWidget* control : shown->findChildren<QWidget*>()) {
            const bool inner = qobject_cast<QLineEdit*>(control)
                && qobject_cast<QAbstractSpinBox*>(control->parentWidget());
            if (inner || !(qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control)
                    || qobject_cast<QAbstractSpinBox*>(control)))
                continue;
            EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
            EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << control->objectName().toStdString();
        }

        click(*shown, 1718); // to the main window: the window stays, the score takes the keyboard
        EXPECT_TRUE(scoreHasFocus());
        EXPECT_TRUE(shown->isVisible());

        run(command); // the command reaches it again
        EXPECT_TRUE(activeAgain(shown));
        if (command == kEasyCopy)
            click(*shown, 2);
        else
            QTest::keyClick(shown, Qt::Key_Escape);
        EXPECT_FALSE(shown->isVisible());
        EXPECT_TRUE(scoreHasFocus());
    }
}

TEST_F(EasyWindowsFocus, ACopyAndAPasteLeaveTheKeyboardWithTheScore)
{
    run(kEasyCopy);
    QDialog* copy = window(kEasyCopy);
    ASSERT_TRUE(activeAgain(copy));
    click(*copy, 1); // the default range: measure 1 of the first part
    ASSERT_EQ(clipboard->clipboard->set.size(), 1u);
    EXPECT_TRUE(scoreHasFocus());

    run(kEasyPaste);
    QDialog* paste = window(kEasyPaste);
    ASSERT_TRUE(activeAgain(paste));
    click(*paste, 1);
    EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
    EXPECT_TRUE(scoreHasFocus());
}
