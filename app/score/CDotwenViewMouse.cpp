// The score view's mouse: a click puts the caret on the cell under the
// pointer, a drag along the line selects the signs it passes, a double click
// selects the sign at the caret. The engine keeps the selection and hands
// its highlight to the view (showSelection), which paints it.

#include "app/score/CDotwenView.h"

#include <QMouseEvent>

namespace {

ViewPoint pointOf(const QMouseEvent& event)
{
    const QPoint at = event.position().toPoint();
    return {at.x(), at.y()};
}

} // namespace

void CDotwenView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton || !score()) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    event->accept();
    clearSelection();
    m_trans.clearSelection();
    ViewPoint point = pointOf(*event);
    deviceToDocPoint(point);
    if (!m_caret->moveToPoint(point))
        return;
    m_pin.displayCaretLine();
    // Qt keeps sending the moves to the view while the button is held.
    dragging = 1;
    dragAnchor = m_caret->getCaretPoint();
    m_trans.beginDrag(m_caret->getColumn(), m_caret->getLine());
    viewport()->setCursor(Qt::IBeamCursor);
}

void CDotwenView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    event->accept();
    ViewPoint point = pointOf(*event);
    deviceToDocPoint(point);
    m_trans.dragTo(point.x);
}

void CDotwenView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragging) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    dragging = 0;
    viewport()->unsetCursor();
    m_trans.endDrag();
    m_trans.resetDragState();
}

void CDotwenView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !score()) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    clearSelection();
    ViewPoint point = pointOf(*event);
    deviceToDocPoint(point);
    if (!m_caret->moveToPoint(point))
        return;
    const ViewRect selected = m_trans.selectSymbolAtCaret();
    if (selected.right > selected.left)
        showSelection(selected);
}
