/*
 * Holds one song together with its beat map, paste buffer, parser, region and undo list, and tells
 * the views what changed. Loading a song and starting a new one both call attachSong, which ties
 * the beat map, recorder, player and parser to the refilled stream. Edited records are kept in
 * currentRecord and previewRecord before the views hear of them. The region calls hand their work
 * to TickRegion, with the song's stream where events may be reselected.
 */
#include "midiedit/document/CDwScrDoc.h"

#include "midiedit/MidiEditState.h"
#include "midiedit/document/RecentFiles.h"
#include "midiedit/frames/FrameMessages.h"
#include "libs/dwmms/CPlayMidi.h"
#include "libs/dwmms/CRecMidi.h"
#include "libs/dwmms/CSongLd.h"
#include "libs/dwmms/CSongSv.h"
#include "libs/dwmms/MidFunctions.h"
#include "libs/dwmms/tagAEFORM.h"
#include "midiedit/core/CGraphUpd.h"
#include "model/symbols/SymbolDescription.h"
#include "platform/files/DataFile.h"
#include "platform/files/SaveNote.h"
#include "platform/strings/StringTable.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint32_t kAllLines = 0xFFFFFFFFu;

// One counter per process: Untitled.mid, Untitled2.mid, ...
int s_untitledCount = 0;

bool isIn(std::uint8_t kind, std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> ranges)
{
    return std::any_of(ranges.begin(), ranges.end(),
        [kind](const std::pair<std::uint8_t, std::uint8_t>& r) { return kind >= r.first && kind <= r.second; });
}

} // namespace

CDwScrDoc::CDwScrDoc()
{
    m_midiUndo.setDocument(this);
    channelFilter = ChannelBit_All;
    trackFilter = TrackBit_All;
    eventFilter = EventBit_All;
}

// Playing and recording stop before the stream is detached. The comparison leaves alone a
// controller that has since been given another stream.
CDwScrDoc::~CDwScrDoc()
{
    // Ends every MIDI activity of the process: thru, ports, timer, MIDI Stop.
    MidQuickExit();
    // The controllers outlive the document: they must not keep its stream.
    if (GetPlayMidi()->GetStream() == &stream)
        GetPlayMidi()->AttachStream(nullptr);
    if (GetRecMidi()->GetStream() == &stream)
        GetRecMidi()->AttachStream(nullptr);
}

void CDwScrDoc::resetUntitledCounter()
{
    s_untitledCount = 0;
}

// Leaves the player, recorder and parser as they are; OnNewDocument runs attachSong afterwards to
// bring them into step with the emptied stream.
void CDwScrDoc::DeleteContents()
{
    // Edits of the song that goes cannot be taken back on another.
    m_midiUndo.clear();
    stream.MmsClearStream();
    measure.MmsClearStream();
    stream2.MmsClearStream();
    region.forgetStored();
}

bool CDwScrDoc::OnNewDocument()
{
    DeleteContents();
    setModifiedFlag(false);
    m_pathName.clear();
    // Not lowered when a document closes, so a number is not used again until
    // resetUntitledCounter.
    ++s_untitledCount;
    const std::string untitled = platform::StringTable::load(midiedit_state::kUntitled);
    setTitle(s_untitledCount == 1 ? formatText("%s.mid", untitled.c_str())
                                  : formatText("%s%d.mid", untitled.c_str(), s_untitledCount));
    stream.MmsClearStream();
    measure.MmsClearStream();
    stream2.MmsClearStream();
    attachSong();
    return true;
}

void CDwScrDoc::attachSong()
{
    // The beat map is opened first because the parser, refreshed last, takes it together with the
    // stream; the rewind comes after the player has its stream.
    measure.OpenBeatMan(&stream);
    MidSetLineFilter(kAllLines);
    GetRecMidi()->AttachStream(&stream);
    GetPlayMidi()->AttachStream(&stream);
    GetPlayMidi()->MidReWindPlay();
    refreshParser();
}

void CDwScrDoc::refreshParser()
{
    parser.AttachStream(&stream, &measure);
    parser.GetActivePart(song.m_read);
    parser.GetNoteRange();
    parser.DefineDurId();
}

void CDwScrDoc::setTitle(std::string title)
{
    m_title = std::move(title);
    emit titleChanged();
}

void CDwScrDoc::setPathName(std::string path, bool addToRecent)
{
    m_pathName = std::move(path);
    // An empty path only clears the name: title and recent list stay. A path such as songs/a.mid
    // gives the title a.mid.
    if (!m_pathName.empty()) {
        setTitle(std::filesystem::path(m_pathName).filename().string());
        if (addToRecent)
            recent_files::add(m_pathName);
    }
}

