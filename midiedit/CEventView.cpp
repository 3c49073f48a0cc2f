/*
 * Plots one kind of song value against time and lets a pop-up menu switch the kind and the tempo
 * scale. A choice is stored in valueKind or in the tempo entry's zoom fields, then the view is
 * invalidated and the next paint draws grid and values for whatever kind() finds. The song's
 * longest note is worked out at first need, kept, and dropped when OnUpdate hears that records
 * changed. The user profile is loaded before the menu reads the tempo zoom and saved on
 * destruction.
 */
#include "midiedit/CEventView.h"

#include "midiedit/MidiAccessibility.h"
#include "midiedit/core/CUsrProfile.h"
#include "midiedit/core/MidiSongDocument.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/speech/Zorod.h"
#include "platform/strings/StringTable.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include <cstdio>

namespace {

// QRect::right() and bottom() name the last pixel inside, so one is added to get outer edges: a 10
// by 5 rectangle at 0,0 gives {0, 0, 10, 5}.
gdi::Rect toRect(const QRect& r)
{
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

std::string viewName()
{
    return std::string(platform::localeText("バリュービュー", "Value View"));
}

} // namespace

CEventView::CEventView(QWidget* parent) : CTickView(kValueView, parent)
{
    CUsrProfile::loadAll();
    valueKind = static_cast<std::uint16_t>(ValuePlot::kVelocity);
    setAccessibleName(QString::fromStdString(viewName()));
    createStores();
    CreateHorzBar(1);
    CreateVertBar(1);
    CreateSizeBar();
    buildMenu();
    installMidiAccessibility(this);
}

CEventView::~CEventView()
{
    CUsrProfile::saveAll();
}

// An unknown valueKind falls back to the first row of the table, so the reference is valid
// whatever the field holds.
const ValuePlot::Kind& CEventView::kind() const
{
    const ValuePlot::Kind* shown = ValuePlot::kindOf(valueKind);
    return shown ? *shown : ValuePlot::kinds().front();
}

void CEventView::chooseKind(int chosen)
{
    // A kind missing from the plot's table leaves the view as it was.
    if (!ValuePlot::kindOf(chosen))
        return;
    valueKind = static_cast<std::uint16_t>(chosen);
    layout();
    UpdateVScrollBar();
    invalidateData();
    checkEntries();
}

void CEventView::chooseScale(int index)
{
    ValueKind& tempo = valueKindAt(kLogKind);
    if (index < 0 || index >= tempo.zoomSteps)
        return;
    // Both zoom fields get the step, so the shown and the new zoom do not differ after a choice
    // from the menu.
    tempo.shownZoom = index;
    tempo.newZoom = index;
    invalidateData();
    checkEntries();
}

void CEventView::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setTitle(QStringLiteral("Value Kind"));
    m_menu->setAccessibleName(m_menu->title());
    m_kindGroup = new QActionGroup(m_menu);
    for (const ValuePlot::Kind& k : ValuePlot::kinds()) {
        QAction* action = m_menu->addAction(QString::fromLatin1(k.name));
        action->setCheckable(true);
        // The action carries its kind number, which checkEntries compares with valueKind.
        action->setData(k.valueKind);
        m_kindGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, chosen = k.valueKind] { chooseKind(chosen); });
    }
    m_menu->addSeparator();
    QMenu* scale = m_menu->addMenu(QStringLiteral("Scale"));
    scale->setAccessibleName(scale->title());
    m_scaleGroup = new QActionGroup(scale);
    const ValueKind& tempo = valueKindAt(kLogKind);
    for (int index = 0; index < tempo.zoomSteps; ++index) {
        char text[32];
        std::snprintf(text, sizeof text, ValuePlot::kScaleText, tempo.zoomValue(index));
        QAction* action = scale->addAction(QString::fromLatin1(text));
        action->setCheckable(true);
        action->setData(index);
        m_scaleGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, index] { chooseScale(index); });
    }
    checkEntries();
}

// Sets the ticks from the current state rather than from the action clicked, so a refused choice
// is also shown correctly.
void CEventView::checkEntries()
{
    for (QAction* action : m_kindGroup->actions())
        action->setChecked(action->data().toInt() == valueKind);
    const int zoom = valueKindAt(kLogKind).shownZoom;
    for (QAction* action : m_scaleGroup->actions())
        action->setChecked(action->data().toInt() == zoom);
}

QMenu* CEventView::popupMenu()
{
    checkEntries();
    return m_menu;
}

void CEventView::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu key brings no useful pointer place, so the menu opens a quarter of the way into the
    // view.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(width() / 4, height() / 4))
                                                                     : event->globalPos();
    popupMenu()->exec(at);
}

void CEventView::OnUpdate(MidiViewObserver* sender, int hint, const CGraphUpd* request)
{
    switch (hint) {
    case MidiHint::ContentsChanged:
    case MidiHint::Recorded:
    case MidiHint::RecordChanged:
        // The next paint scans the song again.
        m_longestNote.reset();
        break;
    case MidiHint::ValueEvents:
        // Only this view plots them.
        m_longestNote.reset();
        invalidateData();
        break;
    default:
        break;
    }
    CTickView::OnUpdate(sender, hint, request);
}

// An empty optional means "not known yet"; 0 is a real result, also stored when there is no
// document.
std::int32_t CEventView::longestNote()
{
    if (!m_longestNote) {
        MidiSongDocument* doc = document();
        m_longestNote = doc ? RollBars::longestNote(doc->songStream()) : 0;
    }
    return *m_longestNote;
}

void CEventView::DrawUserVScale(ScaleCanvas& canvas)
{
    ValuePlot::drawGrid(*this, kind(), canvas);
}

void CEventView::drawEvents(ScaleCanvas& canvas)
{
    MidiSongDocument* doc = document();
    if (!doc)
        return;
    const QRect client = GetClientRect();
    ValuePlot::Scene scene;
    scene.colors = &GetUserColor();
    // The plotted area starts to the right of the margin and below the header and runs to the
    // client's last pixel.
    scene.dataArea = toRect(QRect(QPoint(area.left + leftMargin, area.top + headerHeight), client.bottomRight()));
    scene.longestNote = longestNote();
    RollBars::StreamRecords records(doc->songStream());
    lastDraw = ValuePlot::draw(*this, kind(), scene, records, canvas);
    // The flag lasts as long as the view, so repeated paints over the same unreadable record do
    // not repeat the message.
    if (lastDraw.readFailure != 0 && !m_readFailureReported)
        reportReadFailure();
}

void CEventView::reportReadFailure()
{
    // Set before the message is queued, as further paints can come before it is shown.
    m_readFailureReported = true;
    // Told once, after the paint that met it.
    QTimer::singleShot(0, this, [] {
        platform::MsgBox::show(platform::localeText(
                                   "曲のイベントを読めませんでした。バリュービューにはその前までの値だけを表示します。",
                                   "A record of the song could not be read. The value view shows the values before it only."),
            platform::MbButtons::Ok, platform::MbIcon::Warning);
    });
}

void CEventView::focusInEvent(QFocusEvent* e)
{
    CTickView::focusInEvent(e);
    platform::Zorod::talk(viewName());
    announceCursor(true);
}
