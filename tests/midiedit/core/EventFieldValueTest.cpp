// Editing the fields of the event list: the value behind each field and its
// range, the value entry driven by digits and operator keys, and the edit
// copy of an event's bytes and text.

#include "MidiViewFixture.h"

#include "libs/dwmms/CMeasure.h"
#include "libs/dwmms/tagAEFORM.h"
#include "midiedit/core/EventFieldValue.h"
#include "midiedit/core/EventRowText.h"

#include <cmath>
#include <string>

namespace {

using namespace event_list;

// Runs keys on one field as the list does: each key changes the entry's
// value, the record stores it within the field's range, and the stored value
// is what the entry goes on from.
std::vector<double> typeKeys(tagAEFORM& record, int group, int column, std::string_view keys,
    std::uint32_t gapMs = 1000, const FieldContext& ctx = {})
{
    ValueEntry entry;
    entry.take(fieldValue(record, group, column, ctx));
    std::vector<double> stored;
    std::uint32_t now = 5000;
    for (char c : keys) {
        now += gapMs;
        entry.key(c, group == Group::Common && column == CommonColumn::Tick, now);
        entry.value = setFieldValue(record, group, column, entry.value, ctx);
        stored.push_back(entry.value);
    }
    return stored;
}

tagAEFORM noteOf(int velocity)
{
    tagAEFORM r{};
    r.setKind(AeKind::Note);
    r.setNoteNumber(60);
    r.setVelocity(static_cast<std::uint8_t>(velocity));
    r.setGate(480);
    return r;
}

TEST(EventFieldValue, OperatorsScaleStepAndRestoreTheVelocity)
{
    tagAEFORM note = noteOf(64);
    EXPECT_EQ(typeKeys(note, Group::Note, 2, "**/"), (std::vector<double>{72, 80, 72}));
    note = noteOf(64);
    // 100 typed, then added to the base: 164 is stored as 127, Esc restores 64.
    ValueEntry entry;
    entry.take(64);
    std::vector<double> stored;
    for (char c : std::string_view("100+")) {
        entry.key(c, false, 0);
        entry.value = setFieldValue(note, Group::Note, 2, entry.value, {});
        stored.push_back(entry.value);
    }
    EXPECT_EQ(stored, (std::vector<double>{1, 10, 100, 127}));
    EXPECT_EQ(entry.base, 164);
    entry.key(0x1B, false, 0);
    EXPECT_EQ(setFieldValue(note, Group::Note, 2, entry.value, {}), 64);
    EXPECT_EQ(note.velocity(), 64);
}

TEST(EventFieldValue, TypedNumbersPercentagesAndDecimals)
{
    tagAEFORM cc{};
    cc.setKind(AeKind::ControlChange);
    cc.setU8(4, 0);
    cc.setU8(9, 0);
    tagAEFORM tempo{};
    tempo.setKind(AeKind::Tempo);
    tempo.setF64(4, 200.0);
    EXPECT_EQ(typeKeys(tempo, Group::Tempo, 0, "5/"), (std::vector<double>{5, 190}));
    const std::vector<double> decimals = typeKeys(tempo, Group::Tempo, 0, "3.25");
    ASSERT_EQ(decimals.size(), 4u);
    EXPECT_DOUBLE_EQ(decimals[0], 3);
    EXPECT_DOUBLE_EQ(decimals[1], 3);
    EXPECT_DOUBLE_EQ(decimals[2], 3.2);
    EXPECT_DOUBLE_EQ(decimals[3], 3.25);
    EXPECT_DOUBLE_EQ(tempo.f64(4), 3.25);
    // A percentage increase on the base: 50 % more than 3.25.
    const std::vector<double> more = typeKeys(tempo, Group::Tempo, 0, "50*");
    EXPECT_DOUBLE_EQ(more.back(), 4.875);
}

TEST_F(MidiSongTest, HeldPlusOnTheTickColumnAccelerates)
{
    addTimeSignature(doc->song, 0, 4, 480);
    doc->measure.OpenBeatMan(&doc->song);
    const FieldContext ctx{1, 1.0, &doc->measure};
    tagAEFORM note = noteOf(64);
    note.setTick(1920);
    // Keys 100 ms apart add 1, 2, 3, 4; a pause starts again at 1.
    EXPECT_EQ(typeKeys(note, Group::Common, CommonColumn::Tick, "++++", 100, ctx), (std::vector<double>{1, 3, 6, 10}));
    EXPECT_EQ(note.tick(), 1930);
    EXPECT_EQ(typeKeys(note, Group::Common, CommonColumn::Tick, "+", 1000, ctx), (std::vector<double>{11}));
}

TEST_F(MidiSongTest, MeasureBeatAndTickMoveTheRecord)
{
    addTimeSignature(doc->song, 0, 4, 480);
    doc->measure.OpenBeatMan(&doc->song);
    const FieldContext ctx{1, 1.0, &doc->measure};
    tagAEFORM note = noteOf(64);
    note.setTick(1920 + 480 + 10);  // measure 2 (as the map numbers it), beat 2, tick 10
    const double measure = fieldValue(note, Group::Common, CommonColumn::Meas, ctx);
    EXPECT_EQ(fieldValue(note, Group::Common, CommonColumn::Beat, ctx), 2);
    EXPECT_EQ(fieldValue(note, Group::Common, CommonColumn::Tick, ctx), 10);
    EXPECT_EQ(setFieldValue(note, Group::Common, CommonColumn::Beat, 4, ctx), 4);
    EXPECT_EQ(note.tick(), 1920 + 3 * 480 + 10);
    EXPECT_EQ(setFieldValue(note, Group::Common, CommonColumn::Meas, measure + 1, ctx), measure + 1);
    EXPECT_EQ(note.tick(), 2 * 1920 + 3 * 480 + 10);
    EXPECT_EQ(setFieldValue(note, Group::Common, CommonColumn::Tick, 0, ctx), 0);
    EXPECT_EQ(note.tick(), 2 * 1920 + 3 * 480);
}

TEST(EventFieldValue, RangesOfTheFields)
{
    struct Case {
        const char* what;
        std::uint8_t kind;
        std::vector<std::pair<int, int>> bytes;
        int group;
        int column;
        double typed;
        double stored;
    };
    const std::vector<Case> cases{
        {"program shown from 1", AeKind::ProgramChange, {}, Group::ProgChange, 0, 129, 128},
        {"key signature", AeKind::KeySignature, {}, Group::KeySig, 0, 9, 7},
        {"major or minor", AeKind::KeySignature, {}, Group::KeySig, 1, 3, 1},
        {"hour", AeKind::SmpteOffset, {}, Group::Smpte, 1, 30, 23},
        {"mono on", AeKind::ChannelMode, {{4, 126}}, Group::Mode, 0, 20, 16},
        {"all sound off", AeKind::ChannelMode, {{4, 120}}, Group::Mode, 0, 20, 0},
        {"pan", AeKind::ControlChange, {{4, 10}}, Group::Control, 0, -100, -64},
        {"volume", AeKind::ControlChange, {{4, 7}}, Group::Control, 0, -100, 0},
        {"bend within its range", AeKind::PitchBend, {{12, 2}}, Group::Pitch, 0, 250, 200},
        {"tempo", AeKind::Tempo, {}, Group::Tempo, 0, -5, 0},
        {"numerator", AeKind::TimeSignature, {}, Group::TimeSig, 0, 0, 1},
        {"denominator", AeKind::TimeSignature, {}, Group::TimeSig, 1, 8, 8},
        {"bracket from", AeKind::Bracket, {}, Group::Braket, 1, 0, 1},
        {"staff top", AeKind::Staff, {}, Group::Staff, 2, -5, 0},
        {"velocity", AeKind::Note, {}, Group::Note, 2, 0, 1},
        {"long duration", AeKind::Note, {}, Group::Note, 3, 150000, 150000},
        {"longest duration", AeKind::Note, {}, Group::Note, 3, 1e12, 491520},
        {"track", AeKind::Note, {}, Group::Common, CommonColumn::Trk, 300, 256},
        {"channel", AeKind::Note, {}, Group::Common, CommonColumn::Ch, 0, 1},
        {"rest has no number", AeKind::Rest, {{8, 4}}, Group::Rest, 0, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tagAEFORM r{};
        r.setKind(c.kind);
        for (auto [offset, value] : c.bytes)
            r.setU8(offset, static_cast<std::uint8_t>(value));
        EXPECT_EQ(setFieldValue(r, c.group, c.column, c.typed, {}), c.stored);
        EXPECT_EQ(fieldValue(r, c.group, c.column, {}), c.stored);
    }
    tagAEFORM program{};
    program.setKind(AeKind::ProgramChange);
    setFieldValue(program, Group::ProgChange, 0, 129, {});
    EXPECT_EQ(program.u8(4), 127);
    tagAEFORM signature{};
    signature.setKind(AeKind::TimeSignature);
    setFieldValue(signature, Group::TimeSig, 1, 8, {});
    EXPECT_EQ(signature.u16(10), 240);
}

// A record shown in the group: its kind and, for the controller groups, its
// controller (local control takes any value, as a mode message and as a controller).
tagAEFORM recordOfGroup(int group)
{
    tagAEFORM r{};
    for (int kind = 0; kind < 256; ++kind)
        for (const int controller : {122, 0}) {
            r.setKind(static_cast<std::uint8_t>(kind));
            r.setU8(4, static_cast<std::uint8_t>(controller));
            if (displayGroupOf(&r) == group)
                return r;
        }
    ADD_FAILURE() << "no kind shows in group " << group;
    return r;
}

// What a field stores is what the list then shows in that column: the row
// text and the editing read the record through the same fields.
TEST(EventFieldValue, AStoredValueIsShownInItsColumn)
{
    int checked = 0;
    for (int group = Group::Note; group < Group::Count; ++group) {
        const auto columns = groupColumns(group);
        for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
            const RecordField& field = columns[static_cast<std::size_t>(column)].field;
            if (field.edit == FieldEdit::None || field.edit == FieldEdit::Position)
                continue;
            SCOPED_TRACE(testing::Message() << "group " << group << " column " << column);
            tagAEFORM r = recordOfGroup(group);
            r.setU8(12, 2);  // a bend range of two semitones
            r.setFlags(AeFlag::MultiHead);
            const double stored = setFieldValue(r, group, column, 4, {});
            EXPECT_NE(stored, 0);
            EXPECT_EQ(fieldValue(r, group, column, {}), stored);
            const std::vector<std::string> fields = buildRowText(r, {}).fields;
            ASSERT_LT(static_cast<std::size_t>(column), fields.size());
            EXPECT_EQ(std::stod(fields[static_cast<std::size_t>(column)]), stored);
            ++checked;
        }
    }
    EXPECT_GT(checked, 40);
}

TEST(EventFieldValue, StepRatiosDoubleEverySevenSteps)
{
    const std::vector<std::pair<int, double>> cases{{0, 1.0}, {1, 1.125}, {3, 1.3333333333333333}, {7, 2.0},
        {9, 2.5}, {-1, 0.8888888888888888}, {-7, 0.5}, {-14, 0.25}};
    for (auto [step, ratio] : cases)
        EXPECT_DOUBLE_EQ(stepRatio(step), ratio) << step;
}

TEST(EventEditCopy, HexDigitsLeaveTheFramingAndRecomputeTheChecksum)
{
    // A data set to the sound module: F0 41 dev model 12, address, data, sum, F7.
    const std::vector<std::uint8_t> message{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
    EditCopy copy;
    copy.load(message, CellKind::Bytes);
    EXPECT_FALSE(copy.typeHexDigit(0, 1, true));
    EXPECT_FALSE(copy.typeHexDigit(10, 1, true));
    EXPECT_FALSE(copy.typeHexDigit(11, 1, true));  // one past the data
    bool checksum = false;
    EXPECT_TRUE(copy.typeHexDigit(7, 0, true, &checksum));
    EXPECT_EQ(copy.data()[7], 0xF0);
    EXPECT_EQ(copy.data()[9], 0x50);
    EXPECT_TRUE(checksum);
    EXPECT_EQ(copy.length(), 11);

    // A short message has no checksum to keep.
    EditCopy shortOne;
    const std::vector<std::uint8_t> bare{0xF0, 0x41, 0x05, 0xF7};
    shortOne.load(bare, CellKind::Bytes);
    EXPECT_TRUE(shortOne.typeHexDigit(2, 9, true));
    EXPECT_EQ(shortOne.data()[1], 0x41);
    EXPECT_EQ(shortOne.data()[2], 0x59);
}

TEST(EventEditCopy, TextTakesDoubleByteCharactersWholeAndStopsAtItsCapacity)
{
    const std::vector<std::uint8_t> text{'a', 'b'};
    EditCopy copy;
    copy.load(text, CellKind::Text);
    const std::uint8_t a[] = {0x82, 0xA0};
    ASSERT_TRUE(copy.insertChar(1, a));
    EXPECT_EQ(std::vector<std::uint8_t>(copy.data().begin(), copy.data().end()),
        (std::vector<std::uint8_t>{'a', 0x82, 0xA0, 'b'}));
    EXPECT_EQ(copy.mapAt(1), 1);
    EXPECT_EQ(copy.mapAt(2), 2);
    EXPECT_EQ(copy.backspace(3), 2);
    EXPECT_EQ(copy.length(), 2);
    EXPECT_EQ(copy.mapAt(1), 0);
    EXPECT_EQ(copy.backspace(5), 0);  // past the data

    // Typing at the end fills the copy; the byte after its capacity is refused.
    const std::uint8_t x[] = {'x'};
    int typed = 0;
    while (copy.insertChar(copy.length(), x))
        ++typed;
    EXPECT_EQ(typed, EditCopy::kSpare);
    EXPECT_EQ(copy.length(), copy.capacity());
    EXPECT_FALSE(copy.insertChar(0, x));
}

}  // namespace

TEST(EventFieldValue, DigitsWithoutEndAndOperatorsOverAndOverStayWithinTheField)
{
    // A held digit key: the entry stops growing, and the field stores its top.
    tagAEFORM note = noteOf(64);
    const std::string keys = std::string(400, '9') + "-*+/" + std::string(300, '*');
    for (double stored : typeKeys(note, Group::Note, 2, keys)) {
        ASSERT_TRUE(std::isfinite(stored));
        EXPECT_GE(stored, 1);
        EXPECT_LE(stored, 127);
    }
    ValueEntry entry;
    entry.take(1);
    for (char c : std::string(400, '9') + "+" + std::string(400, '9') + "-")
        entry.key(c, false, 0);
    EXPECT_TRUE(std::isfinite(entry.value));
    EXPECT_LE(std::abs(entry.value), ValueEntry::kMaxValue);
}
