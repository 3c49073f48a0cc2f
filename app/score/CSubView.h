#pragma once

// The lower pane of the score frame: the staff notation of the caret's braille
// line, drawn by the layout in its lower-pane mode and kept level with the
// score view's horizontal scroll.

#include "platform/gdi/DrawContext.h"

#include <QPointer>
#include <QWidget>

class CDotwenView;

class CSubView : public QWidget {
    Q_OBJECT
public:
    explicit CSubView(CDotwenView* scoreView, QWidget* parent = nullptr);

    // Takes the y of the caret's line and repaints.
    void followCaret();
    // Draws the staff notation of the caret's line into the context (the
    // context's origin is the pane's origin).
    void drawInto(gdi::DrawContext& dc);

    int lineX = 0;
    int lineY = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<CDotwenView> m_scoreView;
};
