#pragma once

// The built-in General MIDI synthesizer that stands for the MIDI mapper
// (device -1): FluidSynth with the SoundFont of Debian's timgm6mb-soundfont.
//
// Loading the SoundFont and starting the sound output take a good part of a
// second on a busy machine, so the synthesizer opens at once and loads on a
// thread of its own; what is sent before it is ready waits for it. A load
// that fails shows as failed() and makes the next synthesizer load before it
// opens, so that its failure is answered at once. While the program holds
// the loads back (its start, until its window is painted) a load waits to
// begin, unless the synthesizer is asked to sound first.

#include "platform/midiport/MidiOut.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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
    // Null when the SoundFont cannot be read, or when this synthesizer loads
    // before it opens (the last load failed) and its load fails.
    static std::unique_ptr<SynthMidiOut> create(SynthAudio audio);
    ~SynthMidiOut() override;

    bool send(const unsigned char* bytes, std::size_t length) override;
    void reset() override;
    bool failed(bool wait) override;
    int activeVoices() const;

private:
    enum class LoadState { Loading, Ready, Failed };

    SynthMidiOut() = default;
    // Makes the synthesizer, loads the SoundFont and starts the sound output.
    bool load(SynthAudio audio, const std::string& soundFont);
    void finishLoad(bool loaded);
    // Waits for the load; true when the synthesizer is ready.
    bool ready() const;

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_audio_driver_t* audio_ = nullptr;
    mutable std::mutex loadMutex_;
    mutable std::condition_variable loadDone_;
    LoadState loadState_ = LoadState::Loading;
    // Guarded by the hold's mutex: the load may begin although loads are
    // held (the sounds are asked for), or is not wanted any more.
    mutable bool needed_ = false;
    bool abandoned_ = false;
    std::thread loader_;
};

// Holds back the loads of synthesizers that open from now on, and of those
// waiting, until released; a synthesizer asked to sound loads at once.
void holdSynthLoads();
void releaseSynthLoads();

// The audio of the synthesizer that the mapper (device -1) opens: the sound
// output unless the program chose otherwise (the test programs choose None).
void setSynthAudio(SynthAudio audio);
SynthAudio synthAudio();

// The SoundFont the synthesizer loads: generalMidiSoundFont unless a test
// chose another (empty: back to it).
void setSynthSoundFont(std::string path);

} // namespace platform
