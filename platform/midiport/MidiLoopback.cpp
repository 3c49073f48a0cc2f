/*
 * Takes the place of MIDI devices by keeping what is sent and feeding in messages on request. The
 * newest MidiLoopback is published in an atomic pointer, which MidiIn reads to choose its backend.
 * Output backends record messages and resets with their times in sent_, and receive() passes bytes
 * to the sink registered for a device. Sent messages and input sinks have separate mutexes. The
 * backends hold a reference to the loopback, so it must outlive them.
 */
#include "platform/midiport/MidiLoopback.h"

#include "platform/midiport/MidiOut.h"
#include "platform/mmtimer/MmTimer.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<MidiLoopback*> current{nullptr};

class LoopbackMidiOut : public MidiOutBackend {
public:
    LoopbackMidiOut(MidiLoopback& loopback, int device) : loopback_(loopback), device_(device) {}
    bool send(const unsigned char* bytes, std::size_t length) override
    {
        loopback_.record(device_, bytes, length, false);
        return true;
    }
    void reset() override { loopback_.record(device_, nullptr, 0, true); }

private:
    MidiLoopback& loopback_;
    int device_;
};

class LoopbackMidiIn : public MidiInBackend {
public:
    LoopbackMidiIn(MidiLoopback& loopback, int device, MidiInputSink sink) : loopback_(loopback), device_(device)
    {
        loopback_.attachInput(device_, std::move(sink));
    }
    // Removing the sink waits for a receive() in progress, so the sink is not called after the
    // input is gone.
    ~LoopbackMidiIn() override { loopback_.detachInput(device_); }

private:
    MidiLoopback& loopback_;
    int device_;
};

} // namespace

std::uint32_t MidiLoopback::Message::packed() const
{
    std::uint32_t value = 0;
    // First byte lowest, four at most: 90 3C 40 gives 0x403C90. A record without bytes, such as a
    // reset, gives 0.
    for (std::size_t i = 0; i < bytes.size() && i < 4; ++i)
        value |= std::uint32_t(bytes[i]) << (8 * i);
    return value;
}

MidiLoopback::MidiLoopback(int outputs, int inputs) : outputs_(outputs), inputs_(inputs) { current.store(this); }

MidiLoopback::~MidiLoopback() { current.store(nullptr); }

std::vector<MidiLoopback::Message> MidiLoopback::sent() const
{
    std::lock_guard lock(sentMutex_);
    return sent_;
}

std::size_t MidiLoopback::sentCount() const
{
    std::lock_guard lock(sentMutex_);
    return sent_.size();
}

void MidiLoopback::clearSent()
{
    std::lock_guard lock(sentMutex_);
    sent_.clear();
}

void MidiLoopback::reserve(std::size_t messages)
{
    std::lock_guard lock(sentMutex_);
    sent_.reserve(messages);
}

void MidiLoopback::record(int device, const unsigned char* bytes, std::size_t length, bool reset)
{
    Message message;
    message.device = device;
    // Stamped before the lock is taken, so that waiting for it does not shift the times.
    message.timeNs = MmTimer::timeNs();
    message.timeMs = MmTimer::timeGetTime();
    if (bytes != nullptr)
        message.bytes.assign(bytes, bytes + length);
    message.reset = reset;
    std::lock_guard lock(sentMutex_);
    sent_.push_back(std::move(message));
}

bool MidiLoopback::receive(int device, const std::vector<unsigned char>& bytes)
{
    std::lock_guard lock(inputMutex_);
    auto it = inputSinks_.find(device);
    if (it == inputSinks_.end())
        return false;
    // Runs under inputMutex_, so a sink must not open, close or query a loopback input from here:
    // it would deadlock.
    it->second(bytes.data(), bytes.size());
    return true;
}

bool MidiLoopback::isInputOpen(int device) const
{
    std::lock_guard lock(inputMutex_);
    return inputSinks_.count(device) != 0;
}

void MidiLoopback::attachInput(int device, MidiInputSink sink)
{
    std::lock_guard lock(inputMutex_);
    inputSinks_[device] = std::move(sink);
}

void MidiLoopback::detachInput(int device)
{
    std::lock_guard lock(inputMutex_);
    inputSinks_.erase(device);
}

MidiLoopback* currentMidiLoopback() { return current.load(); }

std::unique_ptr<MidiOutBackend> makeLoopbackMidiOut(MidiLoopback& loopback, int device)
{
    // -1 is the synthesizer's output and passes whatever the count: with two outputs, -1, 0 and 1
    // open.
    if (device != -1 && (device < 0 || device >= loopback.outputs()))
        return nullptr;
    return std::make_unique<LoopbackMidiOut>(loopback, device);
}

std::unique_ptr<MidiInBackend> makeLoopbackMidiIn(MidiLoopback& loopback, int device, MidiInputSink sink)
{
    // One sink per device: attaching a second would replace the first.
    if (device < 0 || device >= loopback.inputs() || loopback.isInputOpen(device))
        return nullptr;
    return std::make_unique<LoopbackMidiIn>(loopback, device, std::move(sink));
}

} // namespace platform
