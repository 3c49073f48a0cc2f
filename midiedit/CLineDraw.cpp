/*
 * Draws the event list, moves the field cursor through its columns and turns the current field
 * into speech and accessible text. drawList holds the song's lock, draws the header and the
 * current record, then walks the stream through the other rows of the update area; drawRecordRow
 * gets a row's bytes from readEventData and its strings from rowText. Drawing the current record
 * reloads editCopy, which cursor steps, speech and accessible text read afterwards. rememberedX
 * keeps the cursor's horizontal place, so it can be found again when the record under it has other
 * columns. Shown records and list rows count from 1, row 0 being the header.
 */
#include "midiedit/CLineDraw.h"

#include "libs/dwmms/CMeasure.h"
#include "libs/dwmms/CStream.h"
#include "libs/dwmms/MmsStatus.h"
#include "libs/dwmms/WorkBuffer.h"
#include "midiedit/MidiAccessibility.h"
#include "midiedit/core/EventListTables.h"
#include "midiedit/core/EventRowText.h"
#include "midiedit/core/ScaleCanvas.h"
#include "platform/encoding/Cp932.h"
#include "platform/strings/StringTable.h"

#include <QAccessible>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <mutex>

using namespace event_list;

namespace {

constexpr std::string_view kAtTop = "上端";
constexpr std::string_view kAtBottom = "下端";

// The format must hold a single conversion for a long, such as %ld or %02lx; longer results are
// cut to the buffer.
std::string printf1(const char* format, long value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

CLineDraw::CLineDraw(std::uint16_t viewKind, QWidget* parent) : CDataItem(viewKind, parent) {}

CLineDraw::~CLineDraw()
{
    // The stream's read calls get this buffer by address, so it is released with the matching
    // library call and not with delete.
    MmsWorkFree(m_readBuffer);
}

// ---- records ----

bool CLineDraw::readShownRecord(std::int32_t index, tagAEFORM& record)
{
    // Copies the record while the lock is held, because the pointer from the stream belongs to the
    // song. On failure the caller's record is left untouched.
    CStream* song = GetPhrsClass();
    if (!song || index < 1)
        return false;
    std::scoped_lock lock(*song);
    tagAEFORM* r = nullptr;
    if (song->MmsReadShowRec(index, &r) != MmsStatus::Ok || !r)
        return false;
    record = *r;
    return true;
}

// Returns the variable-length bytes of a word, SysEx or meta event, or an empty span for groups
// without cells and on failure. The span points into m_readBuffer, so the next call overwrites
// what an earlier one returned.
std::span<const std::uint8_t> CLineDraw::readEventData(std::int32_t index, const tagAEFORM& record)
{
    m_readLength = 0;
    CStream* song = GetPhrsClass();
    const int group = displayGroupOf(&record);
    CellKind kind{};
    if (!song || !groupHasCells(group, kind))
        return {};
    // drawList already holds this lock when it comes here, so the lock has to be one that the same
    // thread can take again.
    std::scoped_lock lock(*song);
    tagAEFORM* r = nullptr;
    // Puts the stream on the record; the data reads below name no index and work from that
    // position.
    if (song->MmsReadShowRec(index, &r) != MmsStatus::Ok || !r)
        return {};
    int rc = MmsStatus::Ok;
    if (group == Group::Word) {
        // The word reader wants a char pointer, so the buffer goes through a local variable and is
        // stored back in case the call has replaced it.
        char* text = reinterpret_cast<char*>(m_readBuffer);
        rc = song->MmsReadWord(&text, &m_readCapacity, &m_readLength, nullptr);
        m_readBuffer = reinterpret_cast<unsigned char*>(text);
    } else if (group == Group::SysEx) {
        rc = song->MmsReadSysEx(&m_readBuffer, &m_readCapacity, &m_readLength);
    } else {
        rc = song->MmsReadMeta(&m_readBuffer, &m_readCapacity, &m_readLength);
    }
    if (rc != MmsStatus::Ok || !m_readBuffer)
        m_readLength = 0;
    // Keeps the span inside the buffer even if the length reported is negative or greater than the
    // capacity.
    m_readLength = std::clamp(m_readLength, 0L, m_readCapacity);
    return {m_readBuffer, static_cast<std::size_t>(m_readLength)};
}

RowText CLineDraw::rowText(const tagAEFORM& record, std::span<const std::uint8_t> data, bool current)
{
    RowContext ctx;
    ctx.showOffset = beatNumberOffset;
    ctx.tickDivisor = tickDivisor;
    // Without measure records the context keeps its default position. TickToMeas leaves its result
    // in the map's own fields, which must be read before the next conversion.
    if (CMeasure* map = GetMeasClass(); map && map->MmsSaveRecCount() > 0) {
        map->TickToMeas(record.tick());
        ctx.measure = map->m_lMeas;
        ctx.beat = static_cast<int>(map->m_lBeat);
        ctx.tickInBeat = static_cast<int>(map->m_lTick);
    }
    ctx.data = data;
    const int group = displayGroupOf(&record);
    int multi = -1;
    for (const ColumnDesc& c : columnGroup(group))
        if (c.editKind == EditKind::Multi)
            multi = c.multi;
    if (multi >= 0) {
        ctx.cells = columns().multiColumn(multi).cells;
        // Only the current row follows the field cursor's data scroll; the other rows show their
        // data from the first byte.
        ctx.dataOffset = current && fieldCursor.group == group ? fieldCursor.dataOffset : 0;
    }
    return buildRowText(record, ctx);
}

// ---- geometry and drawing ----

gdi::Rect CLineDraw::rowRect(int row) const
{
    // One pixel more above and below the row, as clearRow draws the upper separator line one pixel
    // above the row's top.
    return {area.left, rowTop(row) - 1, area.right, rowTop(row + 1) + 1};
}

// Asks for a repaint and draws nothing itself. Mode 0 covers the whole client area, other modes
// the current row, plus the header when group is not 0.
void CLineDraw::paint(int mode, int group)
{
    if (mode == 0) {
        update(GetClientRect());
        return;
    }
    const gdi::Rect r = rowRect(rowOfIndex(oldSet.index));
    update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    if (group != 0) {
        const gdi::Rect h = rowRect(0);
        update(QRect(h.left, h.top, h.right - h.left, h.bottom - h.top));
    }
}

void CLineDraw::drawTextAt(ScaleCanvas& canvas, int right, int top, std::string_view text, gdi::Color colour)
{
    if (text.empty())
        return;
    const int lh = GetLineHeight();
    // The box ends at the column's right edge and reaches 40 character widths to the left, so
    // short texts line up at the right.
    canvas.drawText({right - 40 * columns().charWidth(), top + 1, right, top + 1 + lh}, text,
        ScaleCanvas::TextAlign::Right, colour);
}

// Measures the text and passes left plus its width as the right edge, so the right-aligned drawing
// starts at left.
void CLineDraw::drawLeftText(ScaleCanvas& canvas, int left, int top, std::string_view text)
{
    if (text.empty())
        return;
    const int width = canvas.textExtent(text).cx;
    drawTextAt(canvas, left + width, top, text, 0);
}

void CLineDraw::clearRow(ScaleCanvas& canvas, int row)
{
    const int top = rowTop(row);
    canvas.fillRect({area.left, top + 1, area.right, rowTop(row + 1) - 1}, kListBackground);
    canvas.drawLine({area.left, top - 1}, {area.right, top - 1}, ScaleCanvas::Line::Solid, kSeparatorDark);
    canvas.drawLine({area.left, top}, {area.right, top}, ScaleCanvas::Line::Solid, kSeparatorLight);
}

// Draws the common labels and those of one group. The group is kept in headerGroup, which
// setFieldCursor later hands to paint.
void CLineDraw::drawHeader(ScaleCanvas& canvas, int group)
{
    headerGroup = group;
    canvas.fillRect({area.left, rowTop(0), area.right, rowTop(1)}, kSeparatorDark);
    const int top = rowTop(0);
    const HeaderText common = headerText(Group::Common, 0, 0);
    const auto commonColumns = columnGroup(Group::Common);
    for (std::size_t i = 0; i < commonColumns.size(); ++i)
        drawTextAt(canvas, commonColumns[i].right, top, common.labels[i], 0);
    // The cell numbers follow the data scroll only while the field cursor is in this group.
    const int offset = fieldCursor.group == group ? fieldCursor.dataOffset : 0;
    const auto groupColumns = columnGroup(group);
    int cells = 0;
    const MultiColumnDesc* multi = nullptr;
    for (const ColumnDesc& c : groupColumns)
        if (c.editKind == EditKind::Multi) {
            multi = &columns().multiColumn(c.multi);
            cells = multi->cells;
        }
    const HeaderText header = headerText(group, offset, cells);
    for (std::size_t i = 0; i < groupColumns.size() && i < header.labels.size(); ++i)
        drawTextAt(canvas, groupColumns[i].right, top, header.labels[i], 0);
    if (!multi)
        return;
    drawTextAt(canvas, multi->right, top, header.firstNumber, 0);
    for (std::size_t i = 0; i < header.cells.size(); ++i)
        drawTextAt(canvas, multi->right + static_cast<int>(i) * multi->step, top, header.cells[i], 0);
}

// For cells the highlight is the first cell's box shifted by cell times step: cell 3 with a step
// of 20 lies 60 pixels to the right.
void CLineDraw::fillField(ScaleCanvas& canvas, int row)
{
    const ColumnDesc* c = cursorColumn(fieldCursor);
    if (!c)
        return;
    const int top = rowTop(row) + 1;
    const int bottom = rowTop(row + 1) - 1;
    if (const MultiColumnDesc* m = multiColumnOf(fieldCursor)) {
        const int shift = fieldCursor.cell * m->step;
        canvas.fillRect({m->left + shift - 1, top, m->right + shift + 1, bottom}, kFieldCursor);
    } else {
        canvas.fillRect({c->left + 1, top, c->right + 1, bottom}, kFieldCursor);
    }
}

// A solid line and a filled field mean the cursor stands on a record; a dotted line means its tick
// lies elsewhere, and then no field is marked.
void CLineDraw::drawRowCursor(ScaleCanvas& canvas, int row, const tagAEFORM* record, bool onRecord)
{
    const int textLeft = area.left + leftMargin;
    const int top = rowTop(row) - 1;
    const auto style = onRecord ? ScaleCanvas::Line::Solid : ScaleCanvas::Line::Dotted;
    canvas.drawLine({textLeft, top}, {onRecord ? area.right : area.right - 2, top}, style, kFieldCursor);
    canvas.drawLine({textLeft, top}, {textLeft, top + GetLineHeight()}, style, kFieldCursor);
    if (!onRecord)
        return;
    const int group = displayGroupOf(record);
    // The field cursor may still belong to the group of the record it was on before, whose columns
    // do not exist here. It is moved to this group's column at the remembered place; common
    // columns fit any record and stay.
    if (record && fieldCursor.group != Group::Common && fieldCursor.group != group)
        placeFieldCursorByX(group);
    fillField(canvas, row);
}

void CLineDraw::drawCells(ScaleCanvas& canvas, const RowText& text, int top)
{
    for (const ColumnDesc& c : columnGroup(text.group)) {
        if (c.editKind != EditKind::Multi)
            continue;
        const MultiColumnDesc& m = columns().multiColumn(c.multi);
        for (const Cell& cell : text.cells)
            drawTextAt(canvas, m.right + cell.index * m.step, top, cell.text, 0);
        drawTextAt(canvas, area.right, top, text.marker, 0);
    }
}

// readMode chooses where the bytes come from: kDrawEditCopy draws editCopy without reading the
// song, the other modes read the song, and kReadAndRefreshCopy also loads the result into
// editCopy.
void CLineDraw::drawRecordRow(ScaleCanvas& canvas, const tagAEFORM& record, int row, int readMode, std::int32_t index)
{
    const int group = displayGroupOf(&record);
    CellKind kind{};
    const bool hasCells = groupHasCells(group, kind);
    std::span<const std::uint8_t> data;
    if (hasCells && readMode != kDrawEditCopy)
        data = readEventData(index, record);
    if (hasCells && readMode == kReadAndRefreshCopy) {
        editCopy.load(data, kind);
        // The correcting step waits for the event loop, since it changes the cursor and asks for
        // another paint while this one is still running. With a character on bytes 4 and 5 and the
        // cursor on 5, the step to the left is 1 and lands on 4.
        if (const MultiColumnDesc* m = multiColumnOf(fieldCursor); m && fieldCursor.group == group) {
            fieldCursor.cells = static_cast<std::uint16_t>(m->cells);
            // A cell on the second byte of a character moves onto its first byte.
            if (kind == CellKind::Text && editCopy.mapAt(fieldCursor.dataOffset + fieldCursor.cell) == 2)
                QTimer::singleShot(0, this, [this] { moveFieldCursor(-1); });
        }
    }
    if (hasCells && readMode == kDrawEditCopy)
        data = editCopy.data();
    const RowText text = rowText(record, data, row == rowOfIndex(oldSet.index));
    if (!text.drawn)
        return;
    const int top = rowTop(row);
    const int textLeft = area.left + leftMargin;
    canvas.fillRect({area.left, top + 2, textLeft, rowTop(row + 1) - 1}, text.selected ? kSelectionMark : kListBackground);
    const auto common = columnGroup(Group::Common);
    // The first six common columns are plain black; the status is drawn apart because it has its
    // own colour.
    for (int i = 0; i < 6; ++i)
        drawTextAt(canvas, common[static_cast<std::size_t>(i)].right, top, text.common[static_cast<std::size_t>(i)], 0);
    drawTextAt(canvas, common[CommonColumn::Status].right, top, text.status, text.statusColour);
    const auto kindColumns = columnGroup(group);
    // Bounded by both sizes, as the group can have columns for which the row has no field text.
    for (std::size_t i = 0; i < kindColumns.size() && i < text.fields.size(); ++i)
        drawTextAt(canvas, kindColumns[i].right, top, text.fields[i], 0);
    drawCells(canvas, text, top);
    if (text.commentAtDump)
        drawLeftText(canvas, columns().dumpColumns().back().left, top, text.comment);
    else
        drawLeftText(canvas, columns().commentLeft(), top, text.comment);
}

// Paints the list for updateRect. The current row is drawn whatever the update area is, because
// that keeps editCopy in step with the record under the cursor.
void CLineDraw::drawList(ScaleCanvas& canvas)
{
    UpdateVScrollBar();
    CStream* song = GetPhrsClass();
    const std::int32_t count = song ? static_cast<std::int32_t>(song->MmsShowRecCount()) : 0;
    // An empty list still shows its rows, a header and a cursor on row 1.
    if (count <= 0) {
        canvas.fillRect(area, kListBackground);
        for (int row = 1; row <= visibleRows; ++row)
            clearRow(canvas, row);
        drawHeader(canvas, Group::Nop);
        drawRowCursor(canvas, 1, nullptr, true);
        return;
    }
    // Held over the whole walk, since the steps from record to record rely on the stream's
    // position staying put.
    std::scoped_lock lock(*song);
    tagAEFORM current{};
    const bool hasCurrent = currentRecord(current);
    const int currentRow = rowOfIndex(oldSet.index);
    canvas.fillRect({area.left, rowTop(0), area.right, rowTop(1)}, kListBackground);
    drawHeader(canvas, hasCurrent ? displayGroupOf(&current) : Group::Nop);
    clearRow(canvas, currentRow);
    // The highlight comes after the clearing and before the text, or it would be wiped out or
    // cover the text.
    drawRowCursor(canvas, currentRow, hasCurrent ? &current : nullptr, hasCurrent && oldSet.cursorTick == current.tick());
    if (hasCurrent)
        drawRecordRow(canvas, current, currentRow, kReadAndRefreshCopy, oldSet.index);

    const int lh = std::max(1, GetLineHeight());
    // Turns pixels into rows. With row 0 at 0, a line height of 16 and an update area from 40 to
    // 100, rows 2 to 6 are drawn.
    const int first = std::max(1, (updateRect.top - rowTop(0)) / lh);
    const int last = std::min(visibleRows, (updateRect.bottom - rowTop(0)) / lh);
    // Places the stream anew, as drawing the current row has moved it. Row 1 shows topIndex, so
    // with topIndex 10 and first 3 the walk begins at record 12.
    bool more = first <= last && song->MmsReadShowRec(oldSet.topIndex + first - 1, nullptr) == MmsStatus::Ok;
    for (int row = first; row <= last; ++row) {
        tagAEFORM* r = nullptr;
        if (more) {
            // The first row takes the record just placed, later rows step on. After one failure
            // more stays false and the remaining rows are left blank.
            more = (row == first ? song->MmsCurrentRec(&r) : song->MmsNextShowRec(&r)) == MmsStatus::Ok && r;
        }
        // Skipped only after the stream has stepped, so the rows below keep matching their
        // records.
        if (row == currentRow)
            continue;
        clearRow(canvas, row);
        if (more) {
            // Copied first, because reading the row's data moves the stream again. That read goes
            // to this same record's index, so the next step still leads to the following row.
            const tagAEFORM record = *r;
            drawRecordRow(canvas, record, row, kReadForDrawing, oldSet.topIndex + row - 1);
        }
    }
    // Clears the partly visible strip under the last full row.
    clearRow(canvas, visibleRows + 1);
}

// ---- the field cursor ----

bool CLineDraw::isTextColumn() const
{
    const MultiColumnDesc* m = multiColumnOf(fieldCursor);
    return m && m->kind == CellKind::Text;
}

// Moves pos by one place and leaves fieldCursor alone. Returns 1 when the data scrolled under a
// cell that stayed put, otherwise 0; an unchanged pos with 0 tells moveFieldCursor that there is
// no way on.
int CLineDraw::stepFieldCursor(int direction, FieldCursor& pos)
{
    const ColumnDesc* c = cursorColumn(pos);
    if (!c)
        return 0;
    const MultiColumnDesc* m = c->editKind == EditKind::Multi ? &columns().multiColumn(c->multi) : nullptr;
    const auto cellLeft = [m](int cell) { return m->left + cell * m->step; };
    const auto moveTo = [&](int column) {
        pos.column = static_cast<std::int16_t>(column);
        pos.cell = 0;
        pos.dataOffset = 0;
        rememberedX = columnAt(pos.group, column)->left;
        if (const MultiColumnDesc* target = multiColumnOf(pos))
            rememberedX = target->left;
    };
    // Direction 0 does not move: it settles pos on a stop at or left of its column and takes the
    // new horizontal place.
    if (direction == 0) {
        if (!m) {
            const int stop = columns().stopAtOrLeft(pos.group, pos.column);
            if (stop >= 0)
                pos.column = static_cast<std::int16_t>(stop);
            rememberedX = columnAt(pos.group, pos.column)->left;
        } else {
            rememberedX = cellLeft(pos.cell);
        }
        return 0;
    }
    const bool text = m && m->kind == CellKind::Text;
    const int length = editCopy.length();
    if (direction < 0) {
        if (m) {
            const int p = pos.dataOffset + pos.cell;
            // Steps over both bytes if the byte before is a second one. With offset 4, cell 1 and
            // a character on bytes 3 and 4, the cell stops at 0, which is byte 4; the next drawing
            // of the row then moves back one more, to offset 3.
            const int step = text && editCopy.mapAt(p - 1) == 2 ? 2 : 1;
            if (pos.cell > 0) {
                pos.cell = static_cast<std::uint16_t>(std::max(0, pos.cell - step));
                rememberedX = cellLeft(pos.cell);
                return 0;
            }
            // From the first cell the data scrolls back first; the cursor leaves the column only
            // when offset 0 is reached.
            if (pos.dataOffset > 0) {
                pos.dataOffset = static_cast<std::uint16_t>(std::max(0, pos.dataOffset - step));
                return 1;
            }
        }
        const int stop = columns().stopLeftOf(pos.group, pos.column);
        if (stop >= 0)
            moveTo(stop);
        return 0;
    }
    if (!m) {
        const int stop = columns().stopRightOf(pos.group, pos.column);
        if (stop >= 0)
            moveTo(stop);
        return 0;
    }
    const int cells = m->cells;
    const int p = pos.dataOffset + pos.cell;
    // A lead byte counts as two only when its second byte is there, so a lone one at the end is
    // passed as one cell.
    const int step = text && editCopy.mapAt(p) == 1 && p < length - 1 ? 2 : 1;
    if (pos.cell < cells - step) {
        pos.cell = static_cast<std::uint16_t>(pos.cell + step);
        rememberedX = cellLeft(pos.cell);
        return 0;
    }
    // Scrolls until the last byte has come into view: 20 bytes in 16 cells allow offsets up to 4
    // in single steps, which puts byte 19 in cell 15.
    if (pos.dataOffset < length - cells) {
        pos.dataOffset = static_cast<std::uint16_t>(pos.dataOffset + step);
        return 1;
    }
    return 0;
}

// Puts the cursor on the rightmost editable column that starts at or left of rememberedX.
// rememberedX itself is not changed, so passing a record with other columns does not lose the
// place.
void CLineDraw::placeFieldCursorByX(int group)
{
    const auto groupColumns = columnGroup(group);
    // A cursor already at the start of its column is kept, along with its cell and data offset.
    if (fieldCursor.group == group && fieldCursor.column >= 0
        && fieldCursor.column < static_cast<int>(groupColumns.size())
        && groupColumns[static_cast<std::size_t>(fieldCursor.column)].left == rememberedX)
        return;
    for (int i = static_cast<int>(groupColumns.size()) - 1; i >= 0; --i) {
        const ColumnDesc& c = groupColumns[static_cast<std::size_t>(i)];
        if (c.editKind == EditKind::None || c.left > rememberedX)
            continue;
        fieldCursor.group = static_cast<std::int16_t>(group);
        fieldCursor.column = static_cast<std::int16_t>(i);
        fieldCursor.cell = 0;
        fieldCursor.dataOffset = 0;
        if (c.editKind == EditKind::Multi) {
            const MultiColumnDesc& m = columns().multiColumn(c.multi);
            int cell = 0;
            // Finds the last cell starting at or before the place: with left 300, step 24 and a
            // place of 350, cell 2 starts at 348 and is taken, since cell 3 would start at 372.
            while (cell + 1 < m.cells && m.left + (cell + 1) * m.step <= rememberedX)
                ++cell;
            fieldCursor.cell = static_cast<std::uint16_t>(cell);
            fieldCursor.cells = static_cast<std::uint16_t>(m.cells);
        }
        return;
    }
    fieldCursor = {Group::Common, CommonColumn::Status, 0, 0, 0};
}

// Steps within the group and, when that gets nowhere, crosses between the common columns and those
// of the record's group. At the outer ends it returns without painting or speaking.
void CLineDraw::moveFieldCursor(int direction)
{
    // Cleared first, or currentFieldText would go on announcing the top or bottom of the list
    // instead of the field.
    beforeFirst = false;
    pastEnd = false;
    FieldCursor pos = fieldCursor;
    const int scrolled = stepFieldCursor(direction, pos);
    if (pos == fieldCursor && scrolled == 0) {
        if (direction < 0 && pos.group != Group::Common) {
            // Going left out of a group leads to the last common stop before the comment column.
            pos = {Group::Common, static_cast<std::int16_t>(columns().stopLeftOf(Group::Common, CommonColumn::Comment)), 0, 0, 0};
            rememberedX = columnAt(Group::Common, pos.column)->left;
        } else if (direction > 0 && pos.group == Group::Common) {
            tagAEFORM record{};
            const int group = currentRecord(record) ? displayGroupOf(&record) : Group::Nop;
            const int stop = columns().firstStop(group);
            if (stop < 0)
                return;
            pos = {static_cast<std::int16_t>(group), static_cast<std::int16_t>(stop), 0, 0, 0};
            rememberedX = columnAt(group, stop)->left;
            if (const MultiColumnDesc* m = multiColumnOf(pos)) {
                pos.cells = static_cast<std::uint16_t>(m->cells);
                rememberedX = m->left;
            }
        } else {
            return;
        }
    }
    fieldCursor = pos;
    // Scrolled data changes the cell numbers, so the header is repainted as well in that case.
    paint(1, scrolled ? fieldCursor.group : 0);
    speakCurrentField();
}

// Takes a position directly and without speech. A negative offset becomes 0, and a column that is
// no stop is settled by the step with direction 0.
void CLineDraw::setFieldCursor(FieldCursor position, int dataOffset)
{
    position.dataOffset = static_cast<std::uint16_t>(std::max(0, dataOffset));
    stepFieldCursor(0, position);
    fieldCursor = position;
    paint(1, headerGroup);
}

// ---- speech ----

std::string CLineDraw::commonFieldText(const tagAEFORM& record, int column)
{
    long measure = 0;
    long beat = 0;
    long tick = 0;
    if (CMeasure* map = GetMeasClass(); map && map->MmsSaveRecCount() > 0) {
        map->TickToMeas(record.tick());
        measure = map->m_lMeas;
        beat = map->m_lBeat;
        tick = map->m_lTick;
    }
    // Added to beat, track and channel but not to the measure: with an offset of 1, beat 0 is
    // spoken as 1.
    const int off = beatNumberOffset;
    switch (column) {
    case CommonColumn::Meas: return printf1("%ld小節", measure);
    case CommonColumn::Beat: return printf1("%ld拍", beat + off);
    // Whole division: tick 250 with a divisor of 10 is spoken as 25, and a remainder is dropped.
    case CommonColumn::Tick: return printf1("%ldチック", static_cast<long>(tick / tickDivisor));
    case CommonColumn::Dev: return printf1("%ldデビエーション", record.deviation());
    case CommonColumn::Trk: return printf1("%ldトラック", record.track() + off);
    case CommonColumn::Ch:
        // The channel is spoken for channel events; for other records the text says that there is
        // none.
        return isChannelEvent(record.kind()) ? printf1("%ldチャンネル", record.line() + off) : "チャンネル情報なし";
    case CommonColumn::Status: return CTalkEvent::eventName(record);
    default: return {};
    }
}

std::string CLineDraw::spokenFieldText(const tagAEFORM& record, int group, int column)
{
    if (group == Group::Common)
        return commonFieldText(record, column);
    return CTalkEvent::eventField(record, column);
}

// The list's ends come first, then the common columns, then the byte or character in the current
// cell. The text is Japanese for named fields, as it is meant for speech.
std::string CLineDraw::currentFieldText()
{
    if (beforeFirst)
        return std::string(kAtTop);
    if (pastEnd)
        return std::string(kAtBottom);
    tagAEFORM record{};
    if (!currentRecord(record))
        return {};
    if (fieldCursor.group == Group::Common)
        return commonFieldText(record, fieldCursor.column);
    const MultiColumnDesc* m = multiColumnOf(fieldCursor);
    const int p = fieldCursor.dataOffset + fieldCursor.cell;
    // A cell beyond the data has no byte to read, so the field as a whole is spoken.
    if (!m || p >= editCopy.length())
        return CTalkEvent::eventField(record, fieldCursor.column);
    const auto data = editCopy.data();
    const std::uint8_t byte = data[static_cast<std::size_t>(p)];
    if (m->kind == CellKind::Bytes)
        return printf1("%02lx", byte);
    // Two bytes are converted together only for a lead byte whose second byte exists; a lone one
    // goes through shownChar.
    if (editCopy.mapAt(p) == 1 && p + 1 < editCopy.length())
        return platform::cp932ToUtf8Lenient(std::string(reinterpret_cast<const char*>(&data[static_cast<std::size_t>(p)]), 2));
    return shownChar(byte);
}

// Gives the cell as it is displayed, so byte 10 is "0A" here and "0a" in currentFieldText. Empty
// when the cursor is not on a cell with data.
std::string CLineDraw::currentCellShown()
{
    const MultiColumnDesc* m = multiColumnOf(fieldCursor);
    const int p = fieldCursor.dataOffset + fieldCursor.cell;
    if (!m || p >= editCopy.length())
        return {};
    const auto data = editCopy.data();
    const std::uint8_t byte = data[static_cast<std::size_t>(p)];
    if (m->kind == CellKind::Bytes)
        return printf1("%02lX", byte);
    if (editCopy.mapAt(p) == 1 && p + 1 < editCopy.length())
        return platform::cp932ToUtf8Lenient(std::string(reinterpret_cast<const char*>(&data[static_cast<std::size_t>(p)]), 2));
    return shownChar(byte);
}

// Gives the cursor's place in the record's list of stops, or -1 when there is no record or the
// cursor still belongs to another group.
int CLineDraw::currentStop()
{
    tagAEFORM record{};
    if (!currentRecord(record))
        return -1;
    const std::vector<Stop> stops = stopsOf(displayGroupOf(&record));
    const auto found = std::find(stops.begin(), stops.end(), Stop{fieldCursor.group, fieldCursor.column});
    return found == stops.end() ? -1 : static_cast<int>(found - stops.begin());
}

std::string CLineDraw::accessibleCellText(std::int32_t index, int stop)
{
    tagAEFORM record{};
    if (!readShownRecord(index, record))
        return {};
    const int group = displayGroupOf(&record);
    const std::vector<Stop> stops = stopsOf(group);
    if (stop < 0 || stop >= static_cast<int>(stops.size()))
        return {};
    const Stop& at = stops[static_cast<std::size_t>(stop)];
    const bool onCursor = index == oldSet.index && at == Stop{fieldCursor.group, fieldCursor.column};
    const bool onCell = onCursor && multiColumnOf(fieldCursor) != nullptr;
    // Japanese prefers the spoken wording; an empty one falls through to the displayed text, which
    // the other languages use at once.
    if (platform::StringTable::language() == platform::UiLanguage::Japanese) {
        const std::string spoken = onCell ? currentFieldText() : spokenFieldText(record, at.group, at.column);
        if (!spoken.empty())
            return spoken;
    }
    if (onCell)
        if (std::string shown = currentCellShown(); !shown.empty())
            return shown;
    CellKind kind{};
    std::span<const std::uint8_t> data;
    // The current row is described from editCopy, the same bytes the cursor works on, while other
    // rows are read from the song.
    if (index == oldSet.index)
        data = editCopy.data();
    else if (groupHasCells(group, kind))
        data = readEventData(index, record);
    const std::vector<std::string> texts = stopTexts(rowText(record, data, index == oldSet.index));
    // The index was checked against stopsOf, so stopTexts has to give one text per stop in the
    // same order.
    return texts[static_cast<std::size_t>(stop)];
}

void CLineDraw::speakCurrentField()
{
    // Without this check a list in the background would talk over the window in use.
    if (!MidiViewCore::hasFocus())
        return;
    announceCurrentCell();
    if (const std::string text = currentFieldText(); !text.empty())
        m_talker.speak(text);
}

void CLineDraw::announceCurrentCell(bool always)
{
    if (!QAccessible::isActive())
        return;
    const int stop = currentStop();
    if (stop < 0)
        return;
    // Rows are numbered as if they had equally many stops: with a widest row of 12, record 3 and
    // stop 4 give (3 - 1) * 12 + 4 = 28.
    const int item = (oldSet.index - 1) * static_cast<int>(widestStops()) + stop;
    std::string text = accessibleCellText(oldSet.index, stop);
    // Repeated calls for an unchanged cell stay silent unless the caller insists, as after a
    // change of focus.
    if (!always && item == m_toldItem && text == m_toldText)
        return;
    // False when the cell is the same but its text changed, so the accessibility call can tell an
    // edit from a move.
    const bool moved = always || item != m_toldItem;
    m_toldItem = item;
    m_toldText = std::move(text);
    midi_accessibility::announceItem(*this, item, moved);
}

// Speaks a tick as measure, beat and tick without looking at records or focus. Without a measure
// map the values are 0, with the number offset still added to the beat.
void CLineDraw::speakPosition(std::int32_t tick)
{
    long measure = 0;
    long beat = 0;
    long inBeat = 0;
    if (CMeasure* map = GetMeasClass(); map && map->MmsSaveRecCount() > 0) {
        map->TickToMeas(tick);
        measure = map->m_lMeas;
        beat = map->m_lBeat;
        inBeat = map->m_lTick;
    }
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%ld小節 %ld拍 %ldチック", measure, beat + beatNumberOffset,
        static_cast<long>(inBeat / tickDivisor));
    m_talker.speak(buffer);
}
