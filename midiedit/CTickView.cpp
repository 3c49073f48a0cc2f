#include "midiedit/CTickView.h"

#include "libs/dwmms/CMeasure.h"
#include "midiedit/MidiAccessibility.h"
#include "midiedit/QtScaleCanvas.h"
#include "midiedit/core/CGraphUpd.h"
#include "midiedit/core/EventRowText.h"
#include "midiedit/core/MidiSongDocument.h"
#include "midiedit/core/ScrollCodes.h"
#include "platform/keys/VirtualKeys.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

CTickView::CTickView(std::uint16_t viewKind, QWidget* parent) : CMothView(viewKind, parent) {}

CTickView::~CTickView()
{
    destroyStores();
}

// ---- stores and layout ----

void CTickView::createStores()
{
    remeasureLabel();
    cursorX = -1;
    playMarkerX = -1;
    redrawState = kIdle;
    cursorShown = false;
    playMarkerShown = false;
    s_cursorVisible = false;
    m_storesMade = true;
}

void CTickView::destroyStores()
{
    m_picture = QPixmap();
    m_dirty = QRegion();
    m_storesMade = false;
}

void CTickView::remeasureLabel()
{
    const QtTextMeasurer measurer;
    const gdi::Size size = measurer.textExtent(kLabelSample);
    labelWidth = size.cx + 2;
    labelHeight = size.cy + 2;
}

void CTickView::layout()
{
    const QtTextMeasurer measurer;
    const QRect client = GetClientRect();
    const gdi::Rect before = area;
    const int margin = leftMargin;
    const int header = headerHeight;
    setRulerArea(measurer, {0, 0, client.width(), client.height()}, kMarginSample);
    if (viewKind() == kValueView) {
        setValueDensity();
        setCenteredDensity();
    }
    // A layout that changed nothing keeps the picture.
    if (!(area == before) || leftMargin != margin || headerHeight != header)
        markPictureDirty(rect());
}

void CTickView::resizeEvent(QResizeEvent* e)
{
    layout();
    CMothView::resizeEvent(e);
}

void CTickView::commitCursor()
{
    oldSet.cursorTick = newSet.cursorTick;
    oldSet.index = newSet.index;
    oldSet.recordTick = newSet.recordTick;
    oldSet.topIndex = newSet.topIndex;
    oldSet.origin = newSet.origin;
}

// ---- redraw decisions ----

void CTickView::reactToRequest(std::uint16_t kind)
{
    const auto originShift = [this] { return TickToPix(oldSet.origin) - TickToPix(newSet.origin); };
    switch (kind) {
    case GraphRequest::ToEnd:
        if (oldSet.origin != newSet.origin || oldSet.cursorTick != newSet.cursorTick || playMarkerX != cursorX) {
            commitCursor();
            redrawState = kRepaintPending;
            invalidateData();
        }
        break;
    case GraphRequest::GotoTick:
    case GraphRequest::PageTicks:
        commitCursor();
        redrawState = kRepaintPending;
        invalidateData();
        break;
    case GraphRequest::VertPosition: {
        const int kindIndex = valueKind;
        if (kindIndex != kNoteKind && kindIndex != kCentsKind && kindIndex != kLogKind)
            break;
        ValueKind& values = currentKind();
        const int centre = VertCenter();
        int dy = 0;
        if (kindIndex == kNoteKind) {
            dy = VertNote2Pix(values.shownReference, centre) - VertNote2Pix(values.newReference, centre);
            values.shownReference = values.newReference;
        } else {
            const auto fixedY = [&] { return kindIndex == kCentsKind ? centsToY(0, centre) : valueToYLog(120, centre); };
            const int before = fixedY();
            values.shownReference = values.newReference;
            dy = fixedY() - before;
        }
        scrollVertically(dy);
        break;
    }
    case GraphRequest::MinorStep:
    case GraphRequest::ScrollTicks:
    case GraphRequest::ScrollRecords: {
        const int dx = originShift();
        commitCursor();
        scrollHorizontally(dx);
        break;
    }
    case GraphRequest::SetTick:
        commitCursor();
        eraseCursor();
        drawCursor(TickToPix(newSet.cursorTick));
        break;
    case GraphRequest::HorzZoom:
        commitCursor();
        oldSet.zoom = newSet.zoom;
        redrawState = kRepaintPending;
        invalidateData();
        break;
    case GraphRequest::VertZoom:
        commitCursor();
        currentKind().shownZoom = currentKind().newZoom;
        redrawState = kRepaintPending;
        invalidateData();
        break;
    case GraphRequest::GotoIndex:
    case GraphRequest::GridLine:
    case GraphRequest::OneRecord:
    case GraphRequest::MoveTicks:
    case GraphRequest::PageRecords:
    case GraphRequest::RecordKeepRow:
    case GraphRequest::SelectRecord:
    case GraphRequest::NextRecord: {
        const int dx = originShift();
        const bool moved = oldSet.cursorTick != newSet.cursorTick;
        commitCursor();
        if (dx != 0) {
            scrollHorizontally(dx);
        } else if (moved) {
            eraseCursor();
            drawCursor(TickToPix(newSet.cursorTick));
        }
        break;
    }
    default:
        break;
    }
}

