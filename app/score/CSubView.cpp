#include "app/score/CSubView.h"

#include "app/score/CDotwenView.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "platform/gdi/QtDrawContext.h"
#include "platform/locale/Locale.h"

#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace {

// The space above the caret line's top in the pane, in document units.
constexpr int kTopSpace = 50;

} // namespace

CSubView::CSubView(CDotwenView* scoreView, QWidget* parent) : QWidget(parent), m_scoreView(scoreView)
{
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(QString::fromUtf8(platform::isJapaneseLocale() ? "カーソル行の五線譜" : "Staff notation of the caret line"));
    setMinimumHeight(0);
}

void CSubView::followCaret()
{
    if (!m_scoreView || !m_scoreView->layout() || m_scoreView->layout()->getLineCount() == 0)
        return;
    const GlLine* line = m_scoreView->layout()->findLine(m_scoreView->caretLine());
    if (!line)
        return;
    gdi::Point point{0, line->lineY()};
    m_scoreView->docToLogical(point, false);
    lineX = point.x;
    lineY = point.y;
    update();
}

void CSubView::drawInto(gdi::DrawContext& dc)
{
    if (!m_scoreView || !m_scoreView->layout())
        return;
    GlLayout& layout = *m_scoreView->layout();
    layout.setDc(&dc);
    if (layout.isBrailleOutput() || layout.getLineCount() == 0) {
        layout.setDc(nullptr);
        return;
    }
    GlLine* line = layout.findLine(m_scoreView->caretLine());
    layout.setLowerPaneMode(1);
    layout.setTransparent();
    if (line)
        line->draw(layout, 1);
    layout.setLowerPaneMode(0);
    layout.setTransparent();
    layout.restoreDc();
    layout.setDc(nullptr);
}

void CSubView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_scoreView)
        return;
    const double scale = m_scoreView->pixelsPerUnit();
    // The line's marks are drawn at their logical places (document plus the
    // scroll origin); the pane shows the caret line a little below its top,
    // moved with the score view's horizontal scroll.
    const int originY = m_scoreView->docOrigin().y;
    const double top = (lineY + originY - kTopSpace) * scale;
    painter.translate(lineX * scale - m_scoreView->horizontalScrollBar()->value(), -top);
    gdi::QtDrawContext dc(painter, scale);
    drawInto(dc);
}
