#pragma once

// The system's MIDI ports on the ALSA sequencer, through RtMidi. Without ALSA
// (or without ports) the counts are 0 and opening fails; nothing throws.

#include "platform/midiport/MidiIn.h"
#include "platform/midiport/MidiOut.h"

#include <memory>
#include <string>

class RtMidiIn;
class RtMidiOut;

namespace platform {

int alsaMidiOutputCount();
int alsaMidiInputCount();
std::string alsaMidiOutputName(int device);
std::string alsaMidiInputName(int device);
// Why there are no MIDI ports, or empty when the ALSA sequencer answers.
std::string alsaMidiProblem();
// Keeps the ALSA library's own messages off stderr; done before anything here
// (or the synthesizer's audio driver) first calls the library. Without the
// sequencer the MIDI ports report that once, in the program's own words.
void installAlsaErrorHandler();

class AlsaMidiOut : public MidiOutBackend {
public:
    static std::unique_ptr<AlsaMidiOut> open(int device);
    ~AlsaMidiOut() override;
    bool send(const unsigned char* bytes, std::size_t length) override;
    void reset() override;

private:
    explicit AlsaMidiOut(std::unique_ptr<RtMidiOut> port);
    std::unique_ptr<RtMidiOut> port_;
};

class AlsaMidiIn : public MidiInBackend {
public:
    static std::unique_ptr<AlsaMidiIn> open(int device, MidiInputSink sink);
    ~AlsaMidiIn() override;

private:
    AlsaMidiIn() = default;
    static void onMessage(double stamp, std::vector<unsigned char>* message, void* self);
    MidiInputSink sink_;
    std::unique_ptr<RtMidiIn> port_;
};

} // namespace platform
