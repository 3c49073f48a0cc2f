// The texts of the event list's rows: the common columns, event names and
// colours, the kind's columns and comments, the cells of byte and text
// columns (double-byte characters and damaged text from a file included)
// and the header over them.

#include "libs/dwmms/CEventBit.h"
#include "libs/dwmms/tagAEFORM.h"
#include "midiedit/core/EventFilterTable.h"
#include "midiedit/core/EventListTables.h"
#include "midiedit/core/EventRowText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace event_list;

// Feeds hand-made event records through buildRowText and compares the padded strings that come
// back with literals. The record helper starts from a zeroed tagAEFORM, so a test names just the
// bytes it cares about. What the record does not hold, such as measure, beat, data, offset and
// window size, travels in a RowContext. The resulting RowText is checked directly or passed on to
// stopTexts, while headers, text cells, display groups, column layouts and filter rows are checked
// through their own functions. The last test repeats the row building with pseudo-random records
// and data.
tagAEFORM record(std::uint8_t kind, std::uint8_t line = 0, std::initializer_list<std::pair<int, int>> bytes = {})
{
    tagAEFORM r{};
    r.setKind(kind);
    r.setLine(line);
    // Written after kind and line, so an offset that overlaps one of them would win. The cast
    // keeps the low eight bits, which lets a test pass 0xC0 for a signed -64.
    for (auto [offset, value] : bytes)
        r.setU8(offset, static_cast<std::uint8_t>(value));
    return r;
}

TEST(EventRowText, NoteOnTheFirstBeatShowsItsNameVelocityAndQuarters)
{
    tagAEFORM note = record(AeKind::Note, 2, {{8, 60}, {9, 100}});
    note.setGate(480);
    note.setTrack(3);
    RowContext ctx;
    // The measure is shown as given, whereas the beat, left at 0, is shown as 1.
    ctx.measure = 1;
    const RowText row = buildRowText(note, ctx);
    // The columns are right-aligned to fixed widths, so the leading blanks are part of what is
    // compared.
    EXPECT_EQ(row.common, (std::array<std::string, 6>{"    1", "   1", "    0", "    0", "  4", "  3"}));
    EXPECT_EQ(row.status, "      Note");
    EXPECT_EQ(row.statusColour, gdi::rgb(0, 0, 0));
    // The gate fills two columns: the ticks, and the same length in quarters, where 480 ticks give
    // 1.000.
    EXPECT_EQ(row.fields, (std::vector<std::string>{"   60", " (C 4)", "  100", "     480", " (1.000)"}));
    EXPECT_EQ(row.comment, "");
}

