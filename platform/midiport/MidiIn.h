#pragma once

// A MIDI input opened by device number (0 and up: the system's MIDI ports, or
// a MidiLoopback's inputs in tests). While started it reports each short
// message as MIM_DATA (963, the packed message) and each system exclusive
// message as MIM_LONGDATA (964, the first buffer added, filled), with the ms
// since start. A system exclusive message with no buffer waiting is dropped.

#include "platform/midiport/MidiHeader.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

// What a backend delivers to: the bytes of one complete message.
using MidiInputSink = std::function<void(const unsigned char* bytes, std::size_t length)>;

class MidiInBackend {
public:
    virtual ~MidiInBackend() = default;
};

class MidiIn {
public:
    using Callback = std::function<void(std::uint32_t message, std::uintptr_t param, std::uint32_t timeMs)>;

    static std::unique_ptr<MidiIn> open(int device, Callback callback);
    static int deviceCount();
    static std::string deviceName(int device);

    explicit MidiIn(Callback callback);
    ~MidiIn();
    // The backend that feeds this input; set once, right after construction.
    void attach(std::unique_ptr<MidiInBackend> backend);
    MidiInputSink sink();

    bool start();
    bool stop();
    // Stops the input and hands back every buffer still waiting (marked done, no callback).
    // It returns once a delivery in progress has ended, so that no callback holds a
    // buffer the caller is about to free; it must not be called from the callback.
    bool reset();
    bool prepareHeader(MidiHeader* header);
    bool unprepareHeader(MidiHeader* header);
    bool addBuffer(MidiHeader* header);

private:
    void deliver(const unsigned char* bytes, std::size_t length);

    Callback callback_;
    std::unique_ptr<MidiInBackend> backend_;
    std::mutex mutex_;
    std::mutex deliveryMutex_;  // held while a message is delivered, callback included
    std::deque<MidiHeader*> buffers_;
    std::atomic<bool> started_{false};
    std::atomic<std::int64_t> startNs_{0};
};

} // namespace platform
