#pragma once

// The 24-byte song event record. Its bytes are a file and interchange format
// (the score archive writes them as they are), so the record is nothing but
// its bytes: every field is read and written little-endian, byte by byte,
// and a pointer to a record may point anywhere (alignment 1).

#include <cstdint>
#include <cstring>
#include <type_traits>

// Record kinds (byte 0).
namespace AeKind {
inline constexpr std::uint8_t Empty = 0;
inline constexpr std::uint8_t Note = 1;
inline constexpr std::uint8_t NoteOffOnly = 2;   // note off without a note on
inline constexpr std::uint8_t NoteOnOnly = 3;    // note on without a note off
inline constexpr std::uint8_t PolyPressure = 10;
inline constexpr std::uint8_t ControlChange = 11;
inline constexpr std::uint8_t ProgramChange = 12;
inline constexpr std::uint8_t ChannelPressure = 13;
inline constexpr std::uint8_t PitchBend = 14;
inline constexpr std::uint8_t SysEx = 15;
inline constexpr std::uint8_t Tempo = 16;
inline constexpr std::uint8_t SmpteOffset = 17;
inline constexpr std::uint8_t TimeSignature = 18;
inline constexpr std::uint8_t KeySignature = 19;
inline constexpr std::uint8_t SequencerSpecific = 20;
inline constexpr std::uint8_t PortSelect = 21;
inline constexpr std::uint8_t ChannelMode = 27;
inline constexpr std::uint8_t Staff = 64;
inline constexpr std::uint8_t Beam = 65;
inline constexpr std::uint8_t BarLine = 66;
inline constexpr std::uint8_t TempoMarking = 67;
inline constexpr std::uint8_t Rest = 68;
inline constexpr std::uint8_t Dynamics = 71;
inline constexpr std::uint8_t Ornament = 72;
inline constexpr std::uint8_t Tie = 73;
inline constexpr std::uint8_t Slur = 74;
inline constexpr std::uint8_t Bracket = 75;
inline constexpr std::uint8_t Word = 76;
inline constexpr std::uint8_t Words = 77;
inline constexpr std::uint8_t Expression = 78;
inline constexpr std::uint8_t OtherSymbol = 79;
inline constexpr std::uint8_t SequenceNumber = 80;
inline constexpr std::uint8_t TextMetaFirst = 81;  // text meta types 1..7 are kinds 81..87
inline constexpr std::uint8_t TextMetaLast = 87;
inline constexpr std::uint8_t ChannelPrefix = 88;
inline constexpr std::uint8_t OtherMeta = 95;
inline constexpr std::uint8_t EndOfTrack = 127;
}  // namespace AeKind

// Flag bits (byte 3).
namespace AeFlag {
inline constexpr std::uint8_t Selected = 0x80;
inline constexpr std::uint8_t Trashed = 0x40;
inline constexpr std::uint8_t Continuation = 0x20;
inline constexpr std::uint8_t Hidden = 0x10;
inline constexpr std::uint8_t MultiHead = 0x08;
}  // namespace AeFlag

struct tagAEFORM {
    static constexpr int kSize = 24;
    static constexpr int kPayloadOffset = 4;
    static constexpr int kPayloadSize = 12;
    static constexpr int kChunkSize = 10;  // payload bytes carried by one continuation record

    std::uint8_t bytes[kSize];

    // Whole record to and from a byte buffer of at least 24 bytes.
    static tagAEFORM fromBytes(const void* src) noexcept
    {
        tagAEFORM r;
        std::memcpy(r.bytes, src, kSize);
        return r;
    }
    void toBytes(void* dst) const noexcept { std::memcpy(dst, bytes, kSize); }
    void clear() noexcept { std::memset(bytes, 0, kSize); }

    // Fields at any offset (offset + width <= 24).
    std::uint8_t u8(int off) const noexcept { return bytes[off]; }
    void setU8(int off, std::uint8_t v) noexcept { bytes[off] = v; }
    std::int8_t i8(int off) const noexcept { return static_cast<std::int8_t>(bytes[off]); }
    void setI8(int off, std::int8_t v) noexcept { bytes[off] = static_cast<std::uint8_t>(v); }

