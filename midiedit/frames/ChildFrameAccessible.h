#pragma once

// What a screen reader sees of a widget that hands its focus to another (its
// focus proxy): it counts as focused only while it holds the focus itself.
// Qt reports a widget as focused whenever its focus proxy is; the reader
// would then find two focused objects, the holder and the widget in it, and
// not know which to read. A child window so made (a frame and its view) is
// named by its caption; a page holder (a tab widget and its tab bar) keeps
// its own name.

#include <QAccessibleWidget>

class FocusHolderAccessible : public QAccessibleWidget {
public:
    FocusHolderAccessible(QWidget* holder, QAccessible::Role role);

    QAccessible::State state() const override;
};

class ChildFrameAccessible : public FocusHolderAccessible {
public:
    explicit ChildFrameAccessible(QWidget* frame);

    QString text(QAccessible::Text which) const override;
};
