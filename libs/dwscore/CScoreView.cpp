/*
 * Draws a song as one staff system, on the same path for screen and printer: OnDraw and OnPrint
 * note the target's size and resolution, and DrawStaff does the rest with a painter and renderer
 * made for that call. A screen drawing also sets the scroll bar from the width it drew, so the bar
 * is right only after a paint.
 */
#include "libs/dwscore/CScoreView.h"

#include "platform/gdi/QtDrawContext.h"
#include "platform/speech/Zorod.h"

#include <QPaintDevice>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

CScoreView::CScoreView(QWidget* parent) : CGraphView(parent)
{
    setAccessibleName(QString::fromUtf8(kTitle));
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

void CScoreView::setSong(const StaffSong& song)
{
    m_song = song;
    UpdateAll();
}

void CScoreView::OnUpdate(QObject* sender, int hint, const CGraphUpd* hintObject)
{
    if (hint == kHintRedrawAll || hint == 1)
        UpdateAll();
    else if (hint == kHintUpdateScore)
        UpdateScaore();
    // Hint 0 asks for a repaint here and again in the base class; Qt merges the two into one.
    CGraphView::OnUpdate(sender, hint, hintObject);
}

void CScoreView::UpdateScaore()
{
    viewport()->update();
}

void CScoreView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(viewport());
    OnDraw(painter);
}

void CScoreView::OnDraw(QPainter& painter)
{
    m_screenResolution = painter.device()->logicalDpiY();
    m_drawWidth = viewport()->width();
    m_drawHeight = viewport()->height();
    gdi::QtDrawContext dc(painter, 1.0);
    DrawStaff(dc, m_screenResolution, m_screenResolution);
}

void CScoreView::OnPrint(QPainter& painter, const QPaintDevice& printer)
{
    m_deviceResolution = printer.logicalDpiY();
    m_drawWidth = printer.width();
    m_drawHeight = printer.height();
    gdi::QtDrawContext dc(painter, 1.0, true);
    // The screen resolution is the one from the last screen drawing, or the default before any.
    // With 96 on the screen and 600 on the printer, lengths grow 6.25 times.
    DrawStaff(dc, m_screenResolution, m_deviceResolution);
}

void CScoreView::DrawStaff(gdi::DrawContext& dc, int screenResolution, int deviceResolution)
{
    // The staff size follows the window's height, also when printing.
    m_staffSize = StaffRenderer::staffSizeFor(viewport()->height(), m_song);
    StaffPainter painter;
    painter.setResolutions(screenResolution, deviceResolution);
    painter.begin(dc, m_staffSize);
    StaffRenderer renderer(painter, m_staffList, m_song);
    const bool printing = dc.isPrinting();
    // A printed page starts at the left end wherever the window is scrolled.
    const int scroll = printing ? 0 : horizontalScrollBar()->value();
    const int width = renderer.drawSystem(m_drawWidth, scroll);
    painter.end();
    if (!printing) {
        QScrollBar* bar = horizontalScrollBar();
        bar->setPageStep(std::max(1, m_drawWidth));
        bar->setSingleStep(std::max(1, painter.space(2)));
        // A system 1500 wide in a view of 600 scrolls from 0 to 900; a narrower one gives 0. If
        // the range shrinks below the current value, the bar moves and another paint follows.
        bar->setRange(0, std::max(0, width - m_drawWidth));
    }
}

void CScoreView::focusInEvent(QFocusEvent* event)
{
    CGraphView::focusInEvent(event);
    platform::Zorod::talk(kTitle);
}