void CTickView::onRequestApplied(const CGraphUpd& request)
{
    if (redrawState != kIdle)
        pendingKind = request.kind;
    else
        reactToRequest(request.kind);
    announceCursor();
}

void CTickView::OnUpdate(MidiViewObserver* sender, int hint, const CGraphUpd* request)
{
    switch (hint) {
    case MidiHint::ContentsChanged:
    case MidiHint::Recorded:
        cursorShown = false;
        playMarkerShown = false;
        redrawAll();
        break;
    case MidiHint::FontChanged:
        remeasureLabel();
        layout();
        cursorShown = false;
        playMarkerShown = false;
        redrawAll();
        break;
    case MidiHint::ApplyRequest:
        if (request)
            onRequestApplied(*request);
        break;
    case MidiHint::Request:
        if (request) {
            NewViewPosition(*request);
            if (redrawState != kIdle)
                pendingKind = request->kind;
            else
                reactToRequest(request->kind);
            announceCursor();
        }
        break;
    case MidiHint::PlayPosition:
        if (redrawState == kIdle) {
            oldSet.playTick = s_playTick;
            if (oldSet.followOrigin == newSet.followOrigin) {
                const int x = TickToPix(oldSet.playTick);
                if (x != playMarkerX) {
                    erasePlayMarker();
                    drawPlayMarker(x);
                }
            } else {
                const std::int32_t before = oldSet.followOrigin;
                oldSet.followOrigin = newSet.followOrigin;
                scrollHorizontally((before - newSet.followOrigin) / kTicksPerPixel[static_cast<std::size_t>(oldSet.zoom)]);
            }
        }
        break;
    case MidiHint::BeatMap:
    case MidiHint::ChannelFilter:
    case MidiHint::TrackFilter:
        invalidateData();
        break;
    case MidiHint::OriginJumped:
        cursorX = -1;
        playMarkerX = -1;
        invalidateData();
        break;
    case MidiHint::Relayout:
        layout();
        cursorShown = false;
        playMarkerShown = false;
        redrawAll();
        break;
    default:
        break;
    }
    CMothView::OnUpdate(sender, hint, request);
}

// ---- markers ----

bool CTickView::insideData(int x) const
{
    return x >= area.left + leftMargin && x <= area.right;
}

QRect CTickView::cursorColumn(int x) const
{
    const int top = area.top + headerHeight;
    return QRect(x, top, 1, std::max(0, area.bottom - top));
}

QRect CTickView::labelBox(int x) const
{
    const int left = std::max(area.left, x - labelWidth / 2);
    const int right = std::min(area.right, x + labelWidth / 2);
    const int top = area.top + rulerTextTop;
    return QRect(left, top, std::max(0, right - left), std::max(0, area.top + headerHeight - top));
}

std::string CTickView::cursorLabel(std::int32_t tick)
{
    long measure = 0;
    long beat = 0;
    long inBeat = 0;
    if (CMeasure* map = GetMeasClass()) {
        map->TickToMeas(tick);
        measure = map->m_lMeas;
        beat = map->m_lBeat;
        inBeat = map->m_lTick;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%ld.%d.%d", measure, beatNumberOffset + static_cast<int>(beat),
        static_cast<int>(inBeat));
    return text;
}

std::string CTickView::accessibleItemText(int item)
{
    if (item == kCursorItem)
        return cursorLabel(newSet.cursorTick);
    const int key = std::clamp(valueKindAt(kNoteKind).newReference, 0, 127);
    return std::to_string(key) + " " + event_list::noteText(key).substr(1);
}

void CTickView::announceCursor(bool always)
{
    if (!QAccessible::isActive() || !QWidget::hasFocus())
        return;
    std::string cursor = accessibleItemText(kCursorItem);
    std::string key = accessibleItems() > kKeyItem ? accessibleItemText(kKeyItem) : std::string();
    int item = accessibleItem;
    if (cursor != m_toldCursor)
        item = kCursorItem;
    else if (key != m_toldKey)
        item = kKeyItem;
    else if (!always)
        return;
    const bool moved = always || item != accessibleItem;
    accessibleItem = item;
    m_toldCursor = std::move(cursor);
    m_toldKey = std::move(key);
    midi_accessibility::announceItem(*this, item, moved);
}

