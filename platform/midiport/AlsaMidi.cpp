/*
 * Lists, names and opens the MIDI ports of the ALSA sequencer through RtMidi. Counting, naming and
 * opening go through makePort, which first probes the sequencer and gives null when it is out of
 * reach, so callers get 0, an empty string or null instead of an exception. ALSA's messages are
 * kept in one mutex-guarded string, which the probe takes for a report printed once. An opened
 * output sends bytes straight to its port, while an opened input passes arriving messages to its
 * sink from RtMidi's callback.
 */
#include "platform/midiport/AlsaMidi.h"

#include <RtMidi.h>
#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace platform {
namespace {

// RtMidi reports through this instead of printing or throwing.
void quietErrors(RtMidiError::Type, const std::string&, void*) {}

// Guards lastAlsaError, since ALSA calls the handler on whichever thread the failure occurs.
std::mutex alsaErrorMutex;
std::string lastAlsaError;

// The ALSA library prints every failure on stderr unless given a handler: its
// messages are kept for our own report instead.
void keepAlsaError(const char*, int, const char*, int err, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::lock_guard lock(alsaErrorMutex);
    lastAlsaError = text;
    if (err != 0)
        lastAlsaError += std::string(": ") + snd_strerror(err);
}

std::string takeAlsaError()
{
    // Emptying the text as it is taken keeps an old failure from being given as the reason for a
    // later one.
    std::lock_guard lock(alsaErrorMutex);
    return std::exchange(lastAlsaError, {});
}

void reportNoSequencerOnce(const std::string& reason)
{
    static std::once_flag reported;
    std::call_once(reported, [&] {
        std::fprintf(stderr, "Dotwen: no MIDI ports (the ALSA sequencer is not available%s%s).\n",
                     reason.empty() ? "" : ": ", reason.c_str());
    });
}

// Asked before every use of RtMidi, which prints on stderr when it cannot
// reach the sequencer before its error handler can be set.
bool sequencerAvailable()
{
    // The handler must be in place before the probe, or a failing snd_seq_open would print its
    // message and leave no reason to report.
    installAlsaErrorHandler();
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) {
        reportNoSequencerOnce(takeAlsaError());
        return false;
    }
    snd_seq_close(seq);
    return true;
}

template <typename Port>
std::unique_ptr<Port> makePort()
{
    if (!sequencerAvailable())
        return nullptr;
    try {
        auto port = std::make_unique<Port>(RtMidi::LINUX_ALSA, "Dotwen");
        // With a callback set, RtMidi hands its errors to it instead of throwing; the catch below
        // covers the constructor, which runs before that.
        port->setErrorCallback(&quietErrors, nullptr);
        return port;
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

template <typename Port>
int portCount()
{
    auto port = makePort<Port>();
    return port ? static_cast<int>(port->getPortCount()) : 0;
}

template <typename Port>
std::string portName(int device)
{
    auto port = makePort<Port>();
    // The signed test turns away negative numbers before the cast to unsigned would make them
    // huge.
    if (!port || device < 0 || device >= static_cast<int>(port->getPortCount()))
        return {};
    return port->getPortName(static_cast<unsigned>(device));
}

template <typename Port>
std::unique_ptr<Port> openPort(int device, const char* name)
{
    auto port = makePort<Port>();
    if (!port || device < 0 || device >= static_cast<int>(port->getPortCount()))
        return nullptr;
    port->openPort(static_cast<unsigned>(device), name);
    // quietErrors swallows a failed open, so the port itself is asked.
    if (!port->isPortOpen())
        return nullptr;
    return port;
}

} // namespace

void installAlsaErrorHandler()
{
    static std::once_flag installed;
    std::call_once(installed, [] { snd_lib_error_set_handler(&keepAlsaError); });
}

int alsaMidiOutputCount() { return portCount<RtMidiOut>(); }
int alsaMidiInputCount() { return portCount<RtMidiIn>(); }
std::string alsaMidiOutputName(int device) { return portName<RtMidiOut>(device); }
std::string alsaMidiInputName(int device) { return portName<RtMidiIn>(device); }

std::string alsaMidiProblem()
{
    if (!makePort<RtMidiOut>())
        return "No MIDI ports: the ALSA sequencer is not available";
    if (alsaMidiOutputCount() == 0 && alsaMidiInputCount() == 0)
        return "No MIDI ports: the ALSA sequencer has no ports";
    return {};
}

std::unique_ptr<AlsaMidiOut> AlsaMidiOut::open(int device)
{
    auto port = openPort<RtMidiOut>(device, "Dotwen Output");
    if (!port)
        return nullptr;
    return std::unique_ptr<AlsaMidiOut>(new AlsaMidiOut(std::move(port)));
}

AlsaMidiOut::AlsaMidiOut(std::unique_ptr<RtMidiOut> port) : port_(std::move(port)) {}

AlsaMidiOut::~AlsaMidiOut() = default;

bool AlsaMidiOut::send(const unsigned char* bytes, std::size_t length)
{
    // A failure inside RtMidi ends in quietErrors, so true means handed over, not delivered.
    port_->sendMessage(bytes, length);
    return true;
}

void AlsaMidiOut::reset()
{
    // All sound off on every channel: what a reset of the device would silence.
    for (unsigned char channel = 0; channel < 16; ++channel) {
        // Channels count from 0 here: channel 2 gives B2 78 00.
        const unsigned char message[3] = {static_cast<unsigned char>(0xB0 | channel), 120, 0};
        port_->sendMessage(message, 3);
    }
}

std::unique_ptr<AlsaMidiIn> AlsaMidiIn::open(int device, MidiInputSink sink)
{
    auto port = makePort<RtMidiIn>();
    if (!port || device < 0 || device >= static_cast<int>(port->getPortCount()))
        return nullptr;
    std::unique_ptr<AlsaMidiIn> input(new AlsaMidiIn);
    input->sink_ = std::move(sink);
    // Keeps system exclusive messages, and drops timing and active sensing.
    port->ignoreTypes(false, true, true);
    // The sink and the callback are set before the port opens, because messages can arrive as soon
    // as it does. The object's heap address stays valid when the unique_ptr is returned.
    port->setCallback(&AlsaMidiIn::onMessage, input.get());
    port->openPort(static_cast<unsigned>(device), "Dotwen Input");
    if (!port->isPortOpen())
        return nullptr;
    input->port_ = std::move(port);
    return input;
}

AlsaMidiIn::~AlsaMidiIn()
{
    if (port_)
        port_->closePort();
}

void AlsaMidiIn::onMessage(double, std::vector<unsigned char>* message, void* self)
{
    if (message != nullptr && !message->empty())
        static_cast<AlsaMidiIn*>(self)->sink_(message->data(), message->size());
}

} // namespace platform
