#pragma once

// The drawing layer of the event list: one row of text per shown record
// under a header row, the row cursor (solid on a record, dotted between
// records), the field cursor within the row and its moves, and the speech of
// the field under it. Rows are drawn from the texts of event_list's row
// builder at this view's own column positions.

#include "libs/dwmms/tagAEFORM.h"
#include "midiedit/CDataItem.h"
#include "midiedit/CTalkEvent.h"
#include "midiedit/core/EventRowText.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CLineDraw : public CDataItem {
    Q_OBJECT
public:
    // Read modes of drawRecordRow for events with data.
    static constexpr int kReadForDrawing = 0;
    static constexpr int kReadAndRefreshCopy = 1;
    static constexpr int kDrawEditCopy = 2;
    static constexpr const char* kCharWidthSample = "AaBbCcLlMmNnOoPpXxYyZz";

    explicit CLineDraw(std::uint16_t viewKind, QWidget* parent = nullptr);
    ~CLineDraw() override;

    // Mode 0 repaints the whole list, mode 1 the current row and, for a
    // nonzero group, the header with that group's labels.
    void paint(int mode, int group);
    // The whole paint: the rows meeting the update rectangle and the current row.
    void drawList(ScaleCanvas& canvas);
    void drawRecordRow(ScaleCanvas& canvas, const tagAEFORM& record, int row, int readMode, std::int32_t index);
    void drawHeader(ScaleCanvas& canvas, int group);
    void clearRow(ScaleCanvas& canvas, int row);
    void drawRowCursor(ScaleCanvas& canvas, int row, const tagAEFORM* record, bool onRecord);
    gdi::Rect rowRect(int row) const;
    int rowOfIndex(std::int32_t index) const { return index - oldSet.topIndex + 1; }

    // ---- the field cursor ----
    void moveFieldCursor(int direction);
    void setFieldCursor(event_list::FieldCursor position, int dataOffset);
    // 1 when the step scrolled the cells of a byte or text column.
    int stepFieldCursor(int direction, event_list::FieldCursor& position);
    void placeFieldCursorByX(int group);

    // ---- speech and the screen reader ----
    // Speaks the field under the field cursor and tells the screen reader
    // when another cell became the current one or the current one changed.
    void speakCurrentField();
    // What the field under the field cursor says ("" for nothing).
    std::string currentFieldText();
    // What one field of a record says ("" where the speech has none).
    std::string spokenFieldText(const tagAEFORM& record, int group, int column);
    // The text of a stop (event_list::stopsOf) of the shown record at the
    // index, in the interface's language: in English what the row shows
    // there, in Japanese what the speech says of the field (what the row
    // shows where the speech has nothing); on the field cursor's byte or
    // character, that one.
    std::string accessibleCellText(std::int32_t index, int stop);
    // The field cursor's stop in the current record's stops; -1 without a current record.
    int currentStop();
    // Tells the screen reader of the current cell: the focus when another
    // cell became the current one (or always, when asked), its new text when
    // the current one changed; nothing when it is as last told.
    void announceCurrentCell(bool always = false);
    void speakPosition(std::int32_t tick);
    // The speech throttle's clock (tests).
    void setSpeechClock(CTalkEvent::Clock clock) { m_talker = CTalkEvent(std::move(clock)); }

    // ---- records ----
    bool readShownRecord(std::int32_t index, tagAEFORM& record);
    bool currentRecord(tagAEFORM& record) { return readShownRecord(oldSet.index, record); }
    // The data of the event at the shown index (its bytes, text or word).
    std::span<const std::uint8_t> readEventData(std::int32_t index, const tagAEFORM& record);
    // The row's texts with the beat map's position and, for the current row,
    // the field cursor's window of the data.
    event_list::RowText rowText(const tagAEFORM& record, std::span<const std::uint8_t> data, bool current);

    int headerGroup = 2;
    gdi::Rect updateRect{};
    event_list::EditCopy editCopy;

protected:
    CTalkEvent& talker() { return m_talker; }
    bool isTextColumn() const;

private:
    void drawCells(ScaleCanvas& canvas, const event_list::RowText& text, int top);
    void drawTextAt(ScaleCanvas& canvas, int right, int top, std::string_view text, gdi::Color colour);
    void drawLeftText(ScaleCanvas& canvas, int left, int top, std::string_view text);
    void fillField(ScaleCanvas& canvas, int row);
    std::string commonFieldText(const tagAEFORM& record, int column);
    // The field cursor's byte or character as the row shows it ("" off the data).
    std::string currentCellShown();

    // The cell last told to the screen reader and its text.
    int m_toldItem = -1;
    std::string m_toldText;
    unsigned char* m_readBuffer = nullptr;
    long m_readCapacity = 0;
    long m_readLength = 0;
    CTalkEvent m_talker;
};
