/*
 * Shows a request as a modal QMessageBox and turns the pressed button back into an answer code.
 * ask() takes one of three paths: no QApplication, a call from a worker thread, or a call on the
 * UI thread; the last one speaks the text and builds the box. qtButton and answerOf mirror each
 * other for Cancel, Yes, No and OK, and both treat other values as OK.
 */
#include "platform/ui/QtMsgBox.h"

#include "platform/speech/Zorod.h"
#include "platform/msgbox/DialogResult.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <cstdio>

namespace platform {

namespace {

QMessageBox::Icon qtIcon(MbIcon icon)
{
    switch (icon) {
    case MbIcon::None:
        return QMessageBox::NoIcon;
    case MbIcon::Information:
        return QMessageBox::Information;
    case MbIcon::Warning:
        return QMessageBox::Warning;
    case MbIcon::Error:
        return QMessageBox::Critical;
    case MbIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton qtButton(int answer)
{
    switch (answer) {
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

int answerOf(int standardButton)
{
    switch (standardButton) {
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDOK;
    }
}

} // namespace

int QtMsgBox::ask(const MsgBoxRequest& request)
{
    // The cast gives null for a plain QCoreApplication as well as for no application at all.
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application) {
        // A program without windows (a command-line tool) reports on stderr and
        // takes the default answer, as Enter would.
        std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
        return defaultAnswerOf(request);
    }
    if (QThread::currentThread() != application->thread()) {
        // Widgets live on the UI thread only: a worker waits there for the answer.
        int answer = IDCANCEL;
        // Blocking keeps the captured references valid until the nested ask() has run on the UI
        // thread. From the UI thread itself this connection would deadlock, hence the thread test.
        QMetaObject::invokeMethod(application, [&] { answer = ask(request); }, Qt::BlockingQueuedConnection);
        return answer;
    }

    if (speakText_)
        Zorod::talk(request.text);

    QMessageBox box(qtIcon(request.icon), QString::fromStdString(request.caption),
        QString::fromStdString(request.text), QMessageBox::NoButton, QApplication::activeWindow());
    // Otherwise Qt guesses the format, and a text that looks like HTML would be rendered as
    // markup.
    box.setTextFormat(Qt::PlainText);
    for (int answer : answersOf(request.buttons))
        box.addButton(qtButton(answer));
    box.setDefaultButton(qtButton(defaultAnswerOf(request)));
    // Escape answers Cancel where there is one, OK in an OK box, No in a Yes/No box.
    if (request.buttons == MbButtons::Ok)
        box.setEscapeButton(QMessageBox::Ok);
    else if (request.buttons == MbButtons::YesNo)
        box.setEscapeButton(QMessageBox::No);
    else
        box.setEscapeButton(QMessageBox::Cancel);
    // With standard buttons exec() returns the button's own value: Yes comes back as
    // QMessageBox::Yes and becomes IDYES.
    return answerOf(box.exec());
}

void QtMsgBox::beep(MbIcon)
{
    // Runs directly on the UI thread and is queued from a worker, which does not wait for it.
    if (QCoreApplication* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMetaObject::invokeMethod(application, [] { QApplication::beep(); });
}

} // namespace platform