void CTickView::drawCursor(int x)
{
    if (!insideData(x))
        x = -1;
    cursorX = x;
    cursorShown = x > 0;
    s_cursorVisible = x > 0;
    if (!playMarkerShown && playMarkerX > 0) {
        playMarkerShown = true;
        invalidateMarkerArea(cursorColumn(playMarkerX));
    }
    if (x >= 0)
        invalidateMarkerArea(QRegion(cursorColumn(x)).united(labelBox(x)));
}

void CTickView::eraseCursor()
{
    if (!cursorShown)
        return;
    invalidateMarkerArea(QRegion(cursorColumn(cursorX)).united(labelBox(cursorX)));
    cursorShown = false;
}

void CTickView::drawPlayMarker(int x)
{
    playMarkerX = -1;
    playMarkerShown = false;
    if (cursorFollowsPlay || !insideData(x))
        return;
    playMarkerX = x;
    playMarkerShown = true;
    invalidateMarkerArea(cursorColumn(x));
}

void CTickView::erasePlayMarker()
{
    if (cursorFollowsPlay || !playMarkerShown)
        return;
    invalidateMarkerArea(cursorColumn(playMarkerX));
    playMarkerShown = false;
}

void CTickView::invalidateMarkers()
{
    redrawState = kIdle;
    int x = -1;
    if (playMarkerShown) {
        x = playMarkerX;
        playMarkerShown = false;
    } else {
        x = TickToPix(playTickRounded());
        if (!insideData(x))
            x = -1;
    }
    if (x >= 0) {
        invalidateMarkerArea(cursorColumn(x));
        redrawState = kMarkersPending;
    }
    if (cursorShown) {
        x = cursorX;
        cursorShown = false;
    } else {
        x = TickToPix(oldSet.cursorTick);
        if (!insideData(x))
            x = -1;
    }
    s_cursorVisible = x > 0;
    if (x >= 0) {
        invalidateMarkerArea(QRegion(cursorColumn(x)).united(labelBox(x)));
        redrawState = kMarkersPending;
    }
}

void CTickView::drawMarkers()
{
    const int play = TickToPix(playTickRounded());
    if (insideData(play))
        drawPlayMarker(play);
    const int cursor = TickToPix(oldSet.cursorTick);
    if (insideData(cursor))
        drawCursor(cursor);
    redrawState = kIdle;
    if (pendingKind != 0) {
        const std::uint16_t kind = pendingKind;
        pendingKind = 0;
        reactToRequest(kind);
    }
}

