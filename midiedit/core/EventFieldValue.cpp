/*
 * Reads and writes single record fields as the numbers the list shows, and keeps the state of
 * typing into them. fieldValue and setFieldValue look up the column's RecordField and branch on
 * its edit kind, so both follow the same column tables. Position columns go through the context's
 * beat map, which each read or write moves to the record's tick. ValueEntry turns keys into a
 * number without touching a record: take() gives it the field's value, key() changes it and
 * commit() makes the result the new base. EditCopy holds a private copy of a record's bytes or
 * text, which load() must fill before the editing calls.
 */
#include "midiedit/core/EventFieldValue.h"

#include "libs/dwmms/CMeasure.h"
#include "libs/dwmms/CStream.h"
#include "libs/dwmms/MmsUtil.h"
#include "libs/dwmms/tagAEFORM.h"
#include "midiedit/core/EventRowText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace event_list {

namespace {

// A typed value as a whole number: truncated toward zero and kept inside the
// 32-bit range, so that every value of a field's range can be typed.
long long whole(double value)
{
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    // std::clamp lets NaN through, and converting NaN to an integer is undefined, so it is caught
    // first.
    if (std::isnan(value))
        return 0;
    return static_cast<long long>(std::trunc(std::clamp(value, kLow, kHigh)));
}

// Takes the wide type so that the limits apply before the number is narrowed to int. low must not
// exceed high.
int clampTo(long long a, int low, int high)
{
    return static_cast<int>(std::clamp<long long>(a, low, high));
}

double divisorOf(const FieldContext& ctx)
{
    return ctx.tickDivisor != 0.0 ? ctx.tickDivisor : 1.0;
}

// Measure, beat and tick in the beat of the record's tick, one of them replaced.
double writePosition(tagAEFORM& record, int column, long long a, const FieldContext& ctx)
{
    CMeasure* map = ctx.beatMap;
    if (!map)
        return 0.0;
    // Splits the record's present tick into measure, beat and tick, so that the two parts not
    // typed keep their values when the three are joined again.
    map->TickToMeas(record.tick());
    if (column == CommonColumn::Meas)
        map->m_lMeas = static_cast<long>(clampTo(a, std::numeric_limits<std::int32_t>::min() / 2, std::numeric_limits<std::int32_t>::max() / 2));
    else if (column == CommonColumn::Beat)
        map->m_lBeat = static_cast<std::int16_t>(a - ctx.showOffset);
    else
        map->m_lTick = static_cast<std::int16_t>(a);
    long tick = 0;
    map->MeasToTick(&tick);
    record.setTick(static_cast<std::int32_t>(tick));
    // Splits the stored tick again. The answer is thus the position the map gives for the record,
    // which can differ from the number typed.
    map->TickToMeas(tick);
    if (column == CommonColumn::Meas)
        return static_cast<double>(map->m_lMeas);
    if (column == CommonColumn::Beat)
        return static_cast<double>(map->m_lBeat + ctx.showOffset);
    return static_cast<double>(map->m_lTick);
}

// Moves the shared map to this record's tick, so a position another caller left in it is lost.
// Without a map the answer is 0.
double readPosition(const tagAEFORM& record, int column, const FieldContext& ctx)
{
    CMeasure* map = ctx.beatMap;
    if (!map)
        return 0.0;
    map->TickToMeas(record.tick());
    if (column == CommonColumn::Meas)
        return static_cast<double>(map->m_lMeas);
    if (column == CommonColumn::Beat)
        return static_cast<double>(map->m_lBeat + ctx.showOffset);
    return static_cast<double>(map->m_lTick);
}

// The typed number stored in the field, cut to its width.
void storeWhole(tagAEFORM& record, const RecordField& field, long long v)
{
    // Signed fields go through the unsigned setters with the same low bits: -3 in an I8 field is
    // stored as 0xFD and reads back as -3. Too large a number wraps, so 300 in a byte becomes 44.
    const int at = field.offset;
    switch (field.type) {
    case FieldType::U8:
    case FieldType::I8: record.setU8(at, static_cast<std::uint8_t>(v)); break;
    case FieldType::U16:
    case FieldType::I16: record.setU16(at, static_cast<std::uint16_t>(v)); break;
    case FieldType::U32:
    case FieldType::I32: record.setU32(at, static_cast<std::uint32_t>(v)); break;
    case FieldType::F64: record.setF64(at, static_cast<double>(v)); break;
    case FieldType::None: break;
    }
}

long long lowestOf(FieldType type)
{
    switch (type) {
    case FieldType::I8: return std::numeric_limits<std::int8_t>::min();
    case FieldType::I16: return std::numeric_limits<std::int16_t>::min();
    case FieldType::I32: return std::numeric_limits<std::int32_t>::min();
    default: return 0;
    }
}

// Meant for the integer types. F64 and None fall to 0, and clamping to that would wipe out the
// value.
long long highestOf(FieldType type)
{
    switch (type) {
    case FieldType::U8: return std::numeric_limits<std::uint8_t>::max();
    case FieldType::I8: return std::numeric_limits<std::int8_t>::max();
    case FieldType::U16: return std::numeric_limits<std::uint16_t>::max();
    case FieldType::I16: return std::numeric_limits<std::int16_t>::max();
    case FieldType::U32: return std::numeric_limits<std::uint32_t>::max();
    case FieldType::I32: return std::numeric_limits<std::int32_t>::max();
    default: return 0;
    }
}

}  // namespace

