#pragma once

// A MIDI output opened by device number: 0 and up are the MIDI ports of the
// system (ALSA sequencer through RtMidi), -1 the built-in General MIDI
// synthesizer. Tests select a MidiLoopback, which then provides every device.
// Long messages are sent at once; the header is marked done and the done
// callback runs before longMsg returns.

#include "platform/midiport/MidiHeader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

class MidiOutBackend {
public:
    virtual ~MidiOutBackend() = default;
    virtual bool send(const unsigned char* bytes, std::size_t length) = 0;
    // Silences the device (the notes it may hold).
    virtual void reset() = 0;
    // Whether a device that opened at once and gets ready afterwards failed
    // to get ready; with `wait`, waits until it knows, else answers what is
    // known now.
    virtual bool failed(bool /*wait*/) { return false; }
};

// The length of the message that starts with this status byte (1 to 3).
std::size_t midiMessageLength(unsigned char status);

class MidiOut {
public:
    using DoneCallback = std::function<void(MidiHeader*)>;

    // Null when the device does not exist or cannot be opened.
    static std::unique_ptr<MidiOut> open(int device, DoneCallback done = {});
    static int deviceCount();
    static std::string deviceName(int device);

    MidiOut(std::unique_ptr<MidiOutBackend> backend, DoneCallback done);
    ~MidiOut();

    // A packed short message: status in the low byte, then the data bytes.
    bool shortMsg(std::uint32_t message);
    bool prepareHeader(MidiHeader* header);
    // Fails while the header is queued.
    bool unprepareHeader(MidiHeader* header);
    bool longMsg(MidiHeader* header);
    bool reset();
    // The device turned out unusable after it opened (see MidiOutBackend::failed).
    bool failed(bool wait);

private:
    std::mutex mutex_;
    std::unique_ptr<MidiOutBackend> backend_;
    DoneCallback done_;
};

} // namespace platform
