/*
 * Draws the song's notes as bars through RollBars and repaints just the places a changed note has
 * occupied. Document hints arrive in OnUpdate, which keeps the edited and preview rectangles,
 * collects their former places and drops the cached longest note when the song changes; drawEvents
 * measures that length again on demand. The constructor registers for the song store's notices and
 * loads the user profile, and the destructor cancels the one and saves the other.
 */
#include "midiedit/CRollView.h"

#include "libs/dwmms/CChannelBit.h"
#include "libs/dwmms/CMessage.h"
#include "libs/dwmms/CTrackBit.h"
#include "midiedit/MidiAccessibility.h"
#include "midiedit/MidiEditState.h"
#include "midiedit/core/CGraphUpd.h"
#include "midiedit/core/CUsrProfile.h"
#include "midiedit/core/MidiSongDocument.h"
#include "platform/keys/VirtualKeys.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/speech/Zorod.h"
#include "platform/strings/StringTable.h"

#include <QPalette>
#include <QTimer>

namespace {

gdi::Color toColor(const QColor& color)
{
    return gdi::rgb(color.red(), color.green(), color.blue());
}

// QRect's right and bottom lie inside the rectangle, while these edges lie just past it: a width
// of 100 from 0 has right() 99 and becomes 100.
gdi::Rect toRect(const QRect& r)
{
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

} // namespace

CRollView::CRollView(QWidget* parent) : CTickView(kPianoRoll, parent)
{
    CUsrProfile::loadAll();
    setAccessibleName(QString::fromStdString(platform::StringTable::load(midiedit_state::kPianoRoll)));
    // The handle is kept so that the destructor cancels exactly the one registered here.
    m_registered = noticeWindow();
    CMessage().RequestCallBack(m_registered);
    createStores();
    CreateHorzBar(1);
    CreateVertBar(1);
    CreateSizeBar();
    installMidiAccessibility(this);
}

CRollView::~CRollView()
{
    CMessage().CancelCallBack(m_registered);
    CUsrProfile::saveAll();
}

// The messages handled here return true and do not reach the tick view; a rewind acts as a press
// of Home.
bool CRollView::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case kResetEditing:
        setChannelFilter(ChannelBit_All);
        setTrackFilter(TrackBit_All);
        clearRegion();
        clearUndo();
        return true;
    case SongNotice::Rewind:
        onTickKey(vk::Home);
        return true;
    default:
        return CTickView::WindowProc(message, wParam, lParam);
    }
}

void CRollView::OnUpdate(MidiViewObserver* sender, int hint, const CGraphUpd* request)
{
    MidiSongDocument* doc = document();
    switch (hint) {
    // An edited note sets both rectangles, a preview only its own. Records that are not notes have
    // no bar and leave the rectangles alone.
    case MidiHint::CurrentRecord:
        if (doc && RollBars::isNote(doc->eventRecord()))
            setEventRects(doc->eventRecord(), true);
        break;
    case MidiHint::PreviewRecord:
        if (doc && RollBars::isNote(doc->previewEventRecord()))
            setEventRects(doc->previewEventRecord(), false);
        break;
    case MidiHint::RecordChanged:
        // Dropped before the repaint is asked for and also for records that are not notes, so the
        // next drawing measures the song afresh.
        m_longestNote.reset();
        if (doc && RollBars::isNote(doc->eventRecord()))
            repaintEditedNote();
        break;
    case MidiHint::ContentsChanged:
    case MidiHint::Recorded:
    case MidiHint::ValueEvents:
        m_longestNote.reset();
        break;
    default:
        break;
    }
    CTickView::OnUpdate(sender, hint, request);
}

void CRollView::setEventRects(const tagAEFORM& record, bool edited)
{
    const gdi::Rect place = RollBars::eventRect(*this, record);
    for (const gdi::Rect& former : {editedEventRect, previewEventRect}) {
        // Empty rectangles and those equal to the new place are not collected; the others wait in
        // the list until repaintEditedNote clears them.
        if (former.right > former.left && !(former == place))
            m_formerPlaces.push_back(former);
    }
    if (edited)
        editedEventRect = place;
    previewEventRect = place;
}

// Needs a document; OnUpdate has checked that before the call.
void CRollView::repaintEditedNote()
{
    // The bar repaints where it was and where it is now.
    const gdi::Rect place = RollBars::eventRect(*this, document()->eventRecord());
    m_formerPlaces.push_back(editedEventRect);
    m_formerPlaces.push_back(previewEventRect);
    // invalidateEventAreas takes its areas from the two members, so each former place is lent to
    // them in turn before they receive the present one.
    for (const gdi::Rect& former : m_formerPlaces) {
        editedEventRect = former;
        previewEventRect = former;
        invalidateEventAreas();
    }
    m_formerPlaces.clear();
    editedEventRect = place;
    previewEventRect = place;
    invalidateEventAreas();
}

// An empty optional means not yet measured, which keeps a measured length of 0 from being measured
// again at every paint.
std::int32_t CRollView::longestNote()
{
    if (!m_longestNote) {
        MidiSongDocument* doc = document();
        m_longestNote = doc ? RollBars::longestNote(doc->songStream()) : 0;
    }
    return *m_longestNote;
}

void CRollView::drawEvents(ScaleCanvas& canvas)
{
    MidiSongDocument* doc = document();
    if (!doc)
        return;
    RollBars::Scene scene;
    scene.shownLines = static_cast<std::uint32_t>(doc->channelFilterSet().Line());
    scene.colors = &GetUserColor();
    scene.outline = toColor(palette().color(QPalette::Shadow));
    scene.noteArea = toRect(GetClientRect());
    scene.longestNote = longestNote();
    RollBars::StreamRecords records(doc->songStream());
    lastDraw = RollBars::draw(*this, scene, records, canvas);
    // The flag is not reset in this class, so a view reports a read failure once in its life,
    // however often it repaints.
    if (lastDraw.readFailure != 0 && !m_readFailureReported)
        reportReadFailure();
}

void CRollView::reportReadFailure()
{
    // Set before the timer is started, so paints that come before the message box opens do not
    // queue a second one.
    m_readFailureReported = true;
    // Told once, after the paint that met it.
    QTimer::singleShot(0, this, [] {
        platform::MsgBox::show(platform::localeText(
                                   "曲のイベントを読めませんでした。ピアノロールにはその前までのノートだけを表示します。",
                                   "A record of the song could not be read. The piano roll shows the notes before it only."),
            platform::MbButtons::Ok, platform::MbIcon::Warning);
    });
}

void CRollView::focusInEvent(QFocusEvent* e)
{
    CTickView::focusInEvent(e);
    platform::Zorod::talk(platform::StringTable::load(midiedit_state::kPianoRoll));
    announceCursor(true);
}

void CRollView::onZoomButton(int id)
{
    // The tick view sends the horizontal zoom to every view; the key scale is
    // one for all views, so its zoom is applied once, here.
    CTickView::onZoomButton(id);
    // Clicking a zoom button must not leave the keyboard there; if the view regains the focus,
    // focusInEvent announces the cursor.
    setFocus();
}