// Seven steps make a doubling, and ldexp applies the whole doublings. Step 8 is 1.125 * 2 = 2.25.
double stepRatio(int step)
{
    static constexpr double kRatios[] = {1.0, 1.125, 1.25, 1.3333333333333333, 1.5, 1.6, 1.7777777777777777};
    int k = step / 7;
    int m = step % 7;
    // C++ division rounds toward zero, so a negative remainder is moved up by one group of seven.
    // Step -1 becomes k = -1, m = 6, which gives 1.7778 / 2, about 0.889.
    if (m < 0) {
        m += 7;
        --k;
    }
    return std::ldexp(kRatios[m], k);
}

// A column that cannot be typed reads as 0 even though the list shows a number there, as with the
// note name.
double fieldValue(const tagAEFORM& record, int group, int column, const FieldContext& ctx)
{
    const RecordField& field = fieldOf(group, column);
    switch (field.edit) {
    case FieldEdit::None: return 0.0;
    case FieldEdit::Position: return readPosition(record, column, ctx);
    default: return shownValue(record, field, ctx.showOffset, divisorOf(ctx));
    }
}

// For most edits the answer is the number after limiting, for the caller to show in place of what
// was typed. The F64 branches use value itself, since a has already lost the fraction.
double setFieldValue(tagAEFORM& record, int group, int column, double value, const FieldContext& ctx)
{
    const RecordField& field = fieldOf(group, column);
    const long long a = whole(value);
    const int off = field.form == FieldForm::FromOne ? ctx.showOffset : 0;
    switch (field.edit) {
    case FieldEdit::None: return fieldValue(record, group, column, ctx);
    case FieldEdit::Position: return writePosition(record, column, a, ctx);
    case FieldEdit::Clamped:
        if (field.type == FieldType::F64) {
            const double v = std::clamp(value, static_cast<double>(field.low), static_cast<double>(field.high));
            record.setF64(field.offset, v);
            return v;
        } else {
            // With a show offset of 1, 40 typed as a channel is cut to 32 and stored as 31.
            const int v = clampTo(a, off + field.low, off + field.high);
            if (field.form == FieldForm::Ticks)
                storeWhole(record, field, std::lround(v * divisorOf(ctx)));
            else
                storeWhole(record, field, v - off);
            return v;
        }
    case FieldEdit::LowByte: {
        const int v = clampTo(a, field.low, field.high);
        record.setU8(field.offset, static_cast<std::uint8_t>(v));
        return v;
    }
    case FieldEdit::Free:
        // Ticks are held to the limits of the field's type instead of wrapping: with a divisor of
        // 1, 40000 typed into the 16-bit Dev field stores 32767. The answer is still the typed
        // 40000; fieldValue gives what was stored.
        if (field.form == FieldForm::Ticks)
            storeWhole(record, field,
                std::clamp(static_cast<long long>(a * divisorOf(ctx)), lowestOf(field.type), highestOf(field.type)));
        else
            storeWhole(record, field, a);
        return value;
    case FieldEdit::Mode: {
        const int cc = record.u8(tagAEFORM::kPayloadOffset);
        const int v = clampTo(a, 0, cc == 122 ? 127 : cc == 126 ? 16 : 0);
        storeWhole(record, field, v);
        return v;
    }
    case FieldEdit::Pan: {
        const bool pan = record.u8(tagAEFORM::kPayloadOffset) == kPanController;
        const int v = pan ? clampTo(a, -64, 63) : clampTo(a, 0, 127);
        storeWhole(record, field, v);
        return v;
    }
    case FieldEdit::Bend: {
        // A range of 2 semitones allows -200 to 200 cents, so 250 typed becomes 200. A range of 0
        // leaves nothing but 0.
        const double range = record.u8(12) * 100.0;  // semitones of the bend range
        const double v = std::clamp(value, -range, range);
        record.setF64(field.offset, v);
        return v;
    }
    case FieldEdit::Denominator: {
        unsigned short beatLength = 0;
        // The record changes only if the conversion succeeds. The field is then read again, so a
        // refused denominator answers the old one.
        if (DenomStaff2ZET(static_cast<unsigned short>(clampTo(a, 0, 65535)), &beatLength) == 0)
            record.setU16(field.offset, beatLength);
        return fieldValue(record, group, column, ctx);
    }
    }
    return fieldValue(record, group, column, ctx);
}

