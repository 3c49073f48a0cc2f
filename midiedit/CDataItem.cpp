/*
 * Binds the event list's shared tables and value functions to one view: the columns are laid out
 * from its drawing area and font, and field values are read and written with its own numbering
 * settings. Each value call builds a fresh context, so a changed setting counts from the next
 * call.
 */
#include "midiedit/CDataItem.h"

#include "midiedit/core/EventListTables.h"
#include "midiedit/core/ScaleCanvas.h"

CDataItem::CDataItem(std::uint16_t viewKind, QWidget* parent) : CMothView(viewKind, parent) {}

CDataItem::~CDataItem() = default;

void CDataItem::layoutColumns(const ScaleCanvas& measurer)
{
    // A new layout moves the columns, so the remembered pixel position and the cell scroll start
    // again from zero.
    rememberedX = 0;
    fieldCursor.cell = 0;
    fieldCursor.dataOffset = 0;
    // The sample has 22 letters. A width of 154 gives 154 / 22 + 1 = 8, the added pixel making up
    // for the truncated division.
    const int charWidth = measurer.textExtent("AaBbCcLlMmNnOoPpXxYyZz").cx / 22 + 1;
    m_columns.layout(area.left + leftMargin, area.right, charWidth);
}

event_list::FieldContext CDataItem::fieldContext()
{
    return {beatNumberOffset, tickDivisor, GetMeasClass()};
}

double CDataItem::fieldValue(const tagAEFORM& record, int group, int column)
{
    return event_list::fieldValue(record, group, column, fieldContext());
}

double CDataItem::setFieldValue(tagAEFORM& record, int group, int column, double value)
{
    return event_list::setFieldValue(record, group, column, value, fieldContext());
}

std::string_view CDataItem::programName(int program)
{
    // The mask keeps the index within 0 to 127: 128 reads entry 0 and -1 reads entry 127.
    return event_list::kProgramNames[static_cast<std::size_t>(program & 127)];
}

std::string_view CDataItem::drumSetName(int program)
{
    return event_list::drumSetName(program & 127);
}
