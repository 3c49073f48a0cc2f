/*
 * Turns an event record into the texts of one list row, and gives the matching header and the
 * stops among its columns. buildRowText settles the display group first, since that picks the
 * status, the columns and the comment; the bytes or characters shown in cells come from the
 * context's data, not from the record. stopsOf and stopTexts walk the same shared column layout as
 * buildRowText, so a column index means the same in each. Double-byte text is read as CP932 and
 * leaves as UTF-8. The record itself is only read.
 */
#include "midiedit/core/EventRowText.h"

#include "libs/dwmms/MmsUtil.h"
#include "libs/dwmms/tagAEFORM.h"
#include "midiedit/core/EventListTables.h"
#include "platform/encoding/Cp932.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace event_list {

namespace {

std::string format(const char* fmt, ...)
{
    char buffer[96];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    // vsnprintf answers the length the full text would have had, so it is cut to the 95 characters
    // that fit; an error, below 0, gives an empty string.
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1))) : std::string();
}

std::string comment(std::string_view text)
{
    // Empty stays empty, so a row without a comment does not show a bare "// ".
    return text.empty() ? std::string() : "// " + std::string(text);
}

long divided(double value, double divisor)
{
    // A divisor of 0 counts as 1. The cast drops the fraction: 100 ticks with divisor 8 give 12.
    return static_cast<long>(value / (divisor != 0.0 ? divisor : 1.0));
}

bool isDoubleByte(std::span<const std::uint8_t> data, std::size_t p)
{
    // A lead byte at the very end of the data has no partner and counts as a single byte.
    return p + 1 < data.size() && platform::isCp932LeadByte(data[p]) && platform::isCp932TrailByte(data[p + 1]);
}

// A column's number in the column's format: a real number for a format of
// reals, a long for "%ld", else an int.
std::string fieldText(const tagAEFORM& record, const ColumnDesc& column, int showOffset, double tickDivisor)
{
    if (!column.format || column.field.type == FieldType::None)
        return {};
    const double value = shownValue(record, column.field, showOffset, tickDivisor);
    if (column.field.form == FieldForm::NoteName)
        return noteText(static_cast<int>(value));
    // The argument's type must fit the format, and it is picked from letters found anywhere in the
    // pattern. A literal 'f' in the text of an integer format would therefore pass a double.
    const std::string_view pattern = column.format;
    if (pattern.find('f') != std::string_view::npos)
        return format(column.format, value);
    if (pattern.find("ld") != std::string_view::npos)
        return format(column.format, static_cast<long>(value));
    return format(column.format, static_cast<int>(value));
}

const ColumnLayout& templates()
{
    static const ColumnLayout layout;
    return layout;
}

std::string trimmed(std::string_view text)
{
    // Only blanks go; a text of blanks alone becomes empty, which append then skips.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Joins the pieces that are not empty with a blank.
void append(std::string& text, std::string_view piece)
{
    const std::string shown = trimmed(piece);
    if (shown.empty())
        return;
    if (!text.empty())
        text += ' ';
    text += shown;
}

bool isDataGroup(int group)
{
    return group == Group::SysEx || group == Group::SeqSpec || group == Group::Meta || group == Group::Words
        || (group >= Group::TextFirst && group <= Group::TextLast);
}

}  // namespace

std::string noteText(int note)
{
    // Clamping keeps both lookups inside their tables. Note 60 gives 60 % 12 = 0 and 60 / 12 = 5,
    // shown as " (C 4)".
    const int n = std::clamp(note, 0, 127);
    return format(" (%s%s)", std::string(kNoteNames[static_cast<std::size_t>(n % 12)]).c_str(),
        std::string(kOctaveNames[static_cast<std::size_t>(n / 12)]).c_str());
}

std::string keyName(int sharps, int minor)
{
    if (sharps < -7 || sharps > 7 || minor < 0 || minor > 1)
        return std::string(kUnknownName);
    // Three flats, minor: 2 x (-3 + 7) + 1 = 9, which is "C Minor".
    return std::string(kKeyNames[static_cast<std::size_t>(2 * (sharps + 7) + minor)]);
}