void CTickView::invalidateEventAreas()
{
    for (const gdi::Rect& r : {editedEventRect, previewEventRect}) {
        const QRect q(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
        markPictureDirty(q);
        update(q);
    }
    redrawState = kRepaintPending;
    erasePlayMarker();
}

// ---- scrolling the picture ----

void CTickView::scrollHorizontally(int dx)
{
    if (dx == 0)
        return;
    eraseCursor();
    erasePlayMarker();
    redrawState = kRepaintPending;
    cursorX = -1;
    playMarkerX = -1;
    const int dataLeft = area.left + leftMargin;
    const int dataWidth = area.right - dataLeft;
    const QRect client = GetClientRect();
    if (std::abs(dx) < dataWidth && m_dirty.isEmpty() && !m_picture.isNull()) {
        const QRect band(QPoint(dataLeft, area.top + rulerTextTop), QPoint(client.right(), client.bottom()));
        m_picture.scroll(dx, 0, band);
        const QRect strip = dx > 0 ? QRect(dataLeft - 1, band.top(), dx + 1, band.height())
                                   : QRect(band.right() + dx, band.top(), -dx + 1, band.height());
        markPictureDirty(strip);
        markPictureDirty(QRect(area.left, area.top + rulerTextTop, leftMargin, headerHeight - rulerTextTop));
        update(client);
    } else {
        invalidateData();
    }
}

void CTickView::scrollVertically(int dy)
{
    if (dy == 0)
        return;
    eraseCursor();
    erasePlayMarker();
    redrawState = kRepaintPending;
    if (!m_dirty.isEmpty() || m_picture.isNull()) {
        invalidateData();
        return;
    }
    const QRect client = GetClientRect();
    const QRect below(QPoint(client.left(), area.top + headerHeight), client.bottomRight());
    m_picture.scroll(0, dy, below);
    const QRect uncovered = dy > 0 ? QRect(below.left(), below.top(), below.width(), dy)
                                   : QRect(below.left(), below.bottom() + dy + 1, below.width(), -dy);
    markPictureDirty(uncovered);
    update(client);
}

void CTickView::invalidateData()
{
    cursorShown = false;
    playMarkerShown = false;
    const QRect client = GetClientRect();
    const QRect rect(QPoint(client.left(), area.top + rulerTextTop), client.bottomRight());
    markPictureDirty(rect);
    update(rect);
}

void CTickView::markPictureDirty(const QRect& rect)
{
    m_dirty += rect;
}

// ---- painting ----

void CTickView::drawBackground(ScaleCanvas& canvas)
{
    gdi::Rect mark;
    if (markRect(mark)) {
        canvas.fillRect(mark, kMarkColor);
        canvas.excludeClip(mark);
    }
    int x1 = 0;
    int x2 = 0;
    int x3 = 0;
    if (regionExtent(x1, x2, x3)) {
        const int top = area.top + headerHeight;
        const gdi::Rect toPointer{x1, top, x2, area.bottom};
        const gdi::Rect fromPointer{x2, top, x3, area.bottom};
        canvas.fillRect(toPointer, kRegionToPointer);
        canvas.fillRect(fromPointer, kRegionFromPointer);
        canvas.excludeClip(toPointer);
        canvas.excludeClip(fromPointer);
    }
    canvas.fillRect(area, kBackground);
    canvas.resetClip();
}

void CTickView::renderPicture()
{
    const QSize size = GetClientRect().size();
    if (m_picture.size() != size || m_picture.isNull()) {
        m_picture = QPixmap(size.isEmpty() ? QSize(1, 1) : size);
        m_picture.fill(Qt::white);
        m_dirty = QRegion(m_picture.rect());
    }
    if (m_dirty.isEmpty())
        return;
    {
        QPainter painter(&m_picture);
        painter.setClipRegion(m_dirty);
        painter.fillRect(m_dirty.boundingRect(), Qt::white);
        QtScaleCanvas canvas(painter);
        drawBackground(canvas);
        drawTimeRuler(canvas);
        drawVertScale(canvas);
        drawEvents(canvas);
    }
    ++pictureDraws;
    m_dirty = QRegion();
    if (MidiSongDocument* doc = document())
        doc->setFullRedraw(false);
}

void CTickView::paintMarkers(QPainter& painter)
{
    const int top = area.top + headerHeight;
    if (playMarkerShown && !(cursorShown && playMarkerX == cursorX)) {
        painter.setPen(QtScaleCanvas::colorOf(kPlayMarkerColor));
        painter.drawLine(playMarkerX, top, playMarkerX, area.bottom - 1);
    }
    if (cursorShown) {
        painter.setPen(QtScaleCanvas::colorOf(kCursorColor));
        painter.drawLine(cursorX, top, cursorX, area.bottom - 1);
        QtScaleCanvas canvas(painter);
        const std::string label = cursorLabel(oldSet.cursorTick);
        const int width = canvas.textExtent(label).cx + 6;
        const gdi::Rect box{cursorX - width / 2, area.top + rulerTextTop, cursorX - width / 2 + width, top};
        canvas.fillRect(box, kBackground);
        canvas.drawText(box, label, ScaleCanvas::TextAlign::Center, kCursorColor);
    }
}

void CTickView::paintEvent(QPaintEvent* e)
{
    const int drawsBefore = pictureDraws;
    renderPicture();
    QPainter painter(this);
    painter.drawPixmap(e->rect(), m_picture, e->rect());
    m_inPaint = true;
    m_paintRegion = e->region();
    // After the picture was drawn anew the markers are placed again; a
    // paint that only shows the cache draws them where they are.
    if (redrawState != kIdle || pictureDraws != drawsBefore) {
        invalidateMarkers();
        if (redrawState == kMarkersPending) {
            drawMarkers();
            UpdateVScrollBar();
            updateHorzScrollBar();
        }
    }
    m_inPaint = false;
    paintMarkers(painter);
}

void CTickView::invalidateMarkerArea(const QRegion& region)
{
    // What the running paint covers is drawn by it.
    if (m_inPaint && region.subtracted(m_paintRegion).isEmpty())
        return;
    update(region);
}

void CTickView::invalidateClient()
{
    markPictureDirty(rect());
    update(GetClientRect());
}

void CTickView::drawEvents(ScaleCanvas&) {}

void CTickView::drawRaisedEvent(ScaleCanvas&, int) {}

void CTickView::eventHook(std::intptr_t) {}

// ---- keys, mouse, vertical bar ----

void CTickView::onTickKey(int key)
{
    CGraphUpd request;
    switch (key) {
    case vk::PageUp:
    case vk::PageDown: {
        request.direction = key == vk::PageUp ? -1 : 1;
        if (s_ctrlHeld) {
            if (s_shiftHeld) {
                request.kind = GraphRequest::VertZoom;
                applyRequest(request);
            } else {
                request.kind = GraphRequest::HorzZoom;
                sendRequest(request);
            }
            return;
        }
        std::int32_t left = 0;
        std::int32_t width = 0;
        if (visibleTicks(left, width) != 0)
            return;
        request.kind = GraphRequest::PageTicks;
        request.tickLength = width;
        sendRequest(request);
        return;
    }
    case vk::Home:
    case vk::F2:
    case vk::End:
        request.kind = GraphRequest::ToEnd;
        request.direction = key == vk::End ? 1 : -1;
        sendRequest(request);
        return;
    case vk::Left:
    case vk::Right:
        request.kind = s_ctrlHeld ? GraphRequest::MinorStep : GraphRequest::GridLine;
        request.direction = key == vk::Left ? -1 : 1;
        sendRequest(request);
        return;
    case vk::Up:
    case vk::Down:
        request.kind = GraphRequest::VertPosition;
        request.value = currentKind().newReference + (key == vk::Up ? 3 : -3);
        applyRequest(request);
        return;
    default:
        return;
    }
}

void CTickView::keyPressEvent(QKeyEvent* e)
{
    s_shiftHeld = (e->modifiers() & Qt::ShiftModifier) != 0;
    s_ctrlHeld = (e->modifiers() & Qt::ControlModifier) != 0;
    if (const int key = virtualKey(e->key()))
        onTickKey(key);
    CMothView::keyPressEvent(e);
}

void CTickView::clickAt(int x)
{
    if (x < area.left + leftMargin)
        return;
    CGraphUpd request;
    request.kind = GraphRequest::SetTick;
    request.tick = PixToTick(x);
    sendRequest(request);
}

void CTickView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && !isFocusClick())
        clickAt(e->position().toPoint().x());
    CMothView::mousePressEvent(e);
}

