/*
 * Shows real Qt message boxes and answers them from inside their own event loop. MsgBox::show
 * blocks until the box closes, so each test first arms a polling timer through whenBoxIsShown,
 * which then clicks or types in the box. The fixture swaps in the Qt backend and restores the
 * former one, and a recorder keeps what was spoken.
 */
#include "platform/msgbox/MsgBox.h"
#include "platform/ui/QtMsgBox.h"
#include "support/RecordingSpeech.h"
#include "support/SkippedTests.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace platform;

namespace {

// Acts on the message box once it is up, from the event loop the box runs.
void whenBoxIsShown(std::function<void(QMessageBox&)> action)
{
    auto* poll = new QTimer(qApp); // owned by the application until it has acted
    poll->setInterval(10);
    // The action is captured by copy because the timer fires after whenBoxIsShown has returned.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll->stop();
        // Deletion is deferred, as the timer is still emitting the signal that runs this lambda.
        poll->deleteLater();
        action(*box);
    });
    poll->start();
}

class QtMsgBoxTest : public testing::Test {
protected:
    void SetUp() override { previous = MsgBox::useBackend(std::make_shared<QtMsgBox>()); }
    void TearDown() override { MsgBox::useBackend(previous); }

    std::shared_ptr<MsgBoxBackend> previous;
    std::shared_ptr<RecordingSpeech> speech = RecordingSpeech::install();
};

} // namespace

TEST_F(QtMsgBoxTest, AClickedButtonIsTheAnswerAndTheTextIsSpoken)
{
    // Capturing these by reference works because show() returns after the box has been answered.
    QString shownText;
    QMessageBox::Icon shownIcon {};
    whenBoxIsShown([&](QMessageBox& box) {
        shownText = box.text();
        shownIcon = box.icon();
        box.button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MsgBox::show("バックアップファイルがあります。読み込みますか？", MbButtons::YesNo, MbIcon::Information), IDNO);
    EXPECT_EQ(shownText, QStringLiteral("バックアップファイルがあります。読み込みますか？"));
    EXPECT_EQ(shownIcon, QMessageBox::Information);
    EXPECT_EQ(speech->texts(), std::vector<std::string> { "バックアップファイルがあります。読み込みますか？" });
}

TEST_F(QtMsgBoxTest, EnterChoosesTheDefaultButtonAndEscapeCancels)
{
    whenBoxIsShown([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
    // The last argument counts buttons from one: 2 in Yes, No, Cancel is No, so Enter gives IDNO.
    EXPECT_EQ(MsgBox::show("Save?", MbButtons::YesNoCancel, MbIcon::Question, 2), IDNO);

    whenBoxIsShown([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(MsgBox::show("Save?", MbButtons::YesNoCancel, MbIcon::Question), IDCANCEL);

    // With OK as the single button, Escape answers IDOK.
    whenBoxIsShown([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(MsgBox::show("<b>not markup</b>", MbButtons::Ok, MbIcon::Error), IDOK);
}

TEST_F(QtMsgBoxTest, ABoxAskedFromAWorkerThreadIsShownOnTheUiThread)
{
#if defined(__SANITIZE_THREAD__)
    DOTWEN_SKIP_UNDER_SANITIZER("the hand-over goes through Qt's event queue, which ThreadSanitizer cannot see into");
#endif
    whenBoxIsShown([](QMessageBox& box) {
        EXPECT_EQ(box.thread(), qApp->thread());
        box.button(QMessageBox::Yes)->click();
    });
    // Zero stands for no answer yet. This thread has to keep processing events meanwhile, or the
    // worker's box could not be shown here.
    std::atomic<int> answer { 0 };
    std::thread worker([&] { answer = MsgBox::show("From a worker", MbButtons::YesNo); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (answer == 0 && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(answer, IDYES);
}