// What a screen reader reads of a row, one text a stop of the field cursor:
// the label and what the row shows, the unlabelled columns with the stop
// before them, the comment on the last stop, a byte column as its cells.
TEST(EventRowText, StopTextsReadEachFieldWithItsLabel)
{
    tagAEFORM note = record(AeKind::Note, 2, {{8, 60}, {9, 100}});
    note.setGate(480);
    tagAEFORM pan = record(AeKind::ControlChange, 2, {{4, 10}});
    // The pan value is a signed byte: -64 is stored as 0xC0 and has to come back as -64, not 192.
    pan.setU8(8, static_cast<std::uint8_t>(-64));
    const std::vector<std::uint8_t> sysex{0xF0, 0x41, 0xF7};
    struct Case {
        const char* what;
        tagAEFORM record;
        std::vector<std::string> kindStops;  // after the common stops
        std::string status;
    };
    const Case cases[] = {
        {"note", note, {"Note 60 (C 4)", "OnVel 100", "Duration 480 (1.000)"}, "Note"},
        {"key signature", record(AeKind::KeySignature, 0, {{4, 1}}), {"#,b 1", "MajMin 0 G Major"}, "KeySig"},
        {"pan", pan, {"Value -64 Left 64"}, "Pan"},
        {"sysex", record(AeKind::SysEx, 0, {{3, AeFlag::MultiHead}}), {"F0 41 F7"}, "SysEx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tagAEFORM& r = c.record;
        RowContext ctx;
        ctx.measure = 2;
        ctx.beat = 1;
        // The same bytes go to each case, but of these four kinds SysEx is the one whose row shows
        // them.
        ctx.data = sysex;
        const RowText row = buildRowText(r, ctx);
        const std::vector<std::string> texts = stopTexts(row);
        // An assertion rather than an expectation, because the indexing below relies on the size.
        ASSERT_EQ(texts.size(), stopsOf(row.group).size());
        // The six common columns and the status make up the seven stops before the kind's own.
        ASSERT_EQ(texts.size(), 7 + c.kindStops.size());
        EXPECT_EQ(texts[0], "Meas 2");
        EXPECT_EQ(texts[1], "Beat 2");
        EXPECT_EQ(texts[5], isChannelEvent(r.kind()) ? "Ch 3" : "Ch");
        EXPECT_EQ(texts[6], c.status);
        EXPECT_EQ(std::vector<std::string>(texts.begin() + 7, texts.end()), c.kindStops);
        EXPECT_LE(texts.size(), widestStops());
    }
    // A kind without columns of its own reads its dump on the Status stop.
    const std::vector<std::string> nop = stopTexts(buildRowText(record(AeKind::Empty, 0, {{4, 0x41}}), RowContext{}));
    ASSERT_EQ(nop.size(), 7u);
    // Finding the text at position 0 makes this a prefix test: the first two dumped bytes, from
    // offsets 4 and 5, are pinned and the rest of the dump is left open.
    EXPECT_EQ(nop[6].rfind("Nop 41 00", 0), 0u) << nop[6];
}

TEST(EventRowText, KindColumnsAndComments)
{
    struct Case {
        const char* what;
        tagAEFORM record;
        std::vector<std::string> fields;
        std::string comment;
        std::string status;
    };
    // The beat count sits at offset 8 and the beat length in ticks at offset 10; 3 and 480 are
    // shown as 3 and 4.
    tagAEFORM timeSig = record(AeKind::TimeSignature, 0, {{8, 3}, {9, 1}});
    timeSig.setU16(10, 480);
    tagAEFORM tempo = record(AeKind::Tempo);
    tempo.setF64(4, 120.0);
    // The bend is a double at offset 4, shown with three decimals. Its range is the byte at offset
    // 12 and appears in the comment instead of a column.
    tagAEFORM bend = record(AeKind::PitchBend, 0, {{12, 2}});
    bend.setF64(4, -50.5);
    // Several rows sit on the edge of a lookup. Key byte 0xF8 is -8, one flat beyond the seven
    // that exist, and gives question marks, while 0xFD is -3 and with the minor byte set gives C
    // Minor. NRPN 24 finds its name whatever the second value is, whereas 1 with 11 finds none and
    // leaves the comment empty. Controllers and modes without a name fall back to their number in
    // hex, so mode 119 reads 0x77.
    const std::vector<Case> cases{
        {"pan left", record(AeKind::ControlChange, 0, {{4, 10}, {8, 0xC0}}), {"  -64"}, "// Left 64", "       Pan"},
        {"pan centre", record(AeKind::ControlChange, 0, {{4, 10}, {8, 0}}), {"    0"}, "// Center", "       Pan"},
        {"pan right", record(AeKind::ControlChange, 0, {{4, 10}, {8, 20}}), {"   20"}, "// Right 20", "       Pan"},
        {"volume", record(AeKind::ControlChange, 0, {{4, 7}, {8, 100}}), {"  100"}, "", "    Volume"},
        {"unnamed controller", record(AeKind::ControlChange, 0, {{4, 3}, {8, 1}}), {"    1"}, "", "Cont:0x03"},
        {"RPN null", record(AeKind::ControlChange, 0, {{4, 101}, {8, 127}, {9, 127}}), {"  127", "  127"},
            "// RPN Null", "       RPN"},
        {"NRPN without comment", record(AeKind::ControlChange, 0, {{4, 99}, {8, 1}, {9, 11}}), {"    1", "   11"}, "",
            "      NRPN"},
        {"NRPN rhythm, any LSB", record(AeKind::ControlChange, 0, {{4, 99}, {8, 24}, {9, 60}}), {"   24", "   60"},
            "// Rhythm Pitch Coarse", "      NRPN"},
        {"bank select map", record(AeKind::ControlChange, 0, {{4, 0}, {8, 0}, {9, 1}}), {"    0", "    1"},
            "// SC-55MAP (for SC-88)", "BankSelect"},
        {"mode", record(AeKind::ChannelMode, 0, {{4, 123}, {8, 0}}), {"    0"}, "", "AllNoteOff"},
        {"unnamed mode", record(AeKind::ChannelMode, 0, {{4, 119}}), {"    0"}, "", "Mode:0x77"},
        {"key out of range", record(AeKind::KeySignature, 0, {{4, 0xF8}}), {"   -8", "    0"}, "// ????", "    KeySig"},
        {"key of three flats minor", record(AeKind::KeySignature, 0, {{4, 0xFD}, {5, 1}}), {"   -3", "    1"},
            "// C Minor", "    KeySig"},
        {"time signature off the bar", timeSig, {"    3", "    4"}, "// Invalid Tick Position", "   TimeSig"},
        {"tempo", tempo, {"  120.000"}, "", "     Tempo"},
        {"pitch bend", bend, {"  -50.500"}, "// Range 2", "     Pitch"},
        {"smpte", record(AeKind::SmpteOffset, 0, {{6, 2}, {7, 1}, {8, 2}, {9, 3}, {10, 4}, {11, 5}}),
            {"    2", "    1", "    2", "    3", "    4", "    5"}, "// 30 Drop Frame", "     SMPTE"},
        {"bar line", record(AeKind::BarLine, 0, {{4, 3}}), {"    3"}, "// ┃|:", "  MeasLine"},
        {"dynamics", record(AeKind::Dynamics, 0, {{12, 5}}), {"    5", "    0", "    0"}, "// mf", "   Dynamic"},
        {"ornament out of range", record(AeKind::Ornament, 0, {{12, 9}}), {"    9", "    0", "    0", "    0"},
            "// ????", "  Ornament"},
        {"maker", record(AeKind::SequencerSpecific, 0, {{3, AeFlag::MultiHead}, {4, 0x41}}), {""}, "", "Maker:0x41"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A default context suffices, since these fields and comments come from the record itself.
        const RowText row = buildRowText(c.record, RowContext{});
        EXPECT_EQ(row.fields, c.fields);
        EXPECT_EQ(row.comment, c.comment);
        EXPECT_EQ(row.status, c.status);
    }
}

TEST(EventRowText, ProgramsAndDrumSetsByLine)
{
    struct Case {
        int line;
        int program;  // stored, 0-based
        std::string value;
        std::string comment;
    };
    // Channel 10 of port A is line 9, of port B line 25: both name drum sets.
    const std::vector<Case> cases{
        {9, 25, "   26", "// TR-808 Set"},  {9, 26, "   27", ""},         {25, 25, "   26", "// TR-808 Set"},
        {1, 25, "   26", "// Steel-str.Gt"}, {9, 127, "  128", "// CM-64/32L Set"}, {9, 126, "  127", ""},
        {0, 81, "   82", "// Saw Wave"},     {0, 86, "   87", "// Saw Wave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << " program " << c.program);
        const RowText row = buildRowText(record(AeKind::ProgramChange, static_cast<std::uint8_t>(c.line), {{4, c.program}}), {});
        EXPECT_EQ(row.fields, std::vector<std::string>{c.value});
        EXPECT_EQ(row.comment, c.comment);
        EXPECT_EQ(row.common[5], c.line + 1 < 10 ? "  " + std::to_string(c.line + 1) : " " + std::to_string(c.line + 1));
    }
}

TEST(EventRowText, EventsWithoutColumnsOfTheirOwnDumpTenBytes)
{
    tagAEFORM r = record(AeKind::NoteOffOnly, 0, {{4, 0x41}, {5, 0x00}, {6, 0x7F}});
    const RowText row = buildRowText(r, {});
    EXPECT_EQ(row.status, " ErrNoteOn");
    // This kind is not tied to a channel, so the channel column holds a blank although the line is
    // 0.
    EXPECT_EQ(row.common[5], " ");
    // The dump starts at record offset 4, so field 0 is 0x41 from offset 4 and field 9 is the byte
    // at offset 13.
    ASSERT_EQ(row.fields.size(), 11u);
    EXPECT_EQ(row.fields[0], "41");
    EXPECT_EQ(row.fields[2], "7F");
    EXPECT_EQ(row.fields[9], "00");
    EXPECT_TRUE(row.commentAtDump);
    // The comment repeats the ten bytes as characters: 0x41 is A, zero becomes a blank and 0x7F a
    // dot, so the seven zero bytes at the end leave seven trailing blanks.
    EXPECT_EQ(row.comment, "// A .       ");
}

TEST(EventRowText, SysExCellsPageThroughTheData)
{
    // Each byte equals its own position, so a cell's hex text tells which byte it was read from.
    std::vector<std::uint8_t> data(100);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i);
    tagAEFORM head = record(AeKind::SysEx, 0, {{3, AeFlag::MultiHead}});
    RowContext ctx;
    ctx.data = data;
    ctx.cells = 48;
    RowText row = buildRowText(head, ctx);
    ASSERT_EQ(row.cells.size(), 48u);
    // The window covers bytes 0 to 47 of 100, so its last cell reads 2F and the marker announces
    // more.
    EXPECT_EQ(row.cells[47], (Cell{47, "2F"}));
    EXPECT_EQ(row.marker, ">>");

    // 52 + 48 is exactly 100: the window ends on the last byte and the marker has to go blank. One
    // less would still leave a byte to show.
    ctx.dataOffset = 52;
    row = buildRowText(head, ctx);
    ASSERT_EQ(row.cells.size(), 48u);
    // The cell index counts from the window's left edge, not from the start of the data: byte 52,
    // hex 34, sits in cell 0.
    EXPECT_EQ(row.cells[0], (Cell{0, "34"}));
    EXPECT_EQ(row.marker, "  ");
    // Header numbers count from 1, so offset 52 is headed 53.
    HeaderText header = headerText(Group::SysEx, 52, 48);
    EXPECT_EQ(header.firstNumber, "");
    EXPECT_EQ(header.cells[0], "53");

    // A cell has room for two digits. When the window starts at number 100, the full number moves
    // to firstNumber and the cells carry on with the last two digits, 0 and then 1.
    header = headerText(Group::SysEx, 99, 48);
    EXPECT_EQ(header.firstNumber, "100");
    EXPECT_EQ(header.cells[0], " 0");
    EXPECT_EQ(header.cells[1], " 1");
    header = headerText(Group::SysEx, 0, 48);
    EXPECT_EQ(header.cells[0], "c1");
    EXPECT_EQ(header.cells[9], "10");

    // A continuation of the event draws nothing at all.
    tagAEFORM continuation = record(AeKind::SysEx, 0, {{3, AeFlag::Continuation}});
    // The context still holds data and an offset, so it is the continuation flag that suppresses
    // the row.
    EXPECT_FALSE(buildRowText(continuation, ctx).drawn);
}

TEST(EventRowText, TextCellsKeepDoubleByteCharactersWholeAndNeverReadPastTheData)
{
    // Takes a string_view so that a case with a zero byte can pass its length; a plain literal
    // would end at that zero.
    auto bytes = [](std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        int offset;
        int cells;
        std::vector<Cell> expected;
    };
    // Indices count from the window's start, and a pair is placed on the cell of its second byte:
    // in "a", 82 A0, "z" the character gets index 2 and cell 1 stays unused. A pair that starts in
    // the last cell is left out entirely, as its second byte lies outside. A lead byte with no
    // valid trail byte becomes a dot and the next byte is read on its own, so the blank after 0x82
    // survives.
    const std::vector<Case> cases{
        {"cut before a pair at the window end", bytes("abc\x82\xA0"), 0, 4, {{0, "a"}, {1, "b"}, {2, "c"}}},
        {"pair inside the window", bytes("a\x82\xA0z"), 0, 4, {{0, "a"}, {2, "あ"}, {3, "z"}}},
        {"lone lead byte at the end", bytes("ab\x82"), 0, 8, {{0, "a"}, {1, "b"}, {2, "."}}},
        {"invalid trail byte", bytes("\x82 x"), 0, 8, {{0, "."}, {1, " "}, {2, "x"}}},
        {"zero, control and katakana bytes", bytes(std::string_view("\0\x07\xA0\xA1\xDF\xE0", 6)), 0, 8,
            {{0, " "}, {1, "."}, {2, "."}, {3, "｡"}, {4, "ﾟ"}, {5, "."}}},
        {"offset", bytes("hello"), 3, 8, {{0, "l"}, {1, "o"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(textCells(c.data, c.offset, c.cells), c.expected);
    }
    // Five bytes in four cells leave one over, which is enough for the marker.
    EXPECT_EQ(moreMarker(5, 0, 4), ">>");

    // The text ruler marks the fifth cell with v and the tenth with the tens digit; the others get
    // dots.
    const HeaderText ruler = headerText(Group::TextFirst, 0, 12);
    EXPECT_EQ(ruler.cells, (std::vector<std::string>{".", ".", ".", ".", "v", ".", ".", ".", ".", "1", ".", "."}));
}

TEST(EventRowText, NamesOutsideTheirTablesAndGroups)
{
    // A missing record is a valid argument and falls into the Nop group.
    EXPECT_EQ(displayGroupOf(nullptr), Group::Nop);
    // Pairs of record kind and group number. Unassigned kinds such as 30 and 200 share group 43,
    // so a kind read from a damaged file still has a group.
    const std::vector<std::pair<int, int>> groups{{0, 2}, {1, 1}, {2, 40}, {3, 41}, {10, 5}, {12, 6}, {13, 4},
        {14, 7}, {15, 15}, {16, 11}, {17, 14}, {18, 12}, {19, 13}, {20, 39}, {21, 18}, {27, 10}, {64, 20},
        {65, 21}, {66, 22}, {67, 43}, {68, 19}, {71, 23}, {79, 31}, {80, 16}, {81, 32}, {87, 38}, {88, 17},
        {95, 42}, {127, 3}, {128, 43}, {200, 43}, {30, 43}};
    for (auto [kind, group] : groups) {
        const tagAEFORM r = record(static_cast<std::uint8_t>(kind));
        EXPECT_EQ(displayGroupOf(&r), group) << "kind " << kind;
    }
    // The group depends on the record's bytes as well as its kind: controller 6 at offset 4
    // selects the group with a pair of values.
    const tagAEFORM dataEntry = record(AeKind::ControlChange, 0, {{4, 6}});
    EXPECT_EQ(displayGroupOf(&dataEntry), Group::ControlPair);
    EXPECT_EQ(kEventNameTable.size(), 44u);
    EXPECT_EQ(kControllerNameTable.size(), 47u);
    // Seven sharps or flats are the limit: 8 is refused, while 7 in minor is still A#.
    EXPECT_EQ(keyName(8, 0), "????");
    EXPECT_EQ(keyName(7, 1), "A# Minor");
    // With note 60 as C 4, note 0 lies in octave -1. It is shown as a bare minus, which keeps the
    // text as wide as that of note 127.
    EXPECT_EQ(noteText(0), " (C -)");
    EXPECT_EQ(noteText(127), " (G 9)");
}

TEST(EventRowText, EachLayoutKeepsItsOwnPositions)
{
    // Both layouts are computed before either is read, so positions kept in shared storage would
    // show the second width in both.
    ColumnLayout narrow;
    ColumnLayout wide;
    narrow.layout(12, 400, 8);
    wide.layout(12, 1200, 8);
    EXPECT_EQ(narrow.multiColumn(ColumnLayout::kBytes).cells, 9);
    EXPECT_EQ(wide.multiColumn(ColumnLayout::kBytes).cells, 33);
    EXPECT_EQ(narrow.columnAt(Group::Common, CommonColumn::Status)->right, wide.columnAt(Group::Common, CommonColumn::Status)->right);
    // The marker sits one character width of 8 from the right edge of 400.
    EXPECT_EQ(narrow.multiColumn(ColumnLayout::kBytes).markerX, 392);
    // The Status column ends the common group; the kind's columns start after it.
    const ColumnDesc* status = narrow.columnAt(Group::Common, CommonColumn::Status);
    // Two character widths separate the groups.
    EXPECT_EQ(narrow.columnAt(Group::Note, 0)->left, status->right + 2 * 8);
    // A column number past the end gives the group's last column, here 4 of the note's five, while
    // a group with no columns gives a null pointer.
    EXPECT_EQ(narrow.columnAt(Group::Note, 99), narrow.columnAt(Group::Note, 4));
    EXPECT_EQ(narrow.columnAt(Group::None, 0), nullptr);
    EXPECT_EQ(narrow.firstStop(Group::Note), 0);
    // The stop skips column 1, the note name, which has no label and is read together with the
    // note number.
    EXPECT_EQ(narrow.stopRightOf(Group::Note, 0), 2);
    // The comment is no stop of its own, so the search goes left to the status.
    EXPECT_EQ(narrow.stopAtOrLeft(Group::Common, CommonColumn::Comment), CommonColumn::Status);
    EXPECT_EQ(narrow.firstStop(Group::Nop), -1);
}

}  // namespace

namespace {

TEST(EventFilterTable, RowsFollowTheSongStoresFilters)
{
    using namespace event_list;
    EXPECT_EQ(findFilterRow(EventBit_Tempo), 8);
    EXPECT_EQ(eventFilterTable()[8].name, "Tempo");
    EXPECT_EQ(findFilterRow(EventBit_OtherCC), 39);
    // A bit that has no row gives -1, so a caller has to test the result before using it as an
    // index.
    EXPECT_EQ(findFilterRow(EventBit_No), -1);
    tagAEFORM pan{};
    pan.setKind(AeKind::ControlChange);
    // Offset 4 is the controller number; 10 leads to the PanPot row instead of the one for other
    // controllers.
    pan.setU8(4, 10);
    CEventBit bits;
    const CEventBit* kind = bits.GetEventBit(&pan);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(eventFilterTable()[static_cast<std::size_t>(findFilterRow(*kind))].name, "PanPot");
}

}  // namespace

namespace {

// Records and data of a damaged file: every kind with arbitrary bytes and
// data that ends anywhere, a lead byte last included. The texts stay within
// the data and the columns of the record's group.
TEST(EventRowText, AnyRecordAndAnyDataGiveTextsWithinTheirColumns)
{
    using namespace event_list;
    // A fixed seed gives the same records on each run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The byte is taken from bits 16 to 23, because the low bits of such a generator repeat
        // after a short period.
        return static_cast<std::uint8_t>(seed >> 16);
    };
    const ColumnLayout layout;
    for (int kind = 0; kind < 256; ++kind) {
        for (int trial = 0; trial < 8; ++trial) {
            tagAEFORM r{};
            for (auto& b : r.bytes)
                b = next();
            // Kind and flags are set after the random fill, which would overwrite them. The head
            // flag is there because a continuation is not drawn.
            r.setKind(static_cast<std::uint8_t>(kind));
            r.setFlags(AeFlag::MultiHead);
            // Lengths run from 0 to 39 and offsets from 0 to 49, so a window may start beyond the
            // end of the data.
            std::vector<std::uint8_t> data(next() % 40);
            for (auto& b : data)
                b = next();
            // back() is undefined on an empty vector, hence the first test.
            if (!data.empty() && trial % 2 == 0)
                data.back() = 0x82;  // a lead byte without its trail
            RowContext ctx;
            ctx.data = data;
            ctx.dataOffset = next() % 50;
            ctx.cells = 1 + next() % 48;
            const RowText row = buildRowText(r, ctx);
            // Holds for an unknown kind too: the number of texts matches the number of columns in
            // the group the row reports.
            ASSERT_EQ(row.fields.size(), layout.columnGroup(row.group).size()) << kind;
            for (const Cell& cell : row.cells)
                ASSERT_LT(cell.index, ctx.cells) << kind;
        }
    }
}

}  // namespace
