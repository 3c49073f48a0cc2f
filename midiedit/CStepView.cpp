#include "midiedit/CStepView.h"

#include "midiedit/MidiEditState.h"
#include "midiedit/QtScaleCanvas.h"
#include "midiedit/core/CUsrProfile.h"
#include "platform/speech/Zorod.h"
#include "platform/strings/StringTable.h"

#include <QPaintEvent>
#include <QPainter>

CStepView::CStepView(CDwScrDoc* document, QWidget* parent) : CRecView(kEventList, parent)
{
    CUsrProfile::loadAll();
    setAccessibleName(QString::fromStdString(platform::StringTable::load(midiedit_state::kListWindow)));
    setScoreDocument(document);
    CreateVertBar(0);
    remeasure(false);
}

CStepView::~CStepView()
{
    CUsrProfile::saveAll();
    destroyVertBar();
}

void CStepView::paintEvent(QPaintEvent* event)
{
    const QRect r = event->rect();
    updateRect = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    CRecView::paintEvent(event);
}

void CStepView::OnDraw(QPainter& painter)
{
    painter.setFont(QtScaleCanvas::viewFont());
    const QRect client = GetClientRect();
    painter.setClipRect(client, Qt::IntersectClip);
    QtScaleCanvas canvas(painter);
    drawList(canvas);
}

void CStepView::focusInEvent(QFocusEvent* event)
{
    CRecView::focusInEvent(event);
    platform::Zorod::talk(platform::StringTable::load(midiedit_state::kListWindow));
}