std::string pairComment(int controller, int msb, int lsb)
{
    std::span<const PairComment> table;
    if (controller == 0)
        table = kBankSelectComments;
    else if (controller == 101)
        table = kRpnComments;
    else if (controller == 99)
        table = kNrpnComments;
    for (const PairComment& c : table)
        if ((c.msb < 0 || c.msb == msb) && (c.lsb < 0 || c.lsb == lsb))
            return std::string(c.text);
    return {};
}

std::string programComment(int line, int program)
{
    // Seven bits keep the index below 128; 200 becomes 72, "Piccolo".
    const int p = program & 127;
    // Channel 10 is the rhythm channel on both ports.
    if (line == 9 || line == 25)
        return std::string(drumSetName(p));
    return std::string(kProgramNames[static_cast<std::size_t>(p)]);
}

void statusOf(const tagAEFORM& record, std::string& text, gdi::Color& colour)
{
    // The group's own name and colour are the default; the branches below replace them where byte
    // 4 of the record tells more.
    const int group = displayGroupOf(&record);
    const EventName& name = kEventNameTable[static_cast<std::size_t>(group)];
    text = std::string(name.name);
    colour = kEventTextPalette[static_cast<std::size_t>(name.colour)];
    const int b4 = record.u8(4);
    if (group == Group::Control || group == Group::ControlPair) {
        const int row = controllerRow(record);
        const ControlName& c = kControllerNameTable[static_cast<std::size_t>(row)];
        text = row == 0 ? format("Cont:0x%02X", b4) : std::string(c.name);
        colour = kEventTextPalette[static_cast<std::size_t>(c.colour)];
    } else if (group == Group::Mode) {
        const int row = modeRow(record);
        const ControlName& c = kModeNameTable[static_cast<std::size_t>(row)];
        text = row == 0 ? format("Mode:0x%02X", b4) : std::string(c.name);
        colour = kEventTextPalette[static_cast<std::size_t>(c.colour)];
    } else if (group == Group::SeqSpec) {
        text = format("Maker:0x%02X", b4);
    } else if (group == Group::Meta) {
        text = format("Meta:0x%02X", b4);
    }
}

std::string shownChar(std::uint8_t byte)
{
    // Zero shows as a blank, unlike the other control codes, which end up as a dot.
    if (byte == 0)
        return " ";
    if (byte >= 0x20 && byte <= 0x7E)
        return std::string(1, static_cast<char>(byte));
    if (platform::isCp932HalfWidthKana(byte))
        return platform::cp932ToUtf8Lenient(std::string(1, static_cast<char>(byte)));
    return ".";
}

std::vector<Cell> byteCells(std::span<const std::uint8_t> data, int offset, int cells)
{
    std::vector<Cell> out;
    for (int i = 0; i < cells && offset + i < static_cast<int>(data.size()); ++i)
        out.push_back({i, format("%02X", data[static_cast<std::size_t>(offset + i)])});
    return out;
}

std::vector<Cell> textCells(std::span<const std::uint8_t> data, int offset, int cells)
{
    std::vector<Cell> out;
    // Reading starts at the offset without looking back, so a window that begins on a trail byte
    // takes that byte as the start of a character.
    std::size_t p = static_cast<std::size_t>(std::max(offset, 0));
    for (int i = 0; i < cells && p < data.size();) {
        if (isDoubleByte(data, p)) {
            // A pair is never split: with one cell left the loop ends and that cell gets no entry.
            if (i + 1 >= cells)
                break;
            const std::string pair(reinterpret_cast<const char*>(&data[p]), 2);
            // The pair is entered at the second of its two cells. With 0x41 0x82 0xA0 and three
            // cells, "A" goes to cell 0 and the pair to cell 2.
            out.push_back({i + 1, platform::cp932ToUtf8Lenient(pair)});
            i += 2;
            p += 2;
        } else {
            out.push_back({i, shownChar(data[p])});
            ++i;
            ++p;
        }
    }
    return out;
}

std::string moreMarker(std::size_t length, int offset, int cells)
{
    // With offset 8 and 32 cells, 40 bytes just fit and give two blanks, while 41 give ">>". Both
    // answers have the same width.
    return static_cast<long>(length) > static_cast<long>(offset) + cells ? ">>" : "  ";
}

