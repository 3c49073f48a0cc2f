/*
 * Implements the MidiSongDocument interface over plain public members, so a test can prepare state
 * directly and then read what the code it exercises has changed. Most calls return or store a
 * member, and the region calls are forwarded to TickRegion. Setters store their value and notify
 * no one; messages and record changes are logged for the test to look at.
 */
#pragma once

// A MIDI song document of the tests' own: the song, measure map and paste
// buffer streams in the test's song store, the undo ring, the tick region
// (the program's own, with its rules for marking it), and a record of the
// notices posted to the main window. Declare the ScopedSongStore before it.

#include "libs/dwmms/CChannelBit.h"
#include "libs/dwmms/CEventBit.h"
#include "libs/dwmms/CMeasure.h"
#include "libs/dwmms/CStream.h"
#include "libs/dwmms/CTrackBit.h"
#include "libs/dwmms/tagAEFORM.h"
#include "midiedit/core/CMidiUndo.h"
#include "midiedit/core/MidiSongDocument.h"
#include "midiedit/core/MidiViewHub.h"
#include "midiedit/core/TickRegion.h"

#include <cstdint>
#include <vector>

class MemoryMidiDocument : public MidiSongDocument {
public:
    // The defaulted comparison covers all three fields, so a test can compare a whole list of
    // notices with the expected one.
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
    // Moves the cursor and leaves the region as it is. The answer is the region's active state,
    // not the tick.
    int setEditTick(std::int32_t tick) override
    {
        editTick = tick;
        return region.active;
    }
    std::int32_t regionStartTick() const override { return region.start; }
    std::int32_t regionPointerTick() const override { return region.pointer; }
    std::int32_t regionEndTick() const override { return region.end; }
    std::int32_t regionEndIncluded() const override { return region.includeEnd; }
    std::int32_t isRegionActive() const override { return region.active; }
    // The song is passed in with the call, so the outcome can depend on what the stream holds at
    // that moment.
    int setRegionStart(std::int32_t tick, int toggle) override { return region.setStart(song, tick, toggle); }
    int setRegionEnd(std::int32_t tick, int toggle, int include) override
    {
        return region.setEnd(song, tick, toggle, include);
    }
    int setRegionPointer(std::int32_t tick) override { return region.setPointer(tick); }
    void clearRegion() override { region.clear(); }
    int selectAllRegion() override { return region.selectAll(song); }
    int moveRegionForward() override { return region.moveForward(song); }
    int moveRegionBackward() override { return region.moveBackward(song); }
    int toggleRegion() override { return region.toggle(song); }
    void selectRegionEvents() override { region.selectEvents(song); }
    void storeRegion() override { region.store(); }
    // Answers through its three references. The live bounds come from regionStartTick and
    // regionEndTick instead.
    void getStoredRegion(std::int32_t& lower, std::int32_t& upper, std::int32_t& include) const override
    {
        region.stored(lower, upper, include);
    }
    // The reference is to the member itself, so a later setChannelFilter changes what an earlier
    // caller sees; copy the set to keep the old filter. The track and event filters behave the
    // same way.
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
    // Counts a call even when the record equals the current one, so a test can tell a repeated
    // change from none at all.
    void changeEventRecord(const tagAEFORM& record) override
    {
        currentRecord = record;
        ++recordChanges;
    }
    const tagAEFORM& eventRecord() const override { return currentRecord; }
    // No method of this class writes previewRecord, so it keeps its initial value until a test
    // sets it.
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
    // Holds a pointer to this document from the constructor on, so the document must stay where it
    // was built. Being declared after the streams, it is destroyed before them.
    CMidiUndo undo;
    MidiViewHub hub;
    bool modified = false;
    bool fullRedrawFlag = false;
    std::int32_t editTick = 0;
    TickRegion region;
    CChannelBit channels;
    CTrackBit tracks;
    CEventBit events;
    std::uint8_t line = 0;
    std::uint8_t track = 0;
    // Nothing here empties this list, so a test that looks at a single step clears it beforehand.
    std::vector<Posted> posted;
    tagAEFORM currentRecord{};
    int recordChanges = 0;
    tagAEFORM previewRecord{};
};
