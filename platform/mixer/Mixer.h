#pragma once

// The volumes of the sound card's mixer: the synthesizer, the wave output and
// the speakers, each a playback volume with its range. The system's mixer is
// the ALSA mixer of the first card (AlsaMixer); tests choose their own.

#include <functional>
#include <memory>

namespace platform {

enum class MixerLine { Synthesizer, WaveOut, Speakers };
inline constexpr int kMixerLineCount = 3;

// What reading a line's volume met: the line, its volume control or the
// control's value was missing.
enum class MixerStatus { Ok, NoLine, NoControl, NoDetails };

struct MixerControl {
    long minimum = 0;
    long maximum = 0;
    long value = 0;
};

class Mixer {
public:
    virtual ~Mixer() = default;

    // The mixer of the first sound card; one without lines when there is none.
    static std::unique_ptr<Mixer> open();
    // Tests: what open() makes from now on (empty: the system's mixer); answers the one it replaces.
    using Factory = std::function<std::unique_ptr<Mixer>()>;
    static Factory useFactory(Factory factory);

    virtual MixerStatus volume(MixerLine line, MixerControl& control) = 0;
    // Writes the value to every channel of the line's volume; false when it cannot.
    virtual bool setVolume(MixerLine line, long value) = 0;
};

} // namespace platform
