/*
 * A 5 ms timer polls for the active modal dialog and hands a new one to the next queued step, or
 * fails the test when none is left.
 */
#include "support/ui/ModalScript.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

ModalScript::ModalScript()
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
    m_timer.start();
}

ModalScript::~ModalScript()
{
    EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " dialog steps never ran";
}

void ModalScript::unexpected(QDialog& dialog)
{
    ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className() << " \""
                  << dialog.windowTitle().toStdString() << "\"";
    dialog.reject();
}

void ModalScript::poll()
{
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible() || (m_last && dialog == m_last.data()))
        return;
    for (const auto& passes : m_passing)
        if (passes(*dialog))
            return;
    // Set before the step runs, so later ticks skip this dialog while it stays open. The pointer
    // turns null when the dialog is destroyed, so a later one at the same address still gets its
    // step.
    m_last = dialog;
    if (m_steps.empty()) {
        unexpected(*dialog);
        return;
    }
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    step(*dialog);
}
