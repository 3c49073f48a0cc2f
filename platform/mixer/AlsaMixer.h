#pragma once

// The ALSA mixer of a sound card through its simple elements: the
// synthesizer is the "Synth" (or "MIDI") element, the wave output "PCM" (or
// "Wave"), the speakers "Master" (or "Speaker", "Headphone"). Without the
// card every line is missing.

#include "platform/mixer/Mixer.h"

#include <string>

struct _snd_mixer;
struct _snd_mixer_elem;

namespace platform {

class AlsaMixer final : public Mixer {
public:
    // The mixer of the first card.
    static constexpr const char* kFirstCard = "hw:0";

    explicit AlsaMixer(const std::string& device = kFirstCard);
    ~AlsaMixer() override;
    AlsaMixer(const AlsaMixer&) = delete;
    AlsaMixer& operator=(const AlsaMixer&) = delete;

    bool isOpen() const { return m_handle != nullptr; }
    MixerStatus volume(MixerLine line, MixerControl& control) override;
    bool setVolume(MixerLine line, long value) override;

private:
    _snd_mixer_elem* element(MixerLine line) const;

    _snd_mixer* m_handle = nullptr;
};

} // namespace platform
