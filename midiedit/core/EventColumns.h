#pragma once

// The column model of the event list: which display group a record belongs
// to, the columns of every group (labels, formats, widths, which columns the
// field cursor stops on, the record field behind each) and their pixel
// positions. Each list view lays out
// its own copy of the columns, so two lists of different widths never share
// positions.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

struct tagAEFORM;

namespace event_list {

// Display groups with a meaning of their own in the code.
namespace Group {
inline constexpr int None = -1;
inline constexpr int Common = 0;
inline constexpr int Note = 1;
inline constexpr int Nop = 2;
inline constexpr int EndOfData = 3;
inline constexpr int ChnAfter = 4;
inline constexpr int PolAfter = 5;
inline constexpr int ProgChange = 6;
inline constexpr int Pitch = 7;
inline constexpr int Control = 8;
inline constexpr int ControlPair = 9;
inline constexpr int Mode = 10;
inline constexpr int Tempo = 11;
inline constexpr int TimeSig = 12;
inline constexpr int KeySig = 13;
inline constexpr int Smpte = 14;
inline constexpr int SysEx = 15;
inline constexpr int SeqNumber = 16;
inline constexpr int ChPrefix = 17;
inline constexpr int Port = 18;
inline constexpr int Rest = 19;
inline constexpr int Staff = 20;
inline constexpr int Balken = 21;
inline constexpr int MeasLine = 22;
inline constexpr int Dynamic = 23;
inline constexpr int Ornament = 24;
inline constexpr int Tie = 25;
inline constexpr int Slur = 26;
inline constexpr int Braket = 27;
inline constexpr int Word = 28;
inline constexpr int Words = 29;
inline constexpr int ExpMark = 30;
inline constexpr int EtcMark = 31;
inline constexpr int TextFirst = 32;
inline constexpr int TextLast = 38;
inline constexpr int SeqSpec = 39;
inline constexpr int ErrNoteOn = 40;
inline constexpr int ErrNoteOff = 41;
inline constexpr int Meta = 42;
inline constexpr int Other = 43;
inline constexpr int Count = 44;
}  // namespace Group

// Columns of the common group, by index.
namespace CommonColumn {
inline constexpr int Meas = 0;
inline constexpr int Beat = 1;
inline constexpr int Tick = 2;
inline constexpr int Dev = 3;
inline constexpr int Trk = 4;
inline constexpr int Ch = 5;
inline constexpr int Mark = 6;
inline constexpr int Status = 7;
inline constexpr int Comment = 8;
inline constexpr int Count = 9;
}  // namespace CommonColumn

namespace EditKind {
inline constexpr int None = 0;     // not a stop of the field cursor
inline constexpr int Status = 1;   // a stop that takes no value
inline constexpr int Multi = 10;   // a column of byte or character cells
}  // namespace EditKind

enum class CellKind : std::uint16_t { Bytes = 8, Text = 9 };

// The controller whose value is signed (left of the centre below 0).
inline constexpr int kPanController = 10;

// A column of byte or character cells.
struct MultiColumnDesc {
    int left = 0;    // of the first cell
    int right = 0;   // of the first cell
    int gap = 0;
    int width = 0;
    int step = 0;    // pixels from cell to cell
    int markerX = 0;
    int minCells = 0;
    int maxCells = 0;
    int cells = 0;   // cells per row
    CellKind kind = CellKind::Bytes;
    const char* cellFormat = "%02X";
    const char* className = "MultMeta";
};

// The record field behind a column: where its bytes lie and how they are
// read, shown and typed. The row text, the field editing and the spoken
// fields all read the record through these, so every offset is written once.
enum class FieldType : std::uint8_t { None, U8, I8, U16, I16, U32, I32, F64 };

enum class FieldForm : std::uint8_t {
    Number,       // as stored
    FromOne,      // stored + the show offset
    Ticks,        // stored / the tick divisor
    Quarters,     // stored / 480: a length in quarter notes
    NoteName,     // the note name and octave of the stored note number
    Denominator,  // the staff denominator of a beat length in ticks
    Pan,          // signed for the pan controller (10), unsigned for the others
    Position,     // measure, beat or tick in beat of the record's tick (the beat map's)
};

enum class FieldEdit : std::uint8_t {
    None,       // not typed: the edit reads 0 and changes nothing
    Clamped,    // clamped to low ... high (from the show offset for FromOne); the clamped value answered
    LowByte,    // as Clamped, written to the field's first byte alone
    Free,       // stored as typed, cut to the field's width; the typed value answered
    Mode,       // 0 ... 127 for local control (122), 0 ... 16 for mono on (126), 0 for the others
    Bend,       // clamped to +- 100 cents for each semitone of the range at byte 12
    Pan,        // -64 ... 63 for the pan controller, 0 ... 127 for the others
    Denominator,
    Position,
};

struct RecordField {
    std::int8_t offset = -1;
    FieldType type = FieldType::None;
    FieldForm form = FieldForm::Number;
    FieldEdit edit = FieldEdit::None;
    std::int32_t low = 0;
    std::int32_t high = 0;
};

struct ColumnDesc {
    int left = 0;
    int right = 0;
    int gap = 0;
    int width = 0;
    int flag = 0;
    int editKind = EditKind::None;
    const char* format = nullptr;
    const char* label = nullptr;
    int multi = -1;  // index of the column's MultiColumnDesc in the layout
    RecordField field;
};

// Where the field cursor stands.
struct FieldCursor {
    std::int16_t group = 0;
    std::int16_t column = 0;
    std::uint16_t cells = 0;
    std::uint16_t cell = 0;
    std::uint16_t dataOffset = 0;
    friend bool operator==(const FieldCursor&, const FieldCursor&) = default;
};

int displayGroupOf(const tagAEFORM* record);
int controllerRow(const tagAEFORM& record);
int modeRow(const tagAEFORM& record);
// True for channel events (kinds 1, 10-14, 27), whose channel is shown.
bool isChannelEvent(int kind);
// The multi-column kind of a group's single cell column, or none.
bool groupHasCells(int group, CellKind& kind);
// True for the groups shown as the ten-byte dump (Nop, the note errors, others).
bool isDumpGroup(int group);
// The columns of a group as the list shows them before any layout.
std::span<const ColumnDesc> groupColumns(int group);
// The record field behind a column; a field of type None past the group's columns.
const RecordField& fieldOf(int group, int column);

// A field's number as stored in the record (Position: 0).
double storedValue(const tagAEFORM& record, const RecordField& field);
// A field's number as the list shows it: stored, with the show offset added or
// divided by the tick divisor by its form (Position and NoteName: the stored number).
double shownValue(const tagAEFORM& record, const RecordField& field, int showOffset, double tickDivisor);

// The columns of every group and their positions in one view.
class ColumnLayout {
public:
    // Indices of the multi-character columns.
    static constexpr int kBytes = 0;
    static constexpr int kMetaText = 1;
    static constexpr int kWordsText = 2;
    static constexpr int kWordText = 3;