// ---- the value entry ----

void ValueEntry::take(double fieldValue)
{
    // start is what Escape returns to. Neither key() nor commit() changes it, so it holds until
    // the next take().
    value = base = start = fieldValue;
}

void ValueEntry::reset()
{
    entry = false;
    divisor = 1;
    step = 0;
}

// Unlike reset(), makes the present value the base that later operators and ratio steps start
// from.
void ValueEntry::commit()
{
    entry = false;
    divisor = 1;
    step = 0;
    base = value;
}

// Works in two modes. While a number is being typed, digits extend it and an operator combines it
// with base and ends the entry. Otherwise plus and minus step the value, star and slash scale it,
// and a digit or point starts an entry. Keys it does not use answer false and change nothing.
bool ValueEntry::key(char c, bool tickColumn, std::uint32_t now)
{
    const bool digit = c >= '0' && c <= '9';
    if (!digit && c != '*' && c != '+' && c != '-' && c != '.' && c != '/' && c != 0x1B)
        return false;
    // Unsigned subtraction, so the gap stays right when the millisecond counter wraps past zero.
    const std::uint32_t since = now - lastKey;
    lastKey = now;
    if (entry) {
        step = 0;
        if (digit) {
            const int d = c - '0';
            // divisor is 1 in the whole part and 10, 100, 1000 for the decimals. At 10000 further
            // digits are ignored, so 1.2345 is taken as 1.234.
            if (divisor == 1) {
                value = value * 10 + d;
            } else if (divisor < 10000) {
                value += static_cast<double>(d) / divisor;
                divisor *= 10;
            }
        } else if (c == '.') {
            if (divisor == 1)
                divisor = 10;
        } else if (c == 0x1B) {
            value = base = start;
            entry = false;
        } else {
            // base still holds the value from before the typing. With base 80 and 10 typed, plus
            // gives 90, minus 70, star 88 (10 percent more) and slash 72 (10 percent less).
            if (c == '+')
                value = base + value;
            else if (c == '-')
                value = base - value;
            else if (c == '*')
                value = base * (100 + value) / 100;
            else
                value = base * (100 - value) / 100;
            base = value;
            entry = false;
            divisor = 1;
        }
        return keepBounded();
    }
    if (digit) {
        // The first digit replaces the value instead of extending it; base is left alone for a
        // closing operator.
        value = c - '0';
        divisor = 1;
        entry = true;
    } else if (c == '.') {
        divisor = 10;
        value = 0;
        entry = true;
    } else if (c == '+' || c == '-') {
        int s = 1;
        // In the tick column, presses that follow each other quickly move further: 1, then 2, then
        // 3, up to kMaxRepeat. A longer gap starts again at 1.
        if (tickColumn && since <= kRepeatGapMs) {
            repeat = std::min(repeat + 1, kMaxRepeat);
            s = repeat;
        } else {
            repeat = 1;
        }
        value = c == '+' ? value + s : value - s;
        base = value;
    } else if (c == '*') {
        if (step < kMaxStep) {
            ++step;
            // Scales base, not the last value, so rounding does not build up and a slash undoes a
            // star. From base 100, star gives 112.5, star again 125, and slash 112.5.
            value = base * stepRatio(step);
        }
    } else if (c == '/') {
        if (step > -kMaxStep) {
            --step;
            value = base * stepRatio(step);
        }
    } else {
        value = base = start;
    }
    return keepBounded();
}

bool ValueEntry::keepBounded()
{
    // No field holds more: digits typed without end, or operators over and
    // over, never make the value overflow.
    const auto bounded = [](double v) { return std::isfinite(v) ? std::clamp(v, -kMaxValue, kMaxValue) : 0.0; };
    value = bounded(value);
    base = bounded(base);
    return true;
}

// ---- the edit copy ----

