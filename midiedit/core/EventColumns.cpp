/*
 * Sorts event records into display groups, describes the columns of each group in constant
 * templates, and places copies of those columns in pixels for one view. displayGroupOf turns a
 * record into a group number, templateOf turns that into a column list, and fieldOf picks the
 * record field behind a column, which storedValue and shownValue then read. These functions work
 * on the shared templates and need no layout. ColumnLayout copies the templates when it is
 * constructed, and layout() writes positions into those copies alone. The cursor functions walk a
 * group's columns and skip those whose edit kind is None.
 */
#include "midiedit/core/EventColumns.h"

#include "libs/dwmms/MmsUtil.h"
#include "libs/dwmms/tagAEFORM.h"
#include "midiedit/core/EventListTables.h"

#include <algorithm>
#include <initializer_list>

namespace event_list {

namespace {

using enum FieldType;

// The limits apply to the number as typed, not as stored. For FromOne, setFieldValue shifts both
// by the show offset: the channel's 0 to 31 accepts 1 to 32 with an offset of 1 and still stores 0
// to 31. For Ticks they are checked before the tick divisor is multiplied in.
constexpr RecordField clamped(FieldType type, int offset, int low, int high, FieldForm form = FieldForm::Number)
{
    return {static_cast<std::int8_t>(offset), type, form, FieldEdit::Clamped, low, high};
}

// Typed as it comes, cut to the field's width.
constexpr RecordField typed(FieldType type, int offset, FieldForm form = FieldForm::Number)
{
    return {static_cast<std::int8_t>(offset), type, form, FieldEdit::Free, 0, 0};
}

// Shown, never typed.
constexpr RecordField shown(FieldType type, int offset, FieldForm form = FieldForm::Number)
{
    return {static_cast<std::int8_t>(offset), type, form, FieldEdit::None, 0, 0};
}

// Among the edits built here, LowByte is the one that uses low and high. Pan, Mode, Bend and
// Denominator work out their own ranges in setFieldValue, so limits passed for them would have no
// effect.
constexpr RecordField special(FieldType type, int offset, FieldForm form, FieldEdit edit, int low = 0, int high = 0)
{
    return {static_cast<std::int8_t>(offset), type, form, edit, low, high};
}

// Measure, beat and tick share this one field. It has no offset, so storedValue answers 0 for it,
// and the column index tells the position code which of the three is meant.
constexpr RecordField kPosition{-1, None, FieldForm::Position, FieldEdit::Position, 0, 0};

// Gap and width count characters; layoutGroup multiplies them by the character width. An edit kind
// of 0 keeps the field cursor off the column, and a column given no field gets an empty one that
// cannot be typed.
constexpr ColumnDesc col(const char* label, const char* format, int gap, int width, int editKind,
    RecordField field = {}, int flag = 0)
{
    ColumnDesc c;
    c.label = label;
    c.format = format;
    c.gap = gap;
    c.width = width;
    c.editKind = editKind;
    c.flag = flag;
    c.field = field;
    return c;
}

// The width stays 0 because a cell column runs to the right edge of the view; the size of a cell
// comes from the MultiColumnDesc that multi selects.
constexpr ColumnDesc cells(int multi, int gap)
{
    ColumnDesc c;
    c.gap = gap;
    c.editKind = EditKind::Multi;
    c.multi = multi;
    return c;
}

using Columns = std::initializer_list<ColumnDesc>;

// The order has to match the CommonColumn indices: the position code tells measure, beat and tick
// apart by column index, and layout() reaches the comment column the same way. The last entry's
// gap and width are not used for placing, since layout() stops before it and sets its position
// itself.
const Columns kCommon{col("Meas", "%5ld", 0, 5, 2, kPosition), col("Beat", "%4d", 1, 4, 3, kPosition),
    col("Tick", "%5d", 1, 5, 3, kPosition), col("Dev", "%5d", 1, 5, 2, typed(I16, 18, FieldForm::Ticks)),
    col("Trk", "%3d", 1, 3, 3, clamped(U8, 2, 0, 255, FieldForm::FromOne)),
    col("Ch", "%3d", 1, 3, 3, clamped(U8, 1, 0, 31, FieldForm::FromOne)), col(nullptr, nullptr, 1, 1, 0),
    col("Status", nullptr, 1, 10, 1), col(nullptr, "// %s", 6, 0, 0)};
// Two stored values appear twice, once to type and once to read. Byte 8 is the note number and
// then its name; the length at 4 is shown in ticks and then in quarters, so a stored 720 gives
// 1.500.
const Columns kNote{col("Note", "%5d", 2, 5, 4, clamped(U8, 8, 0, 127)),
    col(nullptr, " (%s%s)", 1, 5, 0, shown(U8, 8, FieldForm::NoteName)),
    col("OnVel", "%5d", 1, 5, 4, clamped(U8, 9, 1, 127)),
    col("Duration", "%8ld", 1, 8, 3, clamped(U32, 4, 0, 491520, FieldForm::Ticks)),
    col(nullptr, " (%5.3f)", 1, 7, 0, shown(U32, 4, FieldForm::Quarters))};
const Columns kEndOfData{col(nullptr, nullptr, 2, 5, 1)};
const Columns kChnAfter{col("Value", "%5d", 2, 5, 4, clamped(U8, 8, 0, 127))};
const Columns kProgChange{col("Value", "%5d", 2, 5, 4, clamped(U8, 4, 0, 127, FieldForm::FromOne))};
const Columns kControl{col("Value", "%5d", 2, 5, 4, special(U8, 8, FieldForm::Pan, FieldEdit::Pan))};
const Columns kMode{col("Value", "%5d", 2, 5, 4, special(U8, 8, FieldForm::Number, FieldEdit::Mode))};
const Columns kSeqNumber{col("Value", "%5d", 2, 5, 4, clamped(U16, 4, 0, 65535))};
const Columns kChPrefix{col("Value", "%5d", 2, 5, 4, clamped(U8, 4, 0, 31, FieldForm::FromOne))};
const Columns kPolAfter{
    col("Note", "%5d", 2, 5, 4, clamped(U8, 4, 0, 127)), col("Value", "%5d", 1, 5, 4, clamped(U8, 8, 0, 127))};
// The 8-byte number fills bytes 4 to 11. Byte 12, right behind it, holds the bend range in
// semitones that limits what can be typed.
const Columns kPitch{col("Cent", "%9.3f", 2, 9, 7, special(F64, 4, FieldForm::Number, FieldEdit::Bend))};
const Columns kPair{
    col("MSB", "%5d", 2, 5, 4, clamped(U8, 8, 0, 127)), col("LSB", "%5d", 1, 5, 4, clamped(U8, 9, 0, 127))};
const Columns kTempo{col("M.M.", "%9.3f", 2, 9, 7, clamped(F64, 4, 0, 10000))};
const Columns kTimeSig{col("Num", "%5d", 2, 5, 3, clamped(U8, 8, 1, 255)),
    col("/ Den", "%5d", 1, 5, 3, special(U16, 10, FieldForm::Denominator, FieldEdit::Denominator))};
// The signed count of accidentals is written through the unsigned byte setter and read back as I8,
// so -3 is stored as 0xFD and shows as -3 again.
const Columns kKeySig{
    col("#,b", "%5d", 2, 5, 6, clamped(I8, 4, -7, 7)), col("MajMin", "%5d", 1, 5, 5, clamped(U8, 5, 0, 1), 1)};
const Columns kSmpte{col("Type", "%5d", 2, 5, 4, clamped(U8, 6, 0, 3)), col("Hour", "%5d", 1, 5, 4, clamped(U8, 7, 0, 23)),
    col("Min", "%5d", 1, 5, 4, clamped(U8, 8, 0, 59)), col("Sec", "%5d", 1, 5, 4, clamped(U8, 9, 0, 59)),
    col("Frame", "%5d", 1, 5, 4, clamped(U8, 10, 0, 127)), col("Fract", "%5d", 1, 5, 4, clamped(U8, 11, 0, 127))};
const Columns kPort{col("Port", "%5d", 2, 5, 4, clamped(U8, 4, 0, 1))};
const Columns kRest{col("Pos", "%5d", 2, 5, 2, shown(U8, 8))};
const Columns kStaff{col("Clef0", "%5d", 2, 5, 4, clamped(U8, 12, 0, 2)),
    col("Clef1", "%5d", 1, 5, 4, clamped(U8, 13, 0, 2)), col("Top", "%5d", 1, 5, 2, clamped(U16, 6, 0, 65535)),
    col("Gap", "%5d", 1, 5, 2, clamped(U16, 8, 0, 65535)), col("Btm", "%5d", 1, 5, 2, clamped(U16, 10, 0, 65535))};
// Fields made with typed() have no range. A number too large for the 16 bits loses its upper bits
// when stored.
const Columns kBalken{col("Pos0", "%5d", 2, 5, 2, typed(I16, 8)), col("Pos1", "%5d", 1, 5, 2, typed(I16, 10))};
const Columns kMeasLine{col("ID", "%5d", 2, 5, 4, clamped(U8, 4, 0, 5))};
const Columns kDynamic{col("ID", "%5d", 2, 5, 4, clamped(U8, 12, 0, 17)), col("Pos", "%5d", 1, 5, 2, typed(I16, 8)),
    col("Width", "%5d", 1, 5, 2, typed(I32, 4))};
const Columns kOrnament{col("ID", "%5d", 2, 5, 4, clamped(U8, 12, 0, 5)),
    col("Attr", "%5d", 1, 5, 4, clamped(U8, 13, 0, 9)), col("Pos", "%5d", 1, 5, 2, typed(I16, 8)),
    col("Width", "%5d", 1, 5, 2, typed(I32, 4))};
const Columns kTieSlur{col("Width", "%5d", 2, 5, 2, typed(I32, 4)), col("Y0", "%4d", 1, 4, 2, typed(U8, 8)),
    col("Y1", "%4d", 1, 4, 2, typed(U8, 9)), col("Y2", "%4d", 1, 4, 2, typed(U8, 10)),
    col("Y3", "%4d", 1, 4, 2, typed(U8, 11)), col("X0", "%4d", 1, 4, 2, typed(U8, 12)),
    col("X1", "%4d", 1, 4, 2, typed(U8, 13))};
// The ID is read as a 16-bit number and typed into its first byte.
const Columns kBraket{col("ID", "%5d", 2, 5, 4, special(U16, 12, FieldForm::Number, FieldEdit::LowByte, 0, 1)),
    col("From", "%5d", 1, 5, 2, clamped(U16, 4, 0, 65535, FieldForm::FromOne)),
    col("Thru", "%5d", 1, 5, 2, clamped(U16, 6, 0, 65535, FieldForm::FromOne))};
const Columns kWord{col("Pos", "%5d", 2, 5, 2, shown(I16, 6)), cells(ColumnLayout::kWordText, 2)};
const Columns kWords{col("Pos", "%5d", 2, 5, 2, shown(I16, 6)), cells(ColumnLayout::kWordsText, 2)};
const Columns kMark{col("ID", "%5d", 2, 5, 4, shown(U16, 12)), col("Pos", "%5d", 1, 5, 2, shown(I16, 8))};
const Columns kBytes{cells(ColumnLayout::kBytes, 1)};
const Columns kText{cells(ColumnLayout::kMetaText, 2)};
// Ten raw bytes from offset 4 to 13, then an unlabelled column where the text starts. No column
// has an edit kind, so the field cursor finds no stop in these groups.
const Columns kDump{col("D0", "%02X", 2, 2, 0, shown(U8, 4)), col("D1", "%02X", 1, 2, 0, shown(U8, 5)),
    col("D2", "%02X", 1, 2, 0, shown(U8, 6)), col("D3", "%02X", 1, 2, 0, shown(U8, 7)),
    col("D4", "%02X", 1, 2, 0, shown(U8, 8)), col("D5", "%02X", 1, 2, 0, shown(U8, 9)),
    col("D6", "%02X", 1, 2, 0, shown(U8, 10)), col("D7", "%02X", 1, 2, 0, shown(U8, 11)),
    col("D8", "%02X", 1, 2, 0, shown(U8, 12)), col("D9", "%02X", 1, 2, 0, shown(U8, 13)),
    col(nullptr, nullptr, 1, 2, 0)};

// Answers a reference to one of the lists above, never a copy: isDumpGroup compares addresses, and
// groupColumns hands out spans into the lists. A number outside the known groups, -1 included,
// gets the dump.
const Columns& templateOf(int group)
{
    switch (group) {
    case Group::Common: return kCommon;
    case Group::Note: return kNote;
    case Group::EndOfData: return kEndOfData;
    case Group::ChnAfter: return kChnAfter;
    case Group::ProgChange: return kProgChange;
    case Group::Control: return kControl;
    case Group::Mode: return kMode;
    case Group::SeqNumber: return kSeqNumber;
    case Group::ChPrefix: return kChPrefix;
    case Group::PolAfter: return kPolAfter;
    case Group::Pitch: return kPitch;
    case Group::ControlPair: return kPair;
    case Group::Tempo: return kTempo;
    case Group::TimeSig: return kTimeSig;
    case Group::KeySig: return kKeySig;
    case Group::Smpte: return kSmpte;
    case Group::Port: return kPort;
    case Group::Rest: return kRest;
    case Group::Staff: return kStaff;
    case Group::Balken: return kBalken;
    case Group::MeasLine: return kMeasLine;
    case Group::Dynamic: return kDynamic;
    case Group::Ornament: return kOrnament;
    case Group::Tie:
    case Group::Slur: return kTieSlur;
    case Group::Braket: return kBraket;
    case Group::Word: return kWord;
    case Group::Words: return kWords;
    case Group::ExpMark:
    case Group::EtcMark: return kMark;
    case Group::SysEx:
    case Group::SeqSpec:
    case Group::Meta: return kBytes;
    default:
        if (group >= Group::TextFirst && group <= Group::TextLast)
            return kText;
        return kDump;  // Nop, the note errors and other events show their ten bytes
    }
}

}  // namespace

// A null record is shown like an empty one. The order of the tests matters at the end: named kinds
// are matched first, then the two consecutive ranges, and what is left becomes Other.
int displayGroupOf(const tagAEFORM* record)
{
    if (!record)
        return Group::Nop;
    const int kind = record->kind();
    if (kind >= 128)
        return Group::Other;
    switch (kind) {
    case AeKind::Empty: return Group::Nop;
    case AeKind::Note: return Group::Note;
    case AeKind::NoteOffOnly: return Group::ErrNoteOn;
    case AeKind::NoteOnOnly: return Group::ErrNoteOff;
    case AeKind::PolyPressure: return Group::PolAfter;
    case AeKind::ControlChange: {
        // In MIDI these four are the coarse halves of bank select, data entry and the NRPN and RPN
        // numbers, which have a fine partner. Their records get an MSB and an LSB column, read
        // from bytes 8 and 9, in place of a single value.
        const int cc = record->u8(4);
        return cc == 0 || cc == 6 || cc == 99 || cc == 101 ? Group::ControlPair : Group::Control;
    }
    case AeKind::ProgramChange: return Group::ProgChange;
    case AeKind::ChannelPressure: return Group::ChnAfter;
    case AeKind::PitchBend: return Group::Pitch;
    case AeKind::SysEx: return Group::SysEx;
    case AeKind::Tempo: return Group::Tempo;
    case AeKind::SmpteOffset: return Group::Smpte;
    case AeKind::TimeSignature: return Group::TimeSig;
    case AeKind::KeySignature: return Group::KeySig;
    case AeKind::SequencerSpecific: return Group::SeqSpec;
    case AeKind::PortSelect: return Group::Port;
    case AeKind::ChannelMode: return Group::Mode;
    case AeKind::Staff: return Group::Staff;
    case AeKind::Beam: return Group::Balken;
    case AeKind::BarLine: return Group::MeasLine;
    case AeKind::Rest: return Group::Rest;
    case AeKind::SequenceNumber: return Group::SeqNumber;
    case AeKind::ChannelPrefix: return Group::ChPrefix;
    case AeKind::OtherMeta: return Group::Meta;
    case AeKind::EndOfTrack: return Group::EndOfData;
    default:
        // Plain offset arithmetic, so the symbol kinds must keep the same order as the groups from
        // Dynamic (23) on. A kind two above Dynamics gives 25, which is Tie. The text kinds below
        // are mapped onto the groups from 32 in the same way.
        if (kind >= AeKind::Dynamics && kind <= AeKind::OtherSymbol)
            return Group::Dynamic + (kind - AeKind::Dynamics);
        if (kind >= AeKind::TextMetaFirst && kind <= AeKind::TextMetaLast)
            return Group::TextFirst + (kind - AeKind::TextMetaFirst);
        return Group::Other;
    }
}

// The middle test relies on poly pressure to pitch bend having consecutive kind numbers; a kind
// inserted between them would count as a channel event.
bool isChannelEvent(int kind)
{
    return kind == AeKind::Note || (kind >= AeKind::PolyPressure && kind <= AeKind::PitchBend)
        || kind == AeKind::ChannelMode;
}

// Compares identity, not contents. A group that gets a case of its own in templateOf stops being a
// dump group without a change here.
bool isDumpGroup(int group)
{
    return &templateOf(group) == &kDump;
}

// The span stays valid for the whole run, as the lists have static storage. Its left and right are
// still 0; pixel positions exist in a ColumnLayout's copies.
std::span<const ColumnDesc> groupColumns(int group)
{
    const Columns& columns = templateOf(group);
    return {columns.begin(), columns.size()};
}

// Unlike ColumnLayout::columnAt, a column out of range is not clamped. It yields a field with edit
// None, so reading it gives 0 and typing into it leaves the record unchanged.
const RecordField& fieldOf(int group, int column)
{
    static constexpr RecordField kNoField{};
    const auto columns = groupColumns(group);
    if (column < 0 || column >= static_cast<int>(columns.size()))
        return kNoField;
    return columns[static_cast<std::size_t>(column)].field;
}

// A double holds each of the integer types used here exactly, up to the full 32 bits, so one
// return type serves them all.
double storedValue(const tagAEFORM& record, const RecordField& field)
{
    const int at = field.offset;
    if (at < 0)
        return 0.0;
    // The payload's first byte is the controller number. For pan the value byte is read as signed:
    // 0xC0 is -64 here but would be 192 through the U8 case. setFieldValue makes the same test
    // when it writes, and the two must agree.
    if (field.form == FieldForm::Pan && record.u8(tagAEFORM::kPayloadOffset) == kPanController)
        return record.i8(at);
    switch (field.type) {
    case U8: return record.u8(at);
    case I8: return record.i8(at);
    case U16: return record.u16(at);
    case I16: return record.i16(at);
    case U32: return record.u32(at);
    case I32: return record.i32(at);
    case F64: return record.f64(at);
    case None: break;
    }
    return 0.0;
}

// With a show offset of 1 a stored channel 0 becomes 1. A tick divisor of 0 counts as 1, which
// avoids a division by zero; divisorOf in the editing code follows the same rule.
double shownValue(const tagAEFORM& record, const RecordField& field, int showOffset, double tickDivisor)
{
    const double stored = storedValue(record, field);
    switch (field.form) {
    case FieldForm::FromOne: return stored + showOffset;
    case FieldForm::Ticks: return stored / (tickDivisor != 0.0 ? tickDivisor : 1.0);
    case FieldForm::Quarters: return stored / 480.0;
    case FieldForm::Denominator: {
        // Starts at 0, so a beat length for which the conversion sets nothing is shown as 0.
        unsigned short denominator = 0;
        DenomZET2Staff(static_cast<unsigned short>(stored), &denominator);
        return denominator;
    }
    default: return stored;
    }
}

// kind is written only when the answer is true; after false it still holds the caller's old value.
bool groupHasCells(int group, CellKind& kind)
{
    const Columns& columns = templateOf(group);
    for (const ColumnDesc& c : columns)
        if (c.editKind == EditKind::Multi) {
            kind = c.multi == ColumnLayout::kBytes ? CellKind::Bytes : CellKind::Text;
            return true;
        }
    return false;
}

// Fills one table per group plus an extra dump table at index Group::Count, which stands in for
// group numbers out of range. The closing layout() call gives the columns usable positions before
// the view passes its real size.
ColumnLayout::ColumnLayout()
{
    for (int g = 0; g < Group::Count; ++g)
        m_groups[static_cast<std::size_t>(g)].assign(templateOf(g).begin(), templateOf(g).end());
    m_groups[kDumpTable].assign(kDump.begin(), kDump.end());
    auto multi = [](int gap, int width, int minCells, int maxCells, CellKind kind) {
        MultiColumnDesc m;
        m.gap = gap;
        m.width = width;
        m.minCells = minCells;
        m.maxCells = maxCells;
        m.kind = kind;
        m.cellFormat = kind == CellKind::Bytes ? "%02X" : "%c";
        m.className = kind == CellKind::Bytes ? "MultMeta" : "MultText";
        return m;
    };
    m_multi[kBytes] = multi(1, 2, 9, 48, CellKind::Bytes);
    m_multi[kMetaText] = multi(0, 1, 26, 144, CellKind::Text);
    // Same cell limits as the meta text, but a separate entry is needed: the Pos column pushes
    // these cells further right, and groups sharing one entry would overwrite each other's
    // positions.
    m_multi[kWordsText] = multi(0, 1, 26, 144, CellKind::Text);
    m_multi[kWordText] = multi(0, 1, 6, 6, CellKind::Text);
    layout(12, 640, 8);
}

int ColumnLayout::tableOf(int group) const
{
    return group >= 0 && group < Group::Count ? group : kDumpTable;
}

std::span<const ColumnDesc> ColumnLayout::columnGroup(int group) const
{
    return m_groups[static_cast<std::size_t>(tableOf(group))];
}

// A column below 0 gives the first one and a column past the end the last. A group past the last
// one gets the dump columns.
const ColumnDesc* ColumnLayout::columnAt(int group, int column) const
{
    if (group < 0)
        return nullptr;
    const auto columns = columnGroup(group);
    if (columns.empty())
        return nullptr;
    const int last = static_cast<int>(columns.size()) - 1;
    return &columns[static_cast<std::size_t>(std::clamp(column, 0, last))];
}

// The answer points into this layout, so the next layout() call changes the values behind it.
const MultiColumnDesc* ColumnLayout::multiColumnOf(const FieldCursor& cursor) const
{
    const ColumnDesc* c = cursorColumn(cursor);
    if (!c || c->editKind != EditKind::Multi || c->multi < 0)
        return nullptr;
    return &m_multi[static_cast<std::size_t>(c->multi)];
}

// Places up to count columns from x on and answers the right edge of the last ordinary one. A cell
// column does not move x, so it adds nothing to the width that places the comment.
int ColumnLayout::layoutGroup(std::vector<ColumnDesc>& columns, int x, int right, std::size_t count)
{
    for (std::size_t i = 0; i < count && i < columns.size(); ++i) {
        ColumnDesc& c = columns[i];
        c.left = x + c.gap * m_charWidth;
        if (c.editKind != EditKind::Multi) {
            c.right = c.left + c.width * m_charWidth;
            x = c.right;
            continue;
        }
        MultiColumnDesc& m = m_multi[static_cast<std::size_t>(c.multi)];
        m.left = c.left + m.gap * m_charWidth;
        m.right = m.left + m.width * m_charWidth;
        m.step = m.right - c.left;
        // Three characters stay free at the right, the last of them for the marker. With a text
        // area from 12 to 640 and 8 pixels a character, byte cells start at 372 with a step of 24:
        // (640 - 24 - 372) / 24 gives 10 cells. The clamp keeps at least minCells in a narrow
        // view.
        const int fit = m.step > 0 ? (right - 3 * m_charWidth - m.left) / m.step : m.minCells;
        m.cells = std::clamp(fit, m.minCells, m.maxCells);
        m.markerX = right - m_charWidth;
        c.right = right;
    }
    return x;
}

// The common columns go first, because the end of Status is where the other groups begin. The
// comment comes last, six characters right of the widest group from ProgChange to EtcMark. That is
// 37 characters for Smpte, Tie and Slur, so at 8 pixels a character it starts 344 pixels after
// Status.
void ColumnLayout::layout(int textLeft, int right, int charWidth)
{
    m_charWidth = std::max(1, charWidth);
    auto& common = m_groups[Group::Common];
    const int origin = layoutGroup(common, textLeft, right, CommonColumn::Comment);
    int widest = origin;
    for (int g = 1; g <= kDumpTable; ++g) {
        const int end = layoutGroup(m_groups[static_cast<std::size_t>(g)], origin, right, m_groups[static_cast<std::size_t>(g)].size());
        if (g >= Group::ProgChange && g <= Group::EtcMark)
            widest = std::max(widest, end);
    }
    ColumnDesc& comment = common[CommonColumn::Comment];
    comment.left = widest + 6 * m_charWidth;
    comment.right = right;
}

// A column past the end starts the search at the last one. In the note group, column 1 is the note
// name and no stop, so the answer is 0.
int ColumnLayout::stopAtOrLeft(int group, int column) const
{
    const auto columns = columnGroup(group);
    for (int i = std::min(column, static_cast<int>(columns.size()) - 1); i >= 0; --i)
        if (columns[static_cast<std::size_t>(i)].editKind != EditKind::None)
            return i;
    return -1;
}

int ColumnLayout::stopLeftOf(int group, int column) const
{
    return stopAtOrLeft(group, column - 1);
}

// Passing -1 searches from column 0, which is how firstStop works. From column 0 of the note group
// the answer is 2, past the note name.
int ColumnLayout::stopRightOf(int group, int column) const
{
    const auto columns = columnGroup(group);
    for (int i = std::max(column + 1, 0); i < static_cast<int>(columns.size()); ++i)
        if (columns[static_cast<std::size_t>(i)].editKind != EditKind::None)
            return i;
    return -1;
}

// Row 0 answers both for records that are no control change and for controllers without an entry.
// The search therefore starts at row 1.
int controllerRow(const tagAEFORM& record)
{
    if (record.kind() != AeKind::ControlChange)
        return 0;
    const int cc = record.u8(4);
    for (std::size_t i = 1; i < kControllerNameTable.size(); ++i)
        if (kControllerNameTable[i].number == cc)
            return static_cast<int>(i);
    return 0;
}

// Controllers 120 to 127 give rows 1 to 8, so 122 gives 3; 0 means no mode row.
int modeRow(const tagAEFORM& record)
{
    const int cc = record.u8(4);
    return record.kind() == AeKind::ChannelMode && cc >= 120 && cc <= 127 ? cc - 119 : 0;
}

}  // namespace event_list