    ColumnLayout();

    std::span<const ColumnDesc> columnGroup(int group) const;
    // Clamped to the group's last column; null for group -1.
    const ColumnDesc* columnAt(int group, int column) const;
    const ColumnDesc* cursorColumn(const FieldCursor& cursor) const { return columnAt(cursor.group, cursor.column); }
    const MultiColumnDesc* multiColumnOf(const FieldCursor& cursor) const;
    const MultiColumnDesc& multiColumn(int index) const { return m_multi[static_cast<std::size_t>(index)]; }
    // The ten-byte dump of the groups without columns of their own (D0-D9 and the text start).
    std::span<const ColumnDesc> dumpColumns() const { return m_groups[kDumpTable]; }

    // Computes every position: the text area starts at `textLeft`, the
    // drawing area ends at `right`, `charWidth` is the list font's average.
    void layout(int textLeft, int right, int charWidth);
    int charWidth() const { return m_charWidth; }
    int commentLeft() const { return columnGroup(Group::Common)[CommonColumn::Comment].left; }

    // The nearest stop at or left of the column (-1: none).
    int stopAtOrLeft(int group, int column) const;
    int stopLeftOf(int group, int column) const;
    int stopRightOf(int group, int column) const;
    int firstStop(int group) const { return stopRightOf(group, -1); }

private:
    static constexpr int kDumpTable = Group::Count;
    int layoutGroup(std::vector<ColumnDesc>& columns, int x, int right, std::size_t count);
    int tableOf(int group) const;

    std::array<std::vector<ColumnDesc>, Group::Count + 1> m_groups;
    std::array<MultiColumnDesc, 4> m_multi;
    int m_charWidth = 8;
};

}  // namespace event_list
