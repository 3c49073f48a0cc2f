/*
 * Reads and sets playback volumes on an ALSA card by finding the simple element that stands for a
 * line. The constructor attaches and loads the mixer once, and m_handle stays null if any step
 * fails. volume() and setVolume() look the element up afresh on each call through element(), which
 * finds nothing without a handle, so a missing card shows as a missing line.
 */
#include "platform/mixer/AlsaMixer.h"

#include "platform/midiport/AlsaMidi.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <array>
#include <span>

namespace platform {
namespace {

// The simple elements that stand for each line, the usual name first.
constexpr std::array<const char*, 2> kSynthesizer{"Synth", "MIDI"};
constexpr std::array<const char*, 2> kWaveOut{"PCM", "Wave"};
constexpr std::array<const char*, 3> kSpeakers{"Master", "Speaker", "Headphone"};

std::span<const char* const> namesOf(MixerLine line)
{
    switch (line) {
    case MixerLine::Synthesizer:
        return kSynthesizer;
    case MixerLine::WaveOut:
        return kWaveOut;
    case MixerLine::Speakers:
        return kSpeakers;
    }
    return {};
}

} // namespace

AlsaMixer::AlsaMixer(const std::string& device)
{
    // The library's own complaints about a missing card stay off stderr.
    installAlsaErrorHandler();
    snd_mixer_t* handle = nullptr;
    if (snd_mixer_open(&handle, 0) < 0)
        return;
    // The order matters: the simple element class must be registered on the attached mixer before
    // the load, which is what creates the elements searched later.
    if (snd_mixer_attach(handle, device.c_str()) < 0 || snd_mixer_selem_register(handle, nullptr, nullptr) < 0
        || snd_mixer_load(handle) < 0) {
        snd_mixer_close(handle);
        return;
    }
    m_handle = handle;
}

AlsaMixer::~AlsaMixer()
{
    if (m_handle)
        snd_mixer_close(m_handle);
}

snd_mixer_elem_t* AlsaMixer::element(MixerLine line) const
{
    if (!m_handle)
        return nullptr;
    snd_mixer_selem_id_t* id = nullptr;
    snd_mixer_selem_id_alloca(&id);
    // The first name the card has wins: with both "Master" and "Headphone" present, the speakers
    // are "Master". Only index 0 of a name is tried.
    for (const char* name : namesOf(line)) {
        snd_mixer_selem_id_set_index(id, 0);
        snd_mixer_selem_id_set_name(id, name);
        if (snd_mixer_elem_t* found = snd_mixer_find_selem(m_handle, id))
            return found;
    }
    return nullptr;
}

MixerStatus AlsaMixer::volume(MixerLine line, MixerControl& control)
{
    snd_mixer_elem_t* found = element(line);
    if (!found)
        return MixerStatus::NoLine;
    if (!snd_mixer_selem_has_playback_volume(found))
        return MixerStatus::NoControl;
    long minimum = 0;
    long maximum = 0;
    long value = 0;
    // MONO names the same channel as front left, so one channel's value stands for the line even
    // if the others differ.
    if (snd_mixer_selem_get_playback_volume_range(found, &minimum, &maximum) < 0
        || snd_mixer_selem_get_playback_volume(found, SND_MIXER_SCHN_MONO, &value) < 0)
        return MixerStatus::NoDetails;
    // Written only on success; on any other status the caller's control keeps its old contents.
    control = MixerControl{minimum, maximum, value};
    return MixerStatus::Ok;
}

bool AlsaMixer::setVolume(MixerLine line, long value)
{
    snd_mixer_elem_t* found = element(line);
    if (!found || !snd_mixer_selem_has_playback_volume(found))
        return false;
    // The library passes over a value outside the range without a word, so
    // it is brought within the range here.
    long minimum = 0;
    long maximum = 0;
    if (snd_mixer_selem_get_playback_volume_range(found, &minimum, &maximum) < 0)
        return false;
    // With a range of 0 to 87, a value of 100 is written as 87. The inner max keeps the upper
    // bound from falling below the lower one, for which std::clamp is undefined.
    return snd_mixer_selem_set_playback_volume_all(found, std::clamp(value, minimum, std::max(minimum, maximum))) >= 0;
}

} // namespace platform
