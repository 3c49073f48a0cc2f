#pragma once

// What the MIDI views and their undo ring need of the song document: the
// song stream, the measure map and the paste buffer of the song store, the
// undo ring, the document's cursor tick and tick region, the filter sets,
// the insertion line and track, the modified and full-redraw flags, the
// update fan-out to the views and the notices to the main window. The MIDI
// song document of the application implements it.

#include <cstdint>

class CChannelBit;
class CEventBit;
class CMeasure;
class CMidiUndo;
class CStream;
class CTrackBit;
class MidiViewHub;
struct tagAEFORM;

// Notices the MIDI side posts to the main window.
namespace MainFrameNotice {
inline constexpr std::uint32_t CursorTick = 0x0BD9;   // wParam the tick, lParam the view
inline constexpr std::uint32_t RegionStart = 0x0BDA;  // wParam the tick, lParam the view
inline constexpr std::uint32_t RegionEnd = 0x0BDB;    // wParam the tick, lParam the view
inline constexpr std::uint32_t UndoState = 0x0BDC;    // wParam 1, lParam 1 while an entry remains
}  // namespace MainFrameNotice

class MidiSongDocument {
public:
    virtual ~MidiSongDocument() = default;

    // ---- the song objects ----
    virtual CStream& songStream() = 0;
    virtual CMeasure& measureMap() = 0;
    // The second stream of the document, which serves as the paste buffer.
    virtual CStream& pasteBuffer() = 0;
    virtual CMidiUndo& midiUndo() = 0;

    // ---- flags ----
    virtual bool isModified() const = 0;
    virtual void setModifiedFlag(bool modified = true) = 0;
    virtual void setFullRedraw(bool redraw) = 0;
    virtual bool fullRedraw() const = 0;

    // ---- the document's cursor tick ----
    virtual std::int32_t cursorTick() const = 0;
    // Stores the tick; answers the region's active flag.
    virtual int setEditTick(std::int32_t tick) = 0;

    // ---- the tick region marked in the MIDI views ----
    virtual std::int32_t regionStartTick() const = 0;
    virtual std::int32_t regionPointerTick() const = 0;
    virtual std::int32_t regionEndTick() const = 0;
    virtual std::int32_t regionEndIncluded() const = 0;
    virtual std::int32_t isRegionActive() const = 0;
    // With toggle and the same tick the active flag flips (and stays off while
    // start equals end); otherwise the tick is stored and the region is active
    // while start and end differ. Each reselects the region's events and
    // answers the active flag.
    virtual int setRegionStart(std::int32_t tick, int toggle) = 0;
    virtual int setRegionEnd(std::int32_t tick, int toggle, int includeEnd) = 0;
    virtual int setRegionPointer(std::int32_t tick) = 0;
    virtual void clearRegion() = 0;
    virtual int selectAllRegion() = 0;
    virtual int moveRegionForward() = 0;
    virtual int moveRegionBackward() = 0;
    virtual int toggleRegion() = 0;
    // Deselects all, sets the include-end flag when the region ends at the
    // song's bottom tick, and selects the region's events when it is active.
    virtual void selectRegionEvents() = 0;
    // The normalised copy (lower, upper, include-end) of the region.
    virtual void storeRegion() = 0;
    virtual void getStoredRegion(std::int32_t& lower, std::int32_t& upper, std::int32_t& includeEnd) const = 0;

    // ---- filters and insertion ----
    virtual const CChannelBit& channelFilterSet() const = 0;
    virtual void setChannelFilter(const CChannelBit& filter) = 0;
    virtual const CTrackBit& trackFilterSet() const = 0;
    virtual void setTrackFilter(const CTrackBit& filter) = 0;
    virtual const CEventBit& eventFilterSet() const = 0;
    virtual void setEventFilter(const CEventBit& filter) = 0;
    virtual std::uint8_t insertLine() const = 0;
    virtual void setInsertLine(std::uint8_t line) = 0;
    virtual std::uint8_t insertTrack() const = 0;
    virtual void setInsertTrack(std::uint8_t track) = 0;
    // Makes the record the document's current event and tells the views.
    virtual void changeEventRecord(const tagAEFORM& record) = 0;

    // ---- the event records being edited ----
    // The current event record (hint 19 when set, 21 when changed) and the
    // preview record (hint 20).
    virtual const tagAEFORM& eventRecord() const = 0;
    virtual const tagAEFORM& previewEventRecord() const = 0;

    // ---- views and the main window ----
    virtual MidiViewHub& views() = 0;
    // Posts a notice to the application's main window (MainFrameNotice),
    // delivered later in posting order. Called on the UI thread.
    virtual void postToMainFrame(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};
