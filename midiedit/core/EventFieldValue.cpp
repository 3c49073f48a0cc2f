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
    if (std::isnan(value))
        return 0;
    return static_cast<long long>(std::trunc(std::clamp(value, kLow, kHigh)));
}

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
    map->TickToMeas(tick);
    if (column == CommonColumn::Meas)
        return static_cast<double>(map->m_lMeas);
    if (column == CommonColumn::Beat)
        return static_cast<double>(map->m_lBeat + ctx.showOffset);
    return static_cast<double>(map->m_lTick);
}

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

struct ByteField {
    int offset;
    int low;
    int high;
};

// Byte fields of the groups with plain byte values, by column.
bool byteField(const tagAEFORM& record, int group, int column, ByteField& field)
{
    switch (group) {
    case Group::Note:
        if (column == 0)
            field = {8, 0, 127};
        else if (column == 2)
            field = {9, 1, 127};
        else
            return false;
        return true;
    case Group::ChnAfter:
        field = {8, 0, 127};
        return column == 0;
    case Group::PolAfter:
        field = {column == 0 ? 4 : 8, 0, 127};
        return column == 0 || column == 1;
    case Group::ControlPair:
        field = {column == 0 ? 8 : 9, 0, 127};
        return column == 0 || column == 1;
    case Group::Mode: {
        const int cc = record.u8(4);
        field = {8, 0, cc == 122 ? 127 : cc == 126 ? 16 : 0};
        return column == 0;
    }
    case Group::KeySig:
        if (column == 1)
            field = {5, 0, 1};
        return column == 1;
    case Group::Smpte: {
        static constexpr int kHigh[] = {3, 23, 59, 59, 127, 127};
        if (column < 0 || column > 5)
            return false;
        field = {6 + column, 0, kHigh[column]};
        return true;
    }
    case Group::Port:
        field = {4, 0, 1};
        return column == 0;
    case Group::Staff:
        field = {column == 0 ? 12 : 13, 0, 2};
        return column == 0 || column == 1;
    case Group::MeasLine:
        field = {4, 0, 5};
        return column == 0;
    case Group::Dynamic:
        field = {12, 0, 17};
        return column == 0;
    case Group::Ornament:
        field = {column == 0 ? 12 : 13, 0, column == 0 ? 5 : 9};
        return column == 0 || column == 1;
    default:
        return false;
    }
}

}  // namespace

double stepRatio(int step)
{
    static constexpr double kRatios[] = {1.0, 1.125, 1.25, 1.3333333333333333, 1.5, 1.6, 1.7777777777777777};
    int k = step / 7;
    int m = step % 7;
    if (m < 0) {
        m += 7;
        --k;
    }
    return std::ldexp(kRatios[m], k);
}

double fieldValue(const tagAEFORM& record, int group, int column, const FieldContext& ctx)
{
    const int off = ctx.showOffset;
    const double div = divisorOf(ctx);
    if (group == Group::Common) {
        switch (column) {
        case CommonColumn::Meas:
        case CommonColumn::Beat:
        case CommonColumn::Tick: return readPosition(record, column, ctx);
        case CommonColumn::Dev: return record.deviation() / div;
        case CommonColumn::Trk: return record.track() + off;
        case CommonColumn::Ch: return record.line() + off;
        default: return 0.0;
        }
    }
    ByteField field{};
    if (byteField(record, group, column, field))
        return record.u8(field.offset);
    switch (group) {
    case Group::Note: return column == 3 ? record.u32(4) / div : 0.0;
    case Group::ProgChange: return column == 0 ? record.u8(4) + off : 0.0;
    case Group::Pitch:
    case Group::Tempo: return column == 0 ? record.f64(4) : 0.0;
    case Group::Control:
        if (column != 0)
            return 0.0;
        return record.u8(4) == 10 ? record.i8(8) : record.u8(8);
    case Group::TimeSig: {
        if (column == 0)
            return record.u8(8);
        unsigned short denominator = 0;
        DenomZET2Staff(record.u16(10), &denominator);
        return column == 1 ? denominator : 0.0;
    }
    case Group::KeySig: return column == 0 ? record.i8(4) : 0.0;
    case Group::SeqNumber: return column == 0 ? record.u16(4) : 0.0;
    case Group::ChPrefix: return column == 0 ? record.u8(4) + off : 0.0;
    case Group::Staff: return column >= 2 && column <= 4 ? record.u16(6 + 2 * (column - 2)) : 0.0;
    case Group::Balken: return column == 0 || column == 1 ? record.i16(8 + 2 * column) : 0.0;
    case Group::Dynamic: return column == 1 ? record.i16(8) : column == 2 ? record.i32(4) : 0.0;
    case Group::Ornament: return column == 2 ? record.i16(8) : column == 3 ? record.i32(4) : 0.0;
    case Group::Tie:
    case Group::Slur: return column == 0 ? record.i32(4) : column >= 1 && column <= 6 ? record.u8(7 + column) : 0.0;
    case Group::Braket:
        if (column == 0)
            return record.u16(12);
        return column == 1 || column == 2 ? record.u16(4 + 2 * (column - 1)) + off : 0.0;
    default: return 0.0;
    }
}

