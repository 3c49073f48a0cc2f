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

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <string>

class CDwScrDoc : public QObject {
    Q_OBJECT
public:
    // Update hints sent to the views.
    static constexpr int kHintBeatMap = 12;
    static constexpr int kHintEventDisplay = 14;
    static constexpr int kHintCurrentRecord = 19;
    static constexpr int kHintPreviewRecord = 20;
    static constexpr int kHintEventKind = 21;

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
    bool isModified() const { return m_modified; }
    void setModifiedFlag(bool modified = true);
    // Tells every view but the sender (null: all views) what changed.
    void updateAllViews(QObject* sender, int hint);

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
    void getStoredRegion(std::int32_t& lower, std::int32_t& upper, std::int32_t& includeEnd) const;
    void storeRegion();
    void clearRegion();
    int setEditTick(std::int32_t tick);
    int setRegionPointer(std::int32_t tick);
    int setRegionStart(std::int32_t tick, int toggle);
    int setRegionEnd(std::int32_t tick, int toggle, int includeEnd);
    int selectAllRegion();
    int moveRegionForward();
    int moveRegionBackward();
    int toggleRegion();
    void selectRegionEvents();
    void refreshParser();

    // Back to the first untitled name (tests).
    static void resetUntitledCounter();

    CSong song;
    CStream stream;
    CMeasure measure;
    CStream stream2;
    CParser parser;
    std::int32_t editTick = 0;
    std::int32_t regionStart = 0;
    std::int32_t regionPointer = 0;
    std::int32_t regionEnd = 0;
    std::int32_t regionIncludeEnd = 0;
    std::int32_t regionActive = 0;
    std::int32_t storedLower = 0;
    std::int32_t storedUpper = 0;
    std::int32_t storedIncludeEnd = 0;
    CChannelBit channelFilter;
    CTrackBit trackFilter;
    CEventBit eventFilter;
    std::uint16_t viewWord = 0;
    tagAEFORM currentRecord{};
    tagAEFORM previewRecord{};
    std::int32_t songChanged = 0;

signals:
    void updated(QObject* sender, int hint);
    void titleChanged();
    void modifiedChanged(bool modified);

private:
    void reselectRegion(int includeEnd);

    std::string m_title;
    std::string m_pathName;
    bool m_modified = false;
};
