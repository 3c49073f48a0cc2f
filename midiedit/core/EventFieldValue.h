#pragma once

// The number behind each field of the event list, read from and written to
// a song event record with the field's range; the value entry that typed
// digits and operator keys drive; and the edit copy of an event's bytes or
// text that hex digits and characters change.

#include "midiedit/core/EventColumns.h"

#include <cstdint>
#include <span>
#include <vector>

class CMeasure;
struct tagAEFORM;

namespace event_list {

struct FieldContext {
    int showOffset = 1;
    double tickDivisor = 1.0;
    CMeasure* beatMap = nullptr;  // for the measure, beat and tick of the common group
};

double fieldValue(const tagAEFORM& record, int group, int column, const FieldContext& context);
// Stores the value (clamped to the field's range) in the record and answers
// what was stored; a change of measure, beat or tick changes the record's tick.
double setFieldValue(tagAEFORM& record, int group, int column, double value, const FieldContext& context);
// 2^k x r[m] for the step n = 7k + m: seven steps to a doubling.
double stepRatio(int step);

// The value entry of one field.
class ValueEntry {
public:
    static constexpr std::uint32_t kRepeatGapMs = 200;
    static constexpr int kMaxRepeat = 120;
    static constexpr int kMaxStep = 128;
    // The largest value, either way, that an entry holds.
    static constexpr double kMaxValue = 1e9;

    // A field was reached: its value becomes value, base and start value.
    void take(double fieldValue);
    // A digit, '*', '+', '-', '.', '/' or Esc (0x1B); `tickColumn` lets held
    // '+' and '-' keys accelerate. Answers false for any other character.
    bool key(char c, bool tickColumn, std::uint32_t now);
    void reset();
    void commit();

    bool entry = false;
    double value = 0.0;
    double base = 0.0;
    double start = 0.0;
    int divisor = 1;
    int step = 0;
    int repeat = 1;
    std::uint32_t lastKey = 0;

private:
    bool keepBounded();
};

// A copy of an event's data that typing changes before it goes back to the
// song; it never grows past its capacity.
class EditCopy {
public:
    static constexpr int kSpare = 1024;

    // Fills the copy from the data (capacity: its length plus 1024).
    void load(std::span<const std::uint8_t> data, CellKind kind);
    int length() const { return m_length; }
    int capacity() const { return static_cast<int>(m_bytes.size()); }
    std::span<const std::uint8_t> data() const { return {m_bytes.data(), static_cast<std::size_t>(m_length)}; }
    std::span<std::uint8_t> data() { return {m_bytes.data(), static_cast<std::size_t>(m_length)}; }
    // 0 single byte, 1 lead and 2 trail byte of a double-byte character.
    std::uint8_t mapAt(int p) const;

    // The byte at p gets the digit from the right; never the status byte or
    // the final 0xF7 of a SysEx, never past the data. A Roland message gets
    // its checksum again. False when nothing changed.
    bool typeHexDigit(int p, int digit, bool sysEx, bool* checksumChanged = nullptr);
    // Inserts a one- or two-byte character at p (appended at or past the
    // end); false when it does not fit.
    bool insertChar(int p, std::span<const std::uint8_t> character);
    // Removes the character before p; the bytes removed (0 past the data).
    int backspace(int p);

private:
    std::vector<std::uint8_t> m_bytes;
    std::vector<std::uint8_t> m_map;
    int m_length = 0;
};

}  // namespace event_list
