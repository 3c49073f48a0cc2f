#pragma once

// The scrolling base view of the staff window: a view with a horizontal and
// a vertical scroll bar and a size box, whose horizontal position a hint can
// move. It paints nothing itself and leaves mouse clicks alone: the staff
// window shows the song, it does not edit it.

#include <QAbstractScrollArea>

class QObject;

// A hint's object: the horizontal position to show, in pixels from the left
// end of the drawing.
struct CGraphUpd {
    int position = 0;
};

class CGraphView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Update hints.
    static constexpr int kHintRedrawAll = 0;
    static constexpr int kHintMovePosition = 3;
    static constexpr int kHintRedrawAllToo = 10;

    explicit CGraphView(QWidget* parent = nullptr);

    // A document's update: hints 0 and 10 redraw everything, 3 moves the
    // horizontal position to the hint object's.
    virtual void OnUpdate(QObject* sender, int hint, const CGraphUpd* hintObject);
    // The horizontal scale's move to a position.
    void NewViewPosition(const CGraphUpd& position);
    // Redraws the whole client area.
    void UpdateAll();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
};