std::vector<std::uint8_t> characterMap(std::span<const std::uint8_t> text)
{
    std::vector<std::uint8_t> map(text.size(), 0);
    for (std::size_t p = 0; p < text.size(); ++p)
        if (isDoubleByte(text, p)) {
            map[p] = 1;
            map[p + 1] = 2;
            // Steps over the trail byte, which can itself lie in the lead range: 0x83 0x83 0x41
            // gives 1, 2, 0, but testing the second byte again would give 1, 1, 2.
            ++p;
        }
    return map;
}

RowText buildRowText(const tagAEFORM& record, const RowContext& ctx)
{
    RowText row;
    row.group = displayGroupOf(&record);
    row.selected = record.hasFlag(AeFlag::Selected);
    const int group = row.group;
    // A data group's record without the MultiHead flag gets no text. The early return leaves
    // fields and cells empty, so stopTexts has to cope with such a row.
    if (isDataGroup(group) && !record.hasFlag(AeFlag::MultiHead)) {
        row.drawn = false;
        return row;
    }
    const int off = ctx.showOffset;
    const double div = ctx.tickDivisor;
    const auto common = templates().columnGroup(Group::Common);
    row.common[0] = format(common[0].format, ctx.measure);
    // The offset is added to the beat but not to the measure, which is printed as it comes.
    row.common[1] = format(common[1].format, ctx.beat + off);
    row.common[2] = format(common[2].format, static_cast<int>(divided(ctx.tickInBeat, div)));
    for (const int c : {CommonColumn::Dev, CommonColumn::Trk, CommonColumn::Ch})
        row.common[static_cast<std::size_t>(c)] = fieldText(record, common[static_cast<std::size_t>(c)], off, div);
    // Must come after the loop above, which has just filled the channel column.
    if (!isChannelEvent(record.kind()))
        row.common[CommonColumn::Ch] = " ";
    statusOf(record, row.status, row.statusColour);

    const auto columns = templates().columnGroup(group);
    // Each column gets an entry, even an empty one, so field i belongs to column i.
    row.fields.assign(columns.size(), std::string());
    for (std::size_t i = 0; i < columns.size(); ++i)
        row.fields[i] = fieldText(record, columns[i], off, div);
    const auto b = [&](int i) { return static_cast<int>(record.u8(i)); };
    switch (group) {
    case Group::Control:
        if (record.u8(4) == kPanController) {
            const int pan = record.i8(8);
            row.comment = pan > 0 ? format("// Right %d", pan) : pan < 0 ? format("// Left %d", -pan) : "// Center";
        }
        break;
    case Group::ControlPair:
        row.comment = comment(pairComment(b(4), b(8), b(9)));
        break;
    case Group::ProgChange:
        row.comment = comment(programComment(record.line(), b(4)));
        break;
    case Group::Pitch:
        row.comment = format("// Range %d", b(12));
        break;
    case Group::Smpte:
        row.comment = comment(nameAt(kSmpteRates, b(6)));
        break;
    case Group::TimeSig:
        if (record.u8(9) != 0)
            row.comment = comment("Invalid Tick Position");
        break;
    case Group::KeySig:
        // Byte 4 is read signed because flats are negative; byte 5 is 1 for minor.
        row.comment = comment(keyName(record.i8(4), b(5)));
        break;
    case Group::MeasLine:
        row.comment = comment(nameAt(kBarLineNames, b(4)));
        break;
    case Group::Dynamic:
        row.comment = comment(nameAt(kDynamicsNames, b(12)));
        break;
    case Group::Ornament:
        row.comment = comment(nameAt(kOrnamentNames, b(12)));
        break;
    default:
        // Gathers one character for each column that has a field, read as a raw byte at the
        // field's offset, so the comment follows the dumped columns in order.
        if (isDumpGroup(group)) {
            std::string printable = "// ";
            for (const ColumnDesc& c : columns)
                if (c.field.type != FieldType::None)
                    printable += shownChar(record.u8(c.field.offset));
            row.comment = printable;
            row.commentAtDump = true;
        }
        break;
    }

    CellKind kind{};
    if (groupHasCells(group, kind)) {
        row.cells = kind == CellKind::Bytes ? byteCells(ctx.data, ctx.dataOffset, ctx.cells)
                                            : textCells(ctx.data, ctx.dataOffset, ctx.cells);
        row.marker = moreMarker(ctx.data.size(), ctx.dataOffset, ctx.cells);
    }
    return row;
}

