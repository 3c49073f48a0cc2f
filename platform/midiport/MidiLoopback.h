#pragma once

// Test backend of the MIDI ports: while one exists it stands for every MIDI
// device. Its outputs (0 .. outputs-1 and -1, the mapper) record each message
// with its send time on the timer clock; its inputs (0 .. inputs-1) deliver
// what the test hands to receive(), on the test's thread.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/midiport/MidiIn.h"

namespace platform {

class MidiLoopback {
public:
    struct Message {
        int device = 0;
        std::int64_t timeNs = 0;
        std::uint32_t timeMs = 0;
        std::vector<unsigned char> bytes; // empty for a reset
        bool reset = false;
        // The bytes packed as a short message (status in the low byte).
        std::uint32_t packed() const;
    };

    explicit MidiLoopback(int outputs = 2, int inputs = 2);
    ~MidiLoopback();
    MidiLoopback(const MidiLoopback&) = delete;
    MidiLoopback& operator=(const MidiLoopback&) = delete;

    int outputs() const { return outputs_; }
    int inputs() const { return inputs_; }

    std::vector<Message> sent() const;
    std::size_t sentCount() const;
    void clearSent();
    void reserve(std::size_t messages);

    // Delivers one message to the input device; false when that input is not open.
    bool receive(int device, const std::vector<unsigned char>& bytes);
    bool isInputOpen(int device) const;

    // For the loopback's own backends.
    void record(int device, const unsigned char* bytes, std::size_t length, bool reset);
    void attachInput(int device, MidiInputSink sink);
    void detachInput(int device);

private:
    int outputs_;
    int inputs_;
    mutable std::mutex sentMutex_;
    std::vector<Message> sent_;
    mutable std::mutex inputMutex_;
    std::map<int, MidiInputSink> inputSinks_;
};

// The loopback in use, or null for the real devices.
MidiLoopback* currentMidiLoopback();

class MidiOutBackend;
// Backends over the loopback's devices; null for a device it does not have.
std::unique_ptr<MidiOutBackend> makeLoopbackMidiOut(MidiLoopback& loopback, int device);
std::unique_ptr<MidiInBackend> makeLoopbackMidiIn(MidiLoopback& loopback, int device, MidiInputSink sink);

} // namespace platform
