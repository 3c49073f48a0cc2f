#pragma once

// The cursor request that every MIDI view of a song document follows, and the
// description of an event that the insertion dialogs hand to the event
// insertion. The numbering of the document's update hints lives here too.
// Whoever sends a request makes one on the stack and fills the fields its
// kind (or event group) uses.

#include <cstdint>
#include <string>

// Update hints of the MIDI song document: the hint number of an update of
// all views. Only ApplyRequest, Request and QuietRequest carry a CGraphUpd.
namespace MidiHint {
inline constexpr int ContentsChanged = 0;  // redraw everything
inline constexpr int FontChanged = 1;      // re-measure and redraw
inline constexpr int ApplyRequest = 2;     // apply the request without broadcasting it
inline constexpr int Request = 3;          // cursor request
inline constexpr int QuietRequest = 4;     // cursor request, applied by the event list without speech
inline constexpr int FirstSized = 5;       // a view was sized for the first time
inline constexpr int ReportCursor = 6;     // report the cursor tick to the main window
inline constexpr int ReportRegion = 7;     // report the region to the main window
inline constexpr int PlayPosition = 9;     // the play position moved
inline constexpr int Recorded = 10;        // the recorder delivered events
inline constexpr int BeatMap = 12;         // the measure map was rebuilt
inline constexpr int OriginJumped = 13;    // follow state entered or left
inline constexpr int ValueEvents = 14;     // an event the value view plots changed
inline constexpr int CurrentRecord = 19;   // the current event record was set
inline constexpr int PreviewRecord = 20;   // the preview event record was set
inline constexpr int RecordChanged = 21;   // the current event record was changed
inline constexpr int ChannelFilter = 22;
inline constexpr int TrackFilter = 23;
inline constexpr int EventFilter = 24;
inline constexpr int Relayout = 25;        // the tick views lay themselves out again
}  // namespace MidiHint

// Request kinds: what CHorzScale::NewViewPosition does with a request.
namespace GraphRequest {
inline constexpr std::uint16_t None = 0;
inline constexpr std::uint16_t ToEnd = 1;          // direction
inline constexpr std::uint16_t GotoTick = 2;       // tick, flags
inline constexpr std::uint16_t GotoIndex = 3;      // index, flags
inline constexpr std::uint16_t VertPosition = 4;   // value
inline constexpr std::uint16_t GridLine = 5;       // direction
inline constexpr std::uint16_t OneRecord = 6;      // direction
inline constexpr std::uint16_t MoveTicks = 7;      // tick delta
inline constexpr std::uint16_t PageTicks = 8;      // direction, tick length
inline constexpr std::uint16_t PageRecords = 9;    // direction, count
inline constexpr std::uint16_t MinorStep = 10;     // direction, scrolling
inline constexpr std::uint16_t RecordKeepRow = 11; // direction
inline constexpr std::uint16_t ScrollTicks = 12;   // tick delta
inline constexpr std::uint16_t ScrollRecords = 13; // index delta
inline constexpr std::uint16_t SetTick = 14;       // tick, no scrolling
inline constexpr std::uint16_t SelectRecord = 15;  // index
inline constexpr std::uint16_t HorzZoom = 16;      // direction
inline constexpr std::uint16_t VertZoom = 17;      // direction
inline constexpr std::uint16_t ShowCurrent = 18;
inline constexpr std::uint16_t NextRecord = 19;
inline constexpr std::uint16_t Last = 19;

// Flags of GotoTick and GotoIndex; the first that is set applies.
inline constexpr std::uint16_t KeepVisible = 0x100;
inline constexpr std::uint16_t ScrollWith = 0x200;
inline constexpr std::uint16_t AtLeftMargin = 0x400;
}  // namespace GraphRequest

// Event groups of an insertion.
namespace InsertGroup {
inline constexpr std::uint16_t Step = 0;
inline constexpr std::uint16_t Note = 1;
inline constexpr std::uint16_t Controller = 2;
inline constexpr std::uint16_t ChannelMessage = 3;
inline constexpr std::uint16_t SysEx = 4;
inline constexpr std::uint16_t Meta = 5;
}  // namespace InsertGroup

class CGraphUpd {
public:
    CGraphUpd() = default;

    // The cursor fields.
    std::uint8_t keyCode = 0;        // the virtual key that caused the request, 0 otherwise
    std::int16_t direction = 0;      // -1 or +1 for steps; the step of a zoom
    std::uint16_t kind = GraphRequest::None;
    std::uint16_t flags = 0;
    std::int32_t tick = 0;           // target tick or tick delta
    std::int32_t index = 0;          // target record index or index delta
    std::int32_t value = 0;          // vertical reference value
    std::int32_t tickLength = 0;     // page length in ticks
    std::int32_t count = 0;          // records of a page

    // The insertion fields, read by the event insertion only.
    std::int32_t insertTick = 0;
    std::uint16_t eventGroup = InsertGroup::Step;
    std::uint16_t controlId = 0;
    std::int32_t step = 0;           // note length in ticks, or the distance of a step
    std::int32_t gate = 0;           // sounding part of a note in percent
    std::int32_t durationId = 0;
    std::int32_t dots = 0;
    std::int32_t tuplet = 0;
    std::string countText;           // "n" equal notes or a rhythm "a:b:c:d"
    std::uint8_t controllerNumber = 0;
    std::int32_t packedNote = -1;    // bits 0-7 velocity, 8-15 key, 16-23 line, 24-31 track
    std::uint32_t sysExAddress = 0;
    std::uint32_t sysExSize = 0;
    std::uint8_t sysExData = 0;
};