void CDwScrDoc::setModifiedFlag(bool modified)
{
    // Silent when nothing changes, so modifiedChanged means a real change.
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

void CDwScrDoc::updateAllViews(QObject* sender, int hint)
{
    // The signal cannot leave the sender out, so it carries it for the slots to compare. A sender
    // that is no MidiViewObserver casts to null, which stands for no sender in the hub.
    emit updated(sender, hint);
    m_views.updateOtherViews(dynamic_cast<MidiViewObserver*>(sender), hint);
}

void CDwScrDoc::postToMainFrame(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    // The event is queued, and Qt owns it from here. The QPointer turns null once the main window
    // is destroyed, and later messages are then dropped.
    if (m_mainFrame)
        QCoreApplication::postEvent(m_mainFrame, new FrameMessageEvent(message, wParam, lParam));
}

int CDwScrDoc::loadSong(const std::filesystem::path& path)
{
    // What killed saves of this file left beside it goes when it is opened,
    // as a score file's; a save that a running program has in progress
    // holds its own.
    platform::removeStaleTemporariesOf(path);
    // A trial read first: a file the reader refuses leaves the song as it was.
    {
        CStream trial;
        CSong trialSong;
        CSongLd loader;
        loader.AttachStream(&trial);
        loader.AttachSong(&trialSong);
        if (const int result = loader.ReadPhrase(path.string().c_str()); result != 0)
            return result;
    }
    stream.MmsClearStream();
    m_midiUndo.clear();
    CSongLd loader;
    loader.AttachStream(&stream);
    loader.AttachSong(&song);
    const int result = loader.ReadPhrase(path.string().c_str());
    // Done whatever the second read answered, since the stream has changed either way and the beat
    // map and parser must follow it.
    attachSong();
    if (result == 0)
        setModifiedFlag(false);
    return result;
}

int CDwScrDoc::storeSong(const std::filesystem::path& path)
{
    CSongSv saver;
    saver.AttachSong(&song);
    if (const int attached = saver.AttachStream(&stream); attached != 0)
        return attached;
    // The song's own format and division; the file is replaced only when
    // complete, and a killed save's temporary goes at the next start.
    const platform::SaveNote note(path);
    // The note above is a named object so that it lasts until this write has ended.
    const int result = saver.WritePhrase(path.string().c_str(), -1, -1);
    // A failed write leaves the modified flag as it was, so unsaved changes still count as
    // unsaved.
    if (result == 0)
        setModifiedFlag(false);
    return result;
}

void CDwScrDoc::notifyRecordChange(QObject* sender)
{
    // Reads currentRecord, so the record must be stored first, as changeEventRecord does. One
    // record can send several hints: a note sends RecordChanged and then ValueEvents.
    const std::uint8_t kind = currentRecord.kind();
    using namespace AeKind;
    if (kind == Note || isIn(kind, {{PolyPressure, Tempo}}) || kind == BarLine)
        updateAllViews(sender, MidiHint::RecordChanged);
    if (kind == TimeSignature) {
        // Rebuilt before the views hear of it, so that they find the new bars.
        measure.OpenBeatMan(&stream);
        updateAllViews(sender, MidiHint::BeatMap);
    }
    // The text kinds from the track name on.
    if (kind == Note || kind == Tempo || kind == TimeSignature || kind == KeySignature
        || isIn(kind, {{Staff, Rest}, {Dynamics, OtherSymbol}, {TextMetaFirst + 2, TextMetaLast}}))
        updateAllViews(sender, MidiHint::ValueEvents);
}

void CDwScrDoc::setEventRecord(const tagAEFORM& record)
{
    currentRecord = record;
    // The preview follows, so that it does not stay on an earlier record; setPreviewRecord, in
    // turn, leaves currentRecord alone.
    previewRecord = record;
    updateAllViews(nullptr, MidiHint::CurrentRecord);
}

void CDwScrDoc::setPreviewRecord(const tagAEFORM& record)
{
    previewRecord = record;
    updateAllViews(nullptr, MidiHint::PreviewRecord);
}

void CDwScrDoc::changeEventRecord(const tagAEFORM& record, QObject* sender)
{
    setEventRecord(record);
    notifyRecordChange(sender);
}

void CDwScrDoc::getStoredRegion(std::int32_t& lower, std::int32_t& upper, std::int32_t& includeEnd) const
{
    // Answers the copy taken by storeRegion, not the region marked now; DeleteContents forgets
    // that copy.
    region.stored(lower, upper, includeEnd);
}

void CDwScrDoc::storeRegion()
{
    region.store();
}

void CDwScrDoc::clearRegion()
{
    region.clear();
}

int CDwScrDoc::setEditTick(std::int32_t tick)
{
    editTick = tick;
    // The tick moves whether or not a region is on; the answer only reports it.
    return region.active;
}

int CDwScrDoc::setRegionPointer(std::int32_t tick)
{
    // Takes no stream, unlike start and end: moving the pointer selects no events.
    return region.setPointer(tick);
}

int CDwScrDoc::setRegionStart(std::int32_t tick, int toggle)
{
    return region.setStart(stream, tick, toggle);
}

int CDwScrDoc::setRegionEnd(std::int32_t tick, int toggle, int includeEnd)
{
    return region.setEnd(stream, tick, toggle, includeEnd);
}

int CDwScrDoc::selectAllRegion()
{
    return region.selectAll(stream);
}

int CDwScrDoc::moveRegionForward()
{
    return region.moveForward(stream);
}

int CDwScrDoc::moveRegionBackward()
{
    return region.moveBackward(stream);
}

int CDwScrDoc::toggleRegion()
{
    return region.toggle(stream);
}

void CDwScrDoc::selectRegionEvents()
{
    region.selectEvents(stream);
}