double setFieldValue(tagAEFORM& record, int group, int column, double value, const FieldContext& ctx)
{
    const long long a = whole(value);
    const int off = ctx.showOffset;
    const double div = divisorOf(ctx);
    if (group == Group::Common) {
        switch (column) {
        case CommonColumn::Meas:
        case CommonColumn::Beat:
        case CommonColumn::Tick: return writePosition(record, column, a, ctx);
        case CommonColumn::Dev:
            record.setDeviation(static_cast<std::int16_t>(clampTo(static_cast<long long>(a * div), -32768, 32767)));
            return value;
        case CommonColumn::Trk: {
            const int v = clampTo(a, off, off + 255);
            record.setTrack(static_cast<std::uint8_t>(v - off));
            return v;
        }
        case CommonColumn::Ch: {
            const int v = clampTo(a, off, off + 31);
            record.setLine(static_cast<std::uint8_t>(v - off));
            return v;
        }
        default: return fieldValue(record, group, column, ctx);
        }
    }
    ByteField field{};
    if (byteField(record, group, column, field)) {
        const int v = clampTo(a, field.low, field.high);
        record.setU8(field.offset, static_cast<std::uint8_t>(v));
        return v;
    }
    switch (group) {
    case Group::Note:
        if (column == 3) {
            const int v = clampTo(a, 0, 491520);
            record.setU32(4, static_cast<std::uint32_t>(std::lround(v * div)));
            return v;
        }
        break;
    case Group::ProgChange:
        if (column == 0) {
            const int v = clampTo(a, off, off + 127);
            record.setU8(4, static_cast<std::uint8_t>(v - off));
            return v;
        }
        break;
    case Group::Pitch:
        if (column == 0) {
            const double range = record.u8(12) * 100.0;
            const double v = std::clamp(value, -range, range);
            record.setF64(4, v);
            return v;
        }
        break;
    case Group::Tempo:
        if (column == 0) {
            const double v = std::clamp(value, 0.0, 10000.0);
            record.setF64(4, v);
            return v;
        }
        break;
    case Group::Control:
        if (column == 0) {
            const bool pan = record.u8(4) == 10;
            const int v = pan ? clampTo(a, -64, 63) : clampTo(a, 0, 127);
            record.setU8(8, static_cast<std::uint8_t>(v));
            return v;
        }
        break;
    case Group::TimeSig:
        if (column == 0) {
            const int v = a <= 0 ? 1 : clampTo(a, 1, 255);
            record.setU8(8, static_cast<std::uint8_t>(v));
            return v;
        }
        if (column == 1) {
            unsigned short beatLength = 0;
            if (DenomStaff2ZET(static_cast<unsigned short>(clampTo(a, 0, 65535)), &beatLength) == 0)
                record.setU16(10, beatLength);
            return fieldValue(record, group, column, ctx);
        }
        break;
    case Group::KeySig:
        if (column == 0) {
            const int v = clampTo(a, -7, 7);
            record.setI8(4, static_cast<std::int8_t>(v));
            return v;
        }
        break;
    case Group::SeqNumber:
        if (column == 0) {
            const int v = clampTo(a, 0, 65535);
            record.setU16(4, static_cast<std::uint16_t>(v));
            return v;
        }
        break;
    case Group::ChPrefix:
        if (column == 0) {
            const int v = clampTo(a, off, off + 31);
            record.setU8(4, static_cast<std::uint8_t>(v - off));
            return v;
        }
        break;
    case Group::Staff:
        if (column >= 2 && column <= 4) {
            const int v = clampTo(a, 0, 65535);
            record.setU16(6 + 2 * (column - 2), static_cast<std::uint16_t>(v));
            return v;
        }
        break;
    case Group::Balken:
        if (column == 0 || column == 1) {
            record.setI16(8 + 2 * column, static_cast<std::int16_t>(a));
            return value;
        }
        break;
    case Group::Dynamic:
    case Group::Ornament: {
        const int pos = group == Group::Dynamic ? 1 : 2;
        if (column == pos) {
            record.setI16(8, static_cast<std::int16_t>(a));
            return value;
        }
        if (column == pos + 1) {
            record.setI32(4, static_cast<std::int32_t>(a));
            return value;
        }
        break;
    }
    case Group::Tie:
    case Group::Slur:
        if (column == 0) {
            record.setI32(4, static_cast<std::int32_t>(a));
            return value;
        }
        if (column >= 1 && column <= 6) {
            record.setU8(7 + column, static_cast<std::uint8_t>(a));
            return value;
        }
        break;
    case Group::Braket:
        if (column == 0) {
            const int v = clampTo(a, 0, 1);
            record.setU8(12, static_cast<std::uint8_t>(v));
            return v;
        }
        if (column == 1 || column == 2) {
            const int v = clampTo(std::max<long long>(a, off), off, off + 65535);
            record.setU16(4 + 2 * (column - 1), static_cast<std::uint16_t>(v - off));
            return v;
        }
        break;
    default:
        break;
    }
    return fieldValue(record, group, column, ctx);
}

