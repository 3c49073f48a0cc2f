#pragma once

// Three volumes of the sound card's mixer: the synthesizer, the wave output
// (where the screen reader speaks) and the speakers. Each is read with its
// range and written back; a line, control or value the mixer lacks, and a
// volume it does not take, is told to the user.

#include "platform/mixer/Mixer.h"

#include <array>
#include <memory>

class MixerVolume {
public:
    // The mixer of the first sound card.
    MixerVolume();
    ~MixerVolume();
    MixerVolume(const MixerVolume&) = delete;
    MixerVolume& operator=(const MixerVolume&) = delete;

    // Reads the line's volume; false, after the message, when the mixer has
    // no such line, no volume control on it or no value of the control.
    bool readVolume(platform::MixerLine line);
    // The volume last read, with its range.
    const platform::MixerControl& volume(platform::MixerLine line) const;
    // Writes the volume (kept within the range last read); false, after the
    // line's message, when the mixer does not take it.
    bool setVolume(platform::MixerLine line, long value);

private:
    std::unique_ptr<platform::Mixer> m_mixer;
    std::array<platform::MixerControl, platform::kMixerLineCount> m_controls{};
    std::array<bool, platform::kMixerLineCount> m_read{};
};
