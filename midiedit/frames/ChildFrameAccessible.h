#pragma once

// What a screen reader sees of a child window that hands its focus to its
// view (its focus proxy): a window named by its caption that counts as
// focused only while it holds the focus itself. Qt reports a widget as
// focused whenever its focus proxy is; the reader would then find two
// focused objects, the frame and the view in it, and not know which to read.

#include <QAccessibleWidget>

class ChildFrameAccessible : public QAccessibleWidget {
public:
    explicit ChildFrameAccessible(QWidget* frame);

    QAccessible::State state() const override;
    QString text(QAccessible::Text which) const override;
};