void CTickView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        clickAt(e->position().toPoint().x());
    CMothView::mouseDoubleClickEvent(e);
}

void CTickView::OnVScroll(int code, int thumbPosition)
{
    ValueKind& values = currentKind();
    const int r = values.newReference;
    int line = 0;
    if (valueKind == kNoteKind)
        line = 3;
    else if (valueKind == kLogKind)
        line = values.zoomValue(values.shownZoom);
    const int page = valueKind == kNoteKind ? 12 : 4 * line;
    int next = r;
    switch (code) {
    case ScrollCode::LineLeft: next = r + line; break;
    case ScrollCode::LineRight: next = r - line; break;
    case ScrollCode::PageLeft: next = r + page; break;
    case ScrollCode::PageRight: next = r - page; break;
    case ScrollCode::ThumbTrack: next = values.maximum + values.minimum - thumbPosition; break;
    case ScrollCode::Left: next = values.maximum; break;
    case ScrollCode::Right: next = values.minimum; break;
    default: return;
    }
    if (next == r)
        return;
    CGraphUpd request;
    request.kind = GraphRequest::VertPosition;
    request.value = next;
    applyRequest(request);
}

void CTickView::UpdateVScrollBar()
{
    QScrollBar* bar = vertBar();
    if (!bar)
        return;
    const ValueKind& values = currentKind();
    const QSignalBlocker block(bar);
    if (bar->minimum() != values.minimum || bar->maximum() != values.maximum)
        bar->setRange(values.minimum, values.maximum);
    const int position = values.maximum + values.minimum - values.shownReference;
    if (bar->value() != position)
        bar->setValue(position);
}

void CTickView::onZoomButton(int id)
{
    CGraphUpd request;
    switch (id) {
    case kHorzZoomIn:
    case kHorzZoomOut:
        request.kind = GraphRequest::HorzZoom;
        request.direction = id == kHorzZoomIn ? -1 : 1;
        sendRequest(request);
        break;
    case kVertZoomIn:
    case kVertZoomOut:
        request.kind = GraphRequest::VertZoom;
        request.direction = id == kVertZoomIn ? -1 : 1;
        applyRequest(request);
        break;
    default:
        break;
    }
}