void EditCopy::load(std::span<const std::uint8_t> data, CellKind kind)
{
    // The buffers grow but do not shrink, and kSpare leaves room for insertions. Since an earlier,
    // longer load may have left bytes behind, the whole buffer is cleared below, text with blanks.
    const std::size_t needed = data.size() + kSpare;
    if (m_bytes.size() < needed) {
        m_bytes.resize(needed);
        m_map.resize(needed);
    }
    std::fill(m_bytes.begin(), m_bytes.end(), kind == CellKind::Text ? std::uint8_t{' '} : std::uint8_t{0});
    std::fill(m_map.begin(), m_map.end(), std::uint8_t{0});
    std::copy(data.begin(), data.end(), m_bytes.begin());
    m_length = static_cast<int>(data.size());
    if (kind == CellKind::Text) {
        const std::vector<std::uint8_t> map = characterMap(data);
        std::copy(map.begin(), map.end(), m_map.begin());
    }
}

// The map marks text bytes: 0 for a single-byte character, 1 and 2 for the first and second byte
// of a pair. Positions outside it count as 0.
std::uint8_t EditCopy::mapAt(int p) const
{
    return p >= 0 && p < static_cast<int>(m_map.size()) ? m_map[static_cast<std::size_t>(p)] : 0;
}

bool EditCopy::typeHexDigit(int p, int digit, bool sysEx, bool* checksumChanged)
{
    if (checksumChanged)
        *checksumChanged = false;
    if (p < 0 || p >= capacity() || p >= m_length || digit < 0 || digit > 15)
        return false;
    // The first and last bytes frame a SysEx message and cannot be typed over.
    if (sysEx && (p == 0 || p == m_length - 1))
        return false;
    auto& byte = m_bytes[static_cast<std::size_t>(p)];
    // The old low digit moves up and the new one comes in below: 7 typed on 0x41 gives 0x17, so
    // two digits replace the byte.
    byte = static_cast<std::uint8_t>(byte * 16 + digit);
    if (sysEx && m_length >= 2) {
        const std::uint8_t before = m_bytes[static_cast<std::size_t>(m_length - 2)];
        // The checksum is the byte before the last. The call stands first in the condition because
        // it has to run even when the caller passes no flag. before is read after the digit is
        // stored, so a digit typed into the checksum itself is reported if the call replaces it.
        if (CStream::MmsSysExCheckSum(m_bytes.data(), static_cast<unsigned short>(std::min(m_length, 65535))) == 0
            && checksumChanged)
            *checksumChanged = before != m_bytes[static_cast<std::size_t>(m_length - 2)];
    }
    return true;
}

// p may lie past the end of the text. The blanks between then become part of it: length 3 and one
// byte at 5 give length 6. The buffer does not grow here, so a character that does not fit is
// refused with nothing changed.
bool EditCopy::insertChar(int p, std::span<const std::uint8_t> character)
{
    const int size = static_cast<int>(character.size());
    if (p < 0 || size < 1 || size > 2)
        return false;
    const int end = std::max(p, m_length) + size;
    if (p >= capacity() || end > capacity())
        return false;
    auto at = m_bytes.begin() + p;
    auto mapAtP = m_map.begin() + p;
    if (p < m_length) {
        // Source and target overlap with the target further right, so the copy runs from the end.
        // The map has to move with the bytes, or backspace would misjudge character sizes.
        std::copy_backward(at, m_bytes.begin() + m_length, m_bytes.begin() + m_length + size);
        std::copy_backward(mapAtP, m_map.begin() + m_length, m_map.begin() + m_length + size);
        m_length += size;
    } else {
        m_length = p + size;
    }
    std::copy(character.begin(), character.end(), at);
    mapAtP[0] = size == 2 ? 1 : 0;
    if (size == 2)
        mapAtP[1] = 2;
    return true;
}

// Removes the character that ends just before p and answers its size in bytes, which is how far
// the cursor moves back; 0 means nothing was removed.
int EditCopy::backspace(int p)
{
    if (p <= 0 || p > capacity())
        return 0;
    if (p > m_length)
        return 0;
    const int size = m_map[static_cast<std::size_t>(p - 1)] == 2 && p >= 2 ? 2 : 1;
    std::copy(m_bytes.begin() + p, m_bytes.begin() + m_length, m_bytes.begin() + p - size);
    std::copy(m_map.begin() + p, m_map.begin() + m_length, m_map.begin() + p - size);
    // Turns the freed tail back into blanks, which insertChar relies on when it writes past the
    // end.
    for (int i = m_length - size; i < m_length; ++i) {
        m_bytes[static_cast<std::size_t>(i)] = ' ';
        m_map[static_cast<std::size_t>(i)] = 0;
    }
    m_length -= size;
    return size;
}

}  // namespace event_list
