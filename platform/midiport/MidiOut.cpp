/*
 * Opens MIDI outputs by device number and passes short and long messages to whichever backend was
 * chosen. open() picks the loopback, the synthesizer or an ALSA port, and the MidiOut it returns
 * owns that backend for life. One mutex serialises the backend calls of an output, so messages
 * from several threads never interleave. A long message needs prepareHeader() first, and its flags
 * carry its progress.
 */
#include "platform/midiport/MidiOut.h"

#include "platform/midiport/AlsaMidi.h"
#include "platform/midiport/MidiLoopback.h"
#include "platform/midiport/SynthMidiOut.h"

namespace platform {

std::size_t midiMessageLength(unsigned char status)
{
    // Channel messages keep their channel in the low four bits, so 0xC5 masks to 0xC0 and gives 2
    // bytes, while 0x93 masks to 0x90 and gives 3.
    if (status < 0xF0) {
        const unsigned char kind = status & 0xF0;
        return (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
    }
    switch (status) {
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF2:
        return 3;
    default:
        return 1;
    }
}

std::unique_ptr<MidiOut> MidiOut::open(int device, DoneCallback done)
{
    std::unique_ptr<MidiOutBackend> backend;
    // The loopback is asked first, so while it is in use even device -1 never reaches the
    // synthesizer.
    if (MidiLoopback* loopback = currentMidiLoopback())
        backend = makeLoopbackMidiOut(*loopback, device);
    else if (device == -1)
        backend = SynthMidiOut::create(synthAudio());
    else if (device >= 0)
        backend = AlsaMidiOut::open(device);
    if (!backend)
        return nullptr;
    return std::make_unique<MidiOut>(std::move(backend), std::move(done));
}

int MidiOut::deviceCount()
{
    if (MidiLoopback* loopback = currentMidiLoopback())
        return loopback->outputs();
    return alsaMidiOutputCount();
}

std::string MidiOut::deviceName(int device)
{
    if (device == -1)
        return "General MIDI synthesizer";
    if (currentMidiLoopback())
        return "Loopback " + std::to_string(device);
    return alsaMidiOutputName(device);
}

MidiOut::MidiOut(std::unique_ptr<MidiOutBackend> backend, DoneCallback done)
    : backend_(std::move(backend)), done_(std::move(done))
{
}

MidiOut::~MidiOut() = default;

bool MidiOut::shortMsg(std::uint32_t message)
{
    const unsigned char bytes[3] = {static_cast<unsigned char>(message), static_cast<unsigned char>(message >> 8),
                                    static_cast<unsigned char>(message >> 16)};
    // Without a status byte there is no length to look up; running status is not accepted here.
    if (bytes[0] < 0x80)
        return false;
    std::lock_guard lock(mutex_);
    return backend_->send(bytes, midiMessageLength(bytes[0]));
}

bool MidiOut::prepareHeader(MidiHeader* header)
{
    if (header == nullptr || header->lpData == nullptr)
        return false;
    header->dwFlags.fetch_or(MHDR_PREPARED);
    return true;
}

bool MidiOut::unprepareHeader(MidiHeader* header)
{
    if (header == nullptr || (header->dwFlags.load() & MHDR_INQUEUE) != 0)
        return false;
    header->dwFlags.fetch_and(~MHDR_PREPARED);
    return true;
}

bool MidiOut::longMsg(MidiHeader* header)
{
    if (header == nullptr || (header->dwFlags.load() & MHDR_PREPARED) == 0)
        return false;
    header->dwFlags.fetch_and(~MHDR_DONE);
    header->dwFlags.fetch_or(MHDR_INQUEUE);
    bool sent;
    {
        std::lock_guard lock(mutex_);
        sent = backend_->send(reinterpret_cast<const unsigned char*>(header->lpData), header->dwBufferLength);
    }
    header->dwFlags.fetch_and(~MHDR_INQUEUE);
    header->dwFlags.fetch_or(MHDR_DONE);
    // Runs with mutex_ released and the header out of the queue, so the callback may unprepare the
    // header or send the next message without deadlock. It also runs after a failed send, which
    // only the return value reports.
    if (done_)
        done_(header);
    return sent;
}

bool MidiOut::reset()
{
    std::lock_guard lock(mutex_);
    backend_->reset();
    return true;
}

bool MidiOut::failed(bool wait)
{
    std::lock_guard lock(mutex_);
    return backend_->failed(wait);
}

} // namespace platform
