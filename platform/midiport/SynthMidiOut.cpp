#include "platform/midiport/SynthMidiOut.h"

#include "platform/midiport/AlsaMidi.h"

#include <fluidsynth.h>

#include <atomic>

namespace platform {
namespace {
std::atomic<SynthAudio> chosenAudio{SynthAudio::Driver};

// FluidSynth logs to stderr by default; the synthesizer's own messages are not ours to show.
void silenceFluidLog()
{
    static const bool done = [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    (void)done;
}
} // namespace

void setSynthAudio(SynthAudio audio) { chosenAudio.store(audio); }

SynthAudio synthAudio() { return chosenAudio.load(); }

std::unique_ptr<SynthMidiOut> SynthMidiOut::create(SynthAudio audio)
{
    silenceFluidLog();
    installAlsaErrorHandler();
    std::unique_ptr<SynthMidiOut> out(new SynthMidiOut);
    out->settings_ = new_fluid_settings();
    if (out->settings_ == nullptr)
        return nullptr;
    out->synth_ = new_fluid_synth(out->settings_);
    if (out->synth_ == nullptr || fluid_synth_sfload(out->synth_, generalMidiSoundFont, 1) == FLUID_FAILED)
        return nullptr;
    if (audio == SynthAudio::Driver) {
        out->audio_ = new_fluid_audio_driver(out->settings_, out->synth_);
        if (out->audio_ == nullptr)
            return nullptr;
    }
    return out;
}

SynthMidiOut::~SynthMidiOut()
{
    if (audio_ != nullptr)
        delete_fluid_audio_driver(audio_);
    if (synth_ != nullptr)
        delete_fluid_synth(synth_);
    if (settings_ != nullptr)
        delete_fluid_settings(settings_);
}

bool SynthMidiOut::send(const unsigned char* bytes, std::size_t length)
{
    if (length == 0)
        return false;
    const unsigned char status = bytes[0];
    if (status == 0xF0) {
        // FluidSynth takes the message without its F0 and F7 framing.
        std::size_t end = length;
        if (end > 1 && bytes[end - 1] == 0xF7)
            --end;
        if (end < 2)
            return false;
        return fluid_synth_sysex(synth_, reinterpret_cast<const char*>(bytes + 1), static_cast<int>(end - 1), nullptr,
                                 nullptr, nullptr, 0) == FLUID_OK;
    }
    if (status >= 0xF0)
        return true; // clock, start, stop: nothing for a synthesizer to do
    const int channel = status & 0x0F;
    const int d1 = length > 1 ? bytes[1] & 0x7F : 0;
    const int d2 = length > 2 ? bytes[2] & 0x7F : 0;
    int result = FLUID_OK;
    switch (status & 0xF0) {
    case 0x80:
        result = fluid_synth_noteoff(synth_, channel, d1);
        break;
    case 0x90:
        result = d2 == 0 ? fluid_synth_noteoff(synth_, channel, d1) : fluid_synth_noteon(synth_, channel, d1, d2);
        break;
    case 0xA0:
        result = fluid_synth_key_pressure(synth_, channel, d1, d2);
        break;
    case 0xB0:
        result = fluid_synth_cc(synth_, channel, d1, d2);
        break;
    case 0xC0:
        result = fluid_synth_program_change(synth_, channel, d1);
        break;
    case 0xD0:
        result = fluid_synth_channel_pressure(synth_, channel, d1);
        break;
    case 0xE0:
        result = fluid_synth_pitch_bend(synth_, channel, d1 | (d2 << 7));
        break;
    }
    // A note-off for a note that is not sounding is not a failure of the device.
    return result == FLUID_OK || (status & 0xF0) == 0x80 || (status & 0xF0) == 0x90;
}

void SynthMidiOut::reset() { fluid_synth_all_sounds_off(synth_, -1); }

int SynthMidiOut::activeVoices() const { return fluid_synth_get_active_voice_count(synth_); }

} // namespace platform
