#pragma once

// Answers modal dialogs in tests: each step runs on the next modal dialog
// that appears (exec() blocks the test until the dialog ends) and does what
// a user would (fill in, press a button). A step that finds another kind of
// dialog than it expects fails the test and closes that dialog, so a test
// never hangs. Steps left over when the script ends fail the test.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

class QDialog;

class ModalScript : public QObject {
public:
    using Step = std::function<void(QDialog&)>;

    ModalScript();
    ~ModalScript() override;

    // A step for the next dialog, which must be a T.
    template <class T>
    void then(std::function<void(T&)> step)
    {
        m_steps.push_back([step](QDialog& dialog) {
            if (auto* typed = qobject_cast<T*>(&dialog))
                step(*typed);
            else
                unexpected(dialog);
        });
    }

    // Dialogs of type T come and go without a step (a progress window).
    template <class T>
    void letPass()
    {
        m_passing.push_back([](QDialog& dialog) { return qobject_cast<T*>(&dialog) != nullptr; });
    }

    int remaining() const { return static_cast<int>(m_steps.size()); }

private:
    static void unexpected(QDialog& dialog);
    void poll();

    std::deque<Step> m_steps;
    std::vector<std::function<bool(QDialog&)>> m_passing;
    QTimer m_timer;
    QPointer<QDialog> m_last; // the dialog the last step ran on, while it lives
};