    std::uint16_t u16(int off) const noexcept
    {
        return static_cast<std::uint16_t>(bytes[off] | (bytes[off + 1] << 8));
    }
    void setU16(int off, std::uint16_t v) noexcept
    {
        bytes[off] = static_cast<std::uint8_t>(v);
        bytes[off + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    std::int16_t i16(int off) const noexcept { return static_cast<std::int16_t>(u16(off)); }
    void setI16(int off, std::int16_t v) noexcept { setU16(off, static_cast<std::uint16_t>(v)); }

    std::uint32_t u32(int off) const noexcept
    {
        return static_cast<std::uint32_t>(bytes[off]) | (static_cast<std::uint32_t>(bytes[off + 1]) << 8) |
               (static_cast<std::uint32_t>(bytes[off + 2]) << 16) |
               (static_cast<std::uint32_t>(bytes[off + 3]) << 24);
    }
    void setU32(int off, std::uint32_t v) noexcept
    {
        for (int i = 0; i < 4; ++i)
            bytes[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::int32_t i32(int off) const noexcept { return static_cast<std::int32_t>(u32(off)); }
    void setI32(int off, std::int32_t v) noexcept { setU32(off, static_cast<std::uint32_t>(v)); }

    std::uint64_t u64(int off) const noexcept
    {
        return static_cast<std::uint64_t>(u32(off)) | (static_cast<std::uint64_t>(u32(off + 4)) << 32);
    }
    void setU64(int off, std::uint64_t v) noexcept
    {
        setU32(off, static_cast<std::uint32_t>(v));
        setU32(off + 4, static_cast<std::uint32_t>(v >> 32));
    }
    // IEEE 754 double, little-endian, at any offset.
    double f64(int off) const noexcept
    {
        const std::uint64_t bits = u64(off);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    void setF64(int off, double d) noexcept
    {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        setU64(off, bits);
    }

    // Common header.
    std::uint8_t kind() const noexcept { return bytes[0]; }
    void setKind(std::uint8_t v) noexcept { bytes[0] = v; }
    std::uint8_t line() const noexcept { return bytes[1]; }
    void setLine(std::uint8_t v) noexcept { bytes[1] = v; }
    std::uint8_t track() const noexcept { return bytes[2]; }
    void setTrack(std::uint8_t v) noexcept { bytes[2] = v; }
    std::uint8_t flags() const noexcept { return bytes[3]; }
    void setFlags(std::uint8_t v) noexcept { bytes[3] = v; }
    bool hasFlag(std::uint8_t mask) const noexcept { return (bytes[3] & mask) != 0; }
    std::uint16_t phraseId() const noexcept { return u16(16); }
    void setPhraseId(std::uint16_t v) noexcept { setU16(16, v); }
    std::int16_t deviation() const noexcept { return i16(18); }
    void setDeviation(std::int16_t v) noexcept { setI16(18, v); }
    std::int32_t tick() const noexcept { return i32(20); }
    void setTick(std::int32_t v) noexcept { setI32(20, v); }

    // Note (kind 1, 3).
    std::int32_t gate() const noexcept { return i32(4); }
    void setGate(std::int32_t v) noexcept { setI32(4, v); }
    std::uint8_t noteNumber() const noexcept { return bytes[8]; }
    void setNoteNumber(std::uint8_t v) noexcept { bytes[8] = v; }
    std::uint8_t velocity() const noexcept { return bytes[9]; }
    void setVelocity(std::uint8_t v) noexcept { bytes[9] = v; }
    // How a note read from a file ended there, so that it is written back so:
    // the status of its note-off message (0x80, or 0x90 for a note-on of
    // velocity 0; 0 for a note that no file gave, written as 0x80 with 64) and
    // that message's velocity.
    std::uint8_t noteOffStatus() const noexcept { return bytes[14]; }
    std::uint8_t noteOffVelocity() const noexcept { return bytes[15]; }
    void setNoteOff(std::uint8_t status, std::uint8_t velocity) noexcept
    {
        bytes[14] = status;
        bytes[15] = velocity;
    }

    // Head record of a multi-record event: payload length and vertical position.
    std::int32_t payloadLength() const noexcept { return i32(8); }
    void setPayloadLength(std::int32_t v) noexcept { setI32(8, v); }
    std::int16_t verticalPosition() const noexcept { return i16(6); }
    void setVerticalPosition(std::int16_t v) noexcept { setI16(6, v); }

    friend bool operator==(const tagAEFORM& a, const tagAEFORM& b) noexcept
    {
        return std::memcmp(a.bytes, b.bytes, kSize) == 0;
    }
};

static_assert(sizeof(tagAEFORM) == 24);
static_assert(alignof(tagAEFORM) == 1);
static_assert(std::is_trivially_copyable_v<tagAEFORM>);
static_assert(std::is_standard_layout_v<tagAEFORM>);
