#pragma once

// The events of a note preview's Standard MIDI File: a time in the file's
// ticks and a key, each writing itself into the track as a variable-length
// delta time and a note-on message of channel 1 (a note-off is a note-on of
// velocity 0).

#include <cstdint>
#include <vector>

class MeObject {
public:
    static constexpr std::uint8_t kNoteOnStatus = 0x90;

    MeObject(long time, int key) : m_time(time), m_key(key) {}
    virtual ~MeObject() = default;

    long time() const { return m_time; }
    int key() const { return m_key; }
    virtual std::uint8_t velocity() const = 0;

    // Appends the event with its delta time from the event before it.
    void write(std::vector<std::uint8_t>& track, long previousTime) const;

    // A number as the file's delta times are written: seven bits a byte, the
    // highest first, every byte but the last with its top bit set; at most
    // four bytes, so larger numbers are written as the largest one.
    static void writeNumber(std::vector<std::uint8_t>& track, std::uint32_t value);

private:
    long m_time;
    int m_key;
};

class MeNoteOn : public MeObject {
public:
    static constexpr std::uint8_t kVelocity = 0x50;
    using MeObject::MeObject;
    std::uint8_t velocity() const override { return kVelocity; }
};

class MeNoteOff : public MeObject {
public:
    using MeObject::MeObject;
    std::uint8_t velocity() const override { return 0; }
};
