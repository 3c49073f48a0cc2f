#pragma once

// The document of the MIDI windows and the base of the score document: it
// owns the song objects of the song store (the song, its edit stream, the
// measure map, a second stream and the parser), the filter sets, the tick
// region selected in the MIDI windows, the event records being edited and the
// song-changed flag. The score window, the MIDI list window and the piano roll
// all show this one song.

#include "libs/dwmms/CChannelBit.h"
#include "libs/dwmms/CEventBit.h"
#include "libs/dwmms/CMeasure.h"
#include "libs/dwmms/CParser.h"
#include "libs/dwmms/CSong.h"
#include "libs/dwmms/CStream.h"
#include "libs/dwmms/CTrackBit.h"
#include "libs/dwmms/tagAEFORM.h"
#include "midiedit/core/CMidiUndo.h"
#include "midiedit/core/MidiSongDocument.h"
#include "midiedit/core/MidiViewHub.h"
#include "midiedit/core/TickRegion.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <filesystem>
#include <string>

class CDwScrDoc : public QObject, public MidiSongDocument {
    Q_OBJECT
public:
    CDwScrDoc();
    ~CDwScrDoc() override;
    CDwScrDoc(const CDwScrDoc&) = delete;
    CDwScrDoc& operator=(const CDwScrDoc&) = delete;

    // ---- the framework document ----
    virtual void DeleteContents();
    virtual bool OnNewDocument();
    const std::string& getTitle() const { return m_title; }
    void setTitle(std::string title);
    const std::string& getPathName() const { return m_pathName; }
    // With addToRecent the path joins the recent-file list.
    void setPathName(std::string path, bool addToRecent = true);
    bool isModified() const override { return m_modified; }
    void setModifiedFlag(bool modified = true) override;
    // Tells every view but the sender (null: all views) what changed, the
    // MIDI views among them.
    void updateAllViews(QObject* sender, int hint);
    // The main window, which hears the MIDI views' notices.
    void setMainFrame(QObject* mainFrame) { m_mainFrame = mainFrame; }

    // ---- the song as a Standard MIDI File ----
    // Loads the song from the file: 0, or the reader's error code with the
    // song left as it was.
    int loadSong(const std::filesystem::path& path);
    // Writes the song: 0, or the writer's error code with the file untouched.
    int storeSong(const std::filesystem::path& path);
    // Prepares the stream for play, record and the staff views after it was
    // filled: beat map, line filter, controllers, rewind, parser.
    void attachSong();

    // ---- operations of the MIDI windows ----
    void notifyRecordChange(QObject* sender);
    void setEventRecord(const tagAEFORM& record);
    void setPreviewRecord(const tagAEFORM& record);
    void changeEventRecord(const tagAEFORM& record, QObject* sender);
    void changeEventRecord(const tagAEFORM& record) override { changeEventRecord(record, nullptr); }
    void getStoredRegion(std::int32_t& lower, std::int32_t& upper, std::int32_t& includeEnd) const override;
    void storeRegion() override;
    void clearRegion() override;
    int setEditTick(std::int32_t tick) override;
    int setRegionPointer(std::int32_t tick) override;
    int setRegionStart(std::int32_t tick, int toggle) override;
    int setRegionEnd(std::int32_t tick, int toggle, int includeEnd) override;
    int selectAllRegion() override;
    int moveRegionForward() override;
    int moveRegionBackward() override;
    int toggleRegion() override;
    void selectRegionEvents() override;
    void refreshParser();

    // ---- what the MIDI views ask of the document ----
    CStream& songStream() override { return stream; }
    CMeasure& measureMap() override { return measure; }
    CStream& pasteBuffer() override { return stream2; }
    CMidiUndo& midiUndo() override { return m_midiUndo; }
    void setFullRedraw(bool redraw) override { m_fullRedraw = redraw; }
    bool fullRedraw() const override { return m_fullRedraw; }
    std::int32_t cursorTick() const override { return editTick; }
    std::int32_t regionStartTick() const override { return region.start; }
    std::int32_t regionPointerTick() const override { return region.pointer; }
    std::int32_t regionEndTick() const override { return region.end; }
    std::int32_t regionEndIncluded() const override { return region.includeEnd; }
    std::int32_t isRegionActive() const override { return region.active; }
    const CChannelBit& channelFilterSet() const override { return channelFilter; }
    void setChannelFilter(const CChannelBit& filter) override { channelFilter = filter; }
    const CTrackBit& trackFilterSet() const override { return trackFilter; }
    void setTrackFilter(const CTrackBit& filter) override { trackFilter = filter; }
    const CEventBit& eventFilterSet() const override { return eventFilter; }
    void setEventFilter(const CEventBit& filter) override { eventFilter = filter; }
    std::uint8_t insertLine() const override { return insertLineByte; }
    void setInsertLine(std::uint8_t line) override { insertLineByte = line; }
    std::uint8_t insertTrack() const override { return insertTrackByte; }
    void setInsertTrack(std::uint8_t track) override { insertTrackByte = track; }
    const tagAEFORM& eventRecord() const override { return currentRecord; }
    const tagAEFORM& previewEventRecord() const override { return previewRecord; }
    MidiViewHub& views() override { return m_views; }
    void postToMainFrame(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    // Back to the first untitled name (tests).
    static void resetUntitledCounter();

    CSong song;
    CStream stream;
    CMeasure measure;
    CStream stream2;
    CParser parser;
    std::int32_t editTick = 0;
    TickRegion region;
    CChannelBit channelFilter;
    CTrackBit trackFilter;
    CEventBit eventFilter;
    std::uint16_t viewWord = 0;
    tagAEFORM currentRecord{};
    tagAEFORM previewRecord{};
    std::int32_t songChanged = 0;
    // The line (port x 16 + channel) and track of events inserted in the MIDI windows.
    std::uint8_t insertLineByte = 0;
    std::uint8_t insertTrackByte = 0;

signals:
    void updated(QObject* sender, int hint);
    void titleChanged();
    void modifiedChanged(bool modified);

private:
    std::string m_title;
    std::string m_pathName;
    bool m_modified = false;
    bool m_fullRedraw = false;
    MidiViewHub m_views;
    CMidiUndo m_midiUndo;
    QPointer<QObject> m_mainFrame;
};
