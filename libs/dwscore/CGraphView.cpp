/*
 * Turns update hints into a repaint or a move of the horizontal bar, and leaves the drawing to
 * subclasses. A bar that moves comes back through scrollContentsBy, which repaints the whole
 * viewport.
 */
#include "libs/dwscore/CGraphView.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QSizeGrip>

CGraphView::CGraphView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setCornerWidget(new QSizeGrip(this));
    setFocusPolicy(Qt::StrongFocus);
}

void CGraphView::OnUpdate(QObject* /*sender*/, int hint, const CGraphUpd* hintObject)
{
    if (hint == kHintRedrawAll || hint == kHintRedrawAllToo)
        UpdateAll();
    else if (hint == kHintMovePosition && hintObject)
        NewViewPosition(*hintObject);
}

void CGraphView::NewViewPosition(const CGraphUpd& position)
{
    // The bar limits the value to its range, and an unchanged value causes no repaint.
    horizontalScrollBar()->setValue(position.position);
}

void CGraphView::UpdateAll()
{
    viewport()->update();
}

void CGraphView::paintEvent(QPaintEvent* /*event*/)
{
}

void CGraphView::mousePressEvent(QMouseEvent* event)
{
    // Ignored so that Qt offers the click to the parent widget.
    event->ignore();
}

void CGraphView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->ignore();
}

void CGraphView::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    // The drawing is made from the scroll position each time.
    viewport()->update();
}