std::vector<Stop> stopsOf(int group)
{
    std::vector<Stop> stops;
    for (const int g : {static_cast<int>(Group::Common), group}) {
        const auto columns = templates().columnGroup(g);
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].editKind != EditKind::None)
                stops.push_back({g, static_cast<int>(i)});
    }
    return stops;
}

std::size_t widestStops()
{
    static const std::size_t widest = [] {
        std::size_t most = 0;
        for (int group = 0; group < Group::Count; ++group)
            most = std::max(most, stopsOf(group).size());
        return most;
    }();
    return widest;
}

std::vector<std::string> stopTexts(const RowText& row)
{
    const std::vector<Stop> stops = stopsOf(row.group);
    std::vector<std::string> texts(stops.size());
    const auto columnText = [&row](const Stop& stop, const ColumnDesc& column) {
        if (stop.group == Group::Common)
            return stop.column < static_cast<int>(row.common.size()) ? row.common[static_cast<std::size_t>(stop.column)]
                                                                     : std::string();
        if (column.editKind == EditKind::Multi) {
            // Hex bytes are parted by blanks, as in "F0 41", while characters run together as
            // text.
            std::string cells;
            for (const Cell& cell : row.cells)
                cells += (!cells.empty() && column.multi == ColumnLayout::kBytes ? " " : "") + cell.text;
            return cells;
        }
        // A row that is not drawn has no fields, so the index is checked and the text stays empty.
        return stop.column < static_cast<int>(row.fields.size()) ? row.fields[static_cast<std::size_t>(stop.column)]
                                                                  : std::string();
    };
    // Stays on the last stop met, across both groups, so a group column that is no stop adds its
    // text to the stop before it. Common columns that are no stop are left out.
    std::size_t current = 0;
    for (const int g : {static_cast<int>(Group::Common), row.group}) {
        const auto columns = templates().columnGroup(g);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const Stop here{g, static_cast<int>(i)};
            const auto found = std::find(stops.begin(), stops.end(), here);
            if (found != stops.end()) {
                current = static_cast<std::size_t>(found - stops.begin());
                std::string& text = texts[current];
                if (g == Group::Common && here.column == CommonColumn::Status) {
                    append(text, row.status);
                } else {
                    append(text, columns[i].label ? columns[i].label : "");
                    append(text, columnText(here, columns[i]));
                }
            } else if (g != Group::Common && i < row.fields.size()) {
                append(texts[current], row.fields[i]);
            }
        }
    }
    std::string_view comment = row.comment;
    if (comment.rfind("// ", 0) == 0)
        comment.remove_prefix(3);
    // The comment belongs to no column and goes with the last stop; this relies on there being at
    // least one.
    append(texts.back(), comment);
    return texts;
}

HeaderText headerText(int group, int dataOffset, int cells)
{
    HeaderText header;
    for (const ColumnDesc& c : templates().columnGroup(group))
        header.labels.push_back(c.label ? c.label : "");
    CellKind kind{};
    if (!groupHasCells(group, kind))
        return header;
    // The cells show two digits at most, so from 100 on the first position is also given in full:
    // offset 128 gives "129" here and "29" in the first cell.
    if (kind == CellKind::Bytes && dataOffset + 1 >= 100)
        header.firstNumber = format("%3d", dataOffset + 1);
    for (int i = 0; i < cells; ++i) {
        // Positions count from 1. The ruler over the first ten text cells reads "....v....1";
        // position 20 shows "2" and 100 shows "0".
        const int n = dataOffset + i + 1;
        if (kind == CellKind::Bytes)
            header.cells.push_back(n < 10 ? format("c%d", n) : format("%2d", n % 100));
        else if (n % 10 == 5)
            header.cells.emplace_back("v");
        else if (n % 10 == 0)
            header.cells.push_back(std::to_string((n % 100) / 10));
        else
            header.cells.emplace_back(".");
    }
    return header;
}

}  // namespace event_list
