#pragma once

// Every control of a window a user can reach by keyboard has a name that a
// screen reader reads: the controls found without one.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <QString>
#include <QWidget>

#include <vector>

inline std::vector<QString> unnamedControls(QWidget& window)
{
    std::vector<QString> unnamed;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const bool reachable = (w->focusPolicy() & Qt::TabFocus) != 0;
        const bool insideSpin = qobject_cast<QAbstractSpinBox*>(w->parentWidget()) != nullptr;
        const bool own = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                         qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QSlider*>(w) ||
                         qobject_cast<QListWidget*>(w) || qobject_cast<QPlainTextEdit*>(w);
        if (reachable && own && !insideSpin && w->accessibleName().isEmpty())
            unnamed.push_back(QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName());
    }
    return unnamed;
}
