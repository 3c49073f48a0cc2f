#pragma once

// A MIDI song document of the tests' own: the song, measure map and paste
// buffer streams in the test's song store, the undo ring, the tick region
// with the document's rules for marking it, and a record of the notices
// posted to the main window. Declare the ScopedSongStore before it.

#include "libs/dwmms/CChannelBit.h"
#include "libs/dwmms/CEventBit.h"
#include "libs/dwmms/CMeasure.h"
#include "libs/dwmms/CStream.h"
#include "libs/dwmms/CTrackBit.h"
#include "libs/dwmms/tagAEFORM.h"
#include "midiedit/core/CMidiUndo.h"
#include "midiedit/core/MidiSongDocument.h"
#include "midiedit/core/MidiViewHub.h"

#include <cstdint>
#include <vector>

class MemoryMidiDocument : public MidiSongDocument {
public:
    struct Posted {
        std::uint32_t message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
        friend bool operator==(const Posted&, const Posted&) = default;
    };

    MemoryMidiDocument();
    ~MemoryMidiDocument() override;

    CStream& songStream() override { return song; }
    CMeasure& measureMap() override { return measure; }
    CStream& pasteBuffer() override { return buffer; }
    CMidiUndo& midiUndo() override { return undo; }
    bool isModified() const override { return modified; }
    void setModifiedFlag(bool value) override { modified = value; }
    void setFullRedraw(bool value) override { fullRedrawFlag = value; }
    bool fullRedraw() const override { return fullRedrawFlag; }
    std::int32_t cursorTick() const override { return editTick; }
    int setEditTick(std::int32_t tick) override;
    std::int32_t regionStartTick() const override { return start; }
    std::int32_t regionPointerTick() const override { return pointer; }
    std::int32_t regionEndTick() const override { return end; }
    std::int32_t regionEndIncluded() const override { return includeEnd; }
    std::int32_t isRegionActive() const override { return active; }
    int setRegionStart(std::int32_t tick, int toggle) override;
    int setRegionEnd(std::int32_t tick, int toggle, int include) override;
    int setRegionPointer(std::int32_t tick) override;
    void clearRegion() override;
    int selectAllRegion() override;
    int moveRegionForward() override;
    int moveRegionBackward() override;
    int toggleRegion() override;
    void selectRegionEvents() override;
    void storeRegion() override;
    void getStoredRegion(std::int32_t& lower, std::int32_t& upper, std::int32_t& include) const override;
    const CChannelBit& channelFilterSet() const override { return channels; }
    void setChannelFilter(const CChannelBit& filter) override { channels = filter; }
    const CTrackBit& trackFilterSet() const override { return tracks; }
    void setTrackFilter(const CTrackBit& filter) override { tracks = filter; }
    const CEventBit& eventFilterSet() const override { return events; }
    void setEventFilter(const CEventBit& filter) override { events = filter; }
    std::uint8_t insertLine() const override { return line; }
    void setInsertLine(std::uint8_t value) override { line = value; }
    std::uint8_t insertTrack() const override { return track; }
    void setInsertTrack(std::uint8_t value) override { track = value; }
    void changeEventRecord(const tagAEFORM& record) override
    {
        currentRecord = record;
        ++recordChanges;
    }
    const tagAEFORM& eventRecord() const override { return currentRecord; }
    const tagAEFORM& previewEventRecord() const override { return previewRecord; }
    MidiViewHub& views() override { return hub; }
    void postToMainFrame(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    // Marks the region as F9 and F10 would at these ticks, without views.
    void markRegion(std::int32_t from, std::int32_t to, int include = 0);
    // The notices of one message, in posting order.
    std::vector<Posted> postedOf(std::uint32_t message) const;

    CStream song;
    CMeasure measure;
    CStream buffer;
    CMidiUndo undo;
    MidiViewHub hub;
    bool modified = false;
    bool fullRedrawFlag = false;
    std::int32_t editTick = 0;
    std::int32_t start = 0;
    std::int32_t pointer = 0;
    std::int32_t end = 0;
    std::int32_t includeEnd = 0;
    std::int32_t active = 0;
    std::int32_t storedLower = 0;
    std::int32_t storedUpper = 0;
    std::int32_t storedIncludeEnd = 0;
    CChannelBit channels;
    CTrackBit tracks;
    CEventBit events;
    std::uint8_t line = 0;
    std::uint8_t track = 0;
    std::vector<Posted> posted;
    tagAEFORM currentRecord{};
    int recordChanges = 0;
    tagAEFORM previewRecord{};

private:
    void reselect(int include);
};
