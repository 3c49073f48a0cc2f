#pragma once

// The built-in General MIDI synthesizer that stands for the MIDI mapper
// (device -1): FluidSynth with the SoundFont of Debian's timgm6mb-soundfont.

#include "platform/midiport/MidiOut.h"

#include <memory>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_audio_driver_t fluid_audio_driver_t;

namespace platform {

inline constexpr const char* generalMidiSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Whether the synthesizer plays through the system's sound output, or only
// renders in memory (tests, machines without a sound device).
enum class SynthAudio { Driver, None };

class SynthMidiOut : public MidiOutBackend {
public:
    // Null when the synthesizer, its SoundFont or (with a driver) the sound output cannot be opened.
    static std::unique_ptr<SynthMidiOut> create(SynthAudio audio);
    ~SynthMidiOut() override;

    bool send(const unsigned char* bytes, std::size_t length) override;
    void reset() override;
    int activeVoices() const;

private:
    SynthMidiOut() = default;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_audio_driver_t* audio_ = nullptr;
};

// The audio of the synthesizer that the mapper (device -1) opens: the sound
// output unless the program chose otherwise (the test programs choose None).
void setSynthAudio(SynthAudio audio);
SynthAudio synthAudio();

} // namespace platform