// ---- the value entry ----

void ValueEntry::take(double fieldValue)
{
    value = base = start = fieldValue;
}

void ValueEntry::reset()
{
    entry = false;
    divisor = 1;
    step = 0;
}

void ValueEntry::commit()
{
    entry = false;
    divisor = 1;
    step = 0;
    base = value;
}

bool ValueEntry::key(char c, bool tickColumn, std::uint32_t now)
{
    const bool digit = c >= '0' && c <= '9';
    if (!digit && c != '*' && c != '+' && c != '-' && c != '.' && c != '/' && c != 0x1B)
        return false;
    const std::uint32_t since = now - lastKey;
    lastKey = now;
    if (entry) {
        step = 0;
        if (digit) {
            const int d = c - '0';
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
        value = c - '0';
        divisor = 1;
        entry = true;
    } else if (c == '.') {
        divisor = 10;
        value = 0;
        entry = true;
    } else if (c == '+' || c == '-') {
        int s = 1;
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
    if (sysEx && (p == 0 || p == m_length - 1))
        return false;
    auto& byte = m_bytes[static_cast<std::size_t>(p)];
    byte = static_cast<std::uint8_t>(byte * 16 + digit);
    if (sysEx && m_length >= 2) {
        const std::uint8_t before = m_bytes[static_cast<std::size_t>(m_length - 2)];
        if (CStream::MmsSysExCheckSum(m_bytes.data(), static_cast<unsigned short>(std::min(m_length, 65535))) == 0
            && checksumChanged)
            *checksumChanged = before != m_bytes[static_cast<std::size_t>(m_length - 2)];
    }
    return true;
}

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

int EditCopy::backspace(int p)
{
    if (p <= 0 || p > capacity())
        return 0;
    if (p > m_length)
        return 0;
    const int size = m_map[static_cast<std::size_t>(p - 1)] == 2 && p >= 2 ? 2 : 1;
    std::copy(m_bytes.begin() + p, m_bytes.begin() + m_length, m_bytes.begin() + p - size);
    std::copy(m_map.begin() + p, m_map.begin() + m_length, m_map.begin() + p - size);
    for (int i = m_length - size; i < m_length; ++i) {
        m_bytes[static_cast<std::size_t>(i)] = ' ';
        m_map[static_cast<std::size_t>(i)] = 0;
    }
    m_length -= size;
    return size;
}

}  // namespace event_list
