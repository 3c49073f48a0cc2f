/*
 * Turns the raw messages of a backend into callbacks for a MIDI input. open() picks the backend, a
 * current loopback before the system's ports, and gives it a sink that leads to deliver(). While
 * started, deliver() packs a short message into one number, or copies a system exclusive message
 * into the oldest buffer queued by addBuffer(). Buffers belong to the caller and must be prepared
 * before they are added; deliver() or reset() hands them back marked done.
 */
#include "platform/midiport/MidiIn.h"

#include "platform/midiport/AlsaMidi.h"
#include "platform/midiport/MidiLoopback.h"
#include "platform/mmtimer/MmTimer.h"

#include <algorithm>
#include <cstring>

namespace platform {

std::unique_ptr<MidiIn> MidiIn::open(int device, Callback callback)
{
    auto input = std::make_unique<MidiIn>(std::move(callback));
    std::unique_ptr<MidiInBackend> backend;
    if (MidiLoopback* loopback = currentMidiLoopback())
        backend = makeLoopbackMidiIn(*loopback, device, input->sink());
    else if (device >= 0)
        backend = AlsaMidiIn::open(device, input->sink());
    if (!backend)
        return nullptr;
    input->attach(std::move(backend));
    return input;
}

int MidiIn::deviceCount()
{
    if (MidiLoopback* loopback = currentMidiLoopback())
        return loopback->inputs();
    return alsaMidiInputCount();
}

std::string MidiIn::deviceName(int device)
{
    if (currentMidiLoopback())
        return "Loopback " + std::to_string(device);
    return alsaMidiInputName(device);
}

MidiIn::MidiIn(Callback callback) : callback_(std::move(callback)) {}

MidiIn::~MidiIn()
{
    // The backend goes first, so that no message arrives while the rest is torn down.
    backend_.reset();
    reset();
}

void MidiIn::attach(std::unique_ptr<MidiInBackend> backend) { backend_ = std::move(backend); }

MidiInputSink MidiIn::sink()
{
    // Captures this, so the input must outlive its backend and stay at one address.
    return [this](const unsigned char* bytes, std::size_t length) { deliver(bytes, length); };
}

bool MidiIn::start()
{
    // Stored before started_, so that a delivery which sees the input started also sees the new
    // start time.
    startNs_.store(MmTimer::timeNs());
    started_.store(true);
    return true;
}

bool MidiIn::stop()
{
    started_.store(false);
    return true;
}

bool MidiIn::reset()
{
    started_.store(false);
    // The same lock order as in deliver(), delivery first and then the queue; the reverse could
    // deadlock.
    std::lock_guard delivery(deliveryMutex_);
    std::lock_guard lock(mutex_);
    for (MidiHeader* header : buffers_) {
        header->dwFlags.fetch_and(~MHDR_INQUEUE);
        header->dwFlags.fetch_or(MHDR_DONE);
    }
    buffers_.clear();
    return true;
}

bool MidiIn::prepareHeader(MidiHeader* header)
{
    if (header == nullptr || header->lpData == nullptr || header->dwBufferLength == 0)
        return false;
    header->dwFlags.fetch_or(MHDR_PREPARED);
    return true;
}

bool MidiIn::unprepareHeader(MidiHeader* header)
{
    if (header == nullptr)
        return false;
    std::lock_guard lock(mutex_);
    // A queued header stays prepared, because deliver() may still write into its buffer.
    if (std::find(buffers_.begin(), buffers_.end(), header) != buffers_.end())
        return false;
    header->dwFlags.fetch_and(~MHDR_PREPARED);
    return true;
}

bool MidiIn::addBuffer(MidiHeader* header)
{
    if (header == nullptr || (header->dwFlags.load() & MHDR_PREPARED) == 0)
        return false;
    std::lock_guard lock(mutex_);
    header->dwBytesRecorded = 0;
    header->dwFlags.fetch_and(~MHDR_DONE);
    header->dwFlags.fetch_or(MHDR_INQUEUE);
    buffers_.push_back(header);
    return true;
}

void MidiIn::deliver(const unsigned char* bytes, std::size_t length)
{
    std::lock_guard delivery(deliveryMutex_);
    if (!started_.load() || length == 0 || bytes[0] < 0x80)
        return;
    const auto timeMs = static_cast<std::uint32_t>((MmTimer::timeNs() - startNs_.load()) / 1'000'000);
    if (bytes[0] != 0xF0) {
        std::uint32_t message = 0;
        for (std::size_t i = 0; i < std::min<std::size_t>(length, 3); ++i)
            message |= std::uint32_t(bytes[i]) << (8 * i);
        callback_(MIM_DATA, message, timeMs);
        return;
    }
    MidiHeader* header = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (buffers_.empty())
            return;
        header = buffers_.front();
        buffers_.pop_front();
        // A message longer than the buffer is cut: 300 bytes into a buffer of 256 record 256, and
        // the rest is lost.
        const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(length, header->dwBufferLength));
        std::memcpy(header->lpData, bytes, count);
        header->dwBytesRecorded = count;
        header->dwFlags.fetch_and(~MHDR_INQUEUE);
        // Done is set last, so that a thread polling the flag finds the data and its count in
        // place.
        header->dwFlags.fetch_or(MHDR_DONE);
    }
    // mutex_ is released by now, so the callback can call addBuffer() to queue the header again.
    callback_(MIM_LONGDATA, reinterpret_cast<std::uintptr_t>(header), timeMs);
}

} // namespace platform
