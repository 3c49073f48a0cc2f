#pragma once

// Field editing of the event list: typed numbers and operator keys change
// the field under the field cursor, hex digits overtype the bytes of a SysEx
// or meta event, characters (CP932, double-byte ones included) are inserted
// into text events, Delete removes the current record into the insert
// template and Insert puts the template back before the current record.
// Every change goes straight into the song.

#include "midiedit/CLineDraw.h"

#include <cstdint>
#include <functional>
#include <vector>

class CDwScrDoc;

class CEditParm : public CLineDraw {
    Q_OBJECT
public:
    static constexpr char kEscape = 0x1B;
    static constexpr char kBackspace = 0x08;
    static constexpr char kTab = 0x09;
    static constexpr char kEnter = 0x0D;

    explicit CEditParm(std::uint16_t viewKind, QWidget* parent = nullptr);
    ~CEditParm() override;

    // The document of the list; also its MIDI song document.
    void setScoreDocument(CDwScrDoc* document);
    CDwScrDoc* scoreDocument() const { return m_scoreDocument; }
    void onDocumentGone() override;

    // One byte of a typed character (CP932), as the list's character message brings it.
    void onChar(std::uint8_t byte);
    void editValue(char key);
    void typeHexDigit(int digit);
    // True when the byte was taken (a lead byte waits for its trail byte).
    bool typeTextChar(std::uint8_t byte);
    void textControlKey(char key);
    void deleteRecord();
    void insertTemplate();
    void resetEntry();
    void commitEntry();
    // Plays the current record when it is a channel event, a SysEx or a tempo.
    void playCurrentRecord();

    // The millisecond clock of the operator keys (tests).
    void setKeyClock(std::function<std::uint32_t()> clock) { m_keyClock = std::move(clock); }

    event_list::ValueEntry entry;
    tagAEFORM insertRecord{};
    std::vector<std::uint8_t> insertData;
    bool insertHasData = false;

private:
    struct EditPosition {
        std::int32_t index = -1;
        event_list::FieldCursor cursor{-1, -1, 0, 0, 0};
    };
    bool storeRecord(const tagAEFORM& record);
    bool writeBackData();
    void markModified();

    CDwScrDoc* m_scoreDocument = nullptr;
    EditPosition m_editPosition;
    std::uint8_t m_pendingLead = 0;
    std::function<std::uint32_t()> m_keyClock;
};
