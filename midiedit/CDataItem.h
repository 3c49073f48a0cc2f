#pragma once

// The first layer of the event list over the MIDI view: the field cursor and
// where it last stood in pixels, the tick divisor of the numbers shown, the
// scroll scale of the vertical bar, and the view's own layout of the columns
// of every event kind.

#include "midiedit/CMothView.h"
#include "midiedit/core/EventColumns.h"
#include "midiedit/core/EventFieldValue.h"

#include <string_view>

class ScaleCanvas;

class CDataItem : public CMothView {
    Q_OBJECT
public:
    explicit CDataItem(std::uint16_t viewKind, QWidget* parent = nullptr);
    ~CDataItem() override;

    static int displayGroupOf(const tagAEFORM* record) { return event_list::displayGroupOf(record); }
    static int controllerRow(const tagAEFORM& record) { return event_list::controllerRow(record); }
    static int modeRow(const tagAEFORM& record) { return event_list::modeRow(record); }
    std::span<const event_list::ColumnDesc> columnGroup(int group) const { return m_columns.columnGroup(group); }
    const event_list::ColumnDesc* columnAt(int group, int column) const { return m_columns.columnAt(group, column); }
    const event_list::ColumnDesc* cursorColumn(const event_list::FieldCursor& cursor) const
    {
        return m_columns.cursorColumn(cursor);
    }
    const event_list::MultiColumnDesc* multiColumnOf(const event_list::FieldCursor& cursor) const
    {
        return m_columns.multiColumnOf(cursor);
    }
    const event_list::ColumnLayout& columns() const { return m_columns; }
    // Measures the list font and lays the columns out over the drawing area.
    void layoutColumns(const ScaleCanvas& measurer);

    // The value behind a field of a record, and storing one.
    double fieldValue(const tagAEFORM& record, int group, int column);
    double setFieldValue(tagAEFORM& record, int group, int column, double value);
    static double stepRatio(int step) { return event_list::stepRatio(step); }
    event_list::FieldContext fieldContext();

    static std::string_view programName(int program);
    static std::string_view drumSetName(int program);

    double tickDivisor = 1.0;
    int scrollScale = 1;
    int rememberedX = 0;
    event_list::FieldCursor fieldCursor;

private:
    event_list::ColumnLayout m_columns;
};
