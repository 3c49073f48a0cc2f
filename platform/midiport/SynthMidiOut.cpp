/*
 * Plays MIDI through FluidSynth, loading the SoundFont on a thread that each synthesizer starts
 * for itself. create() hands out the object while the loader may still be waiting or working;
 * send(), reset() and activeVoices() go through ready(), which lets a held load begin and blocks
 * until it ends. The hold flag, the chosen font and the outcome of the last load are shared by all
 * synthesizers. The destructor joins the loader before it frees what load() made.
 */
#include "platform/midiport/SynthMidiOut.h"

#include "platform/midiport/AlsaMidi.h"

#include <fluidsynth.h>

#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

namespace platform {
namespace {
std::atomic<SynthAudio> chosenAudio{SynthAudio::Driver};
// Set when a synthesizer's load failed, cleared when one succeeds.
std::atomic<bool> lastLoadFailed{false};

std::mutex soundFontMutex;
std::string chosenSoundFont;

// Guards loadsHeld and also needed_ and abandoned_ of every synthesizer, since the loaders wait on
// all three through holdChanged.
std::mutex holdMutex;
std::condition_variable holdChanged;
bool loadsHeld = false;

std::string soundFont()
{
    std::lock_guard lock(soundFontMutex);
    return chosenSoundFont.empty() ? std::string(generalMidiSoundFont) : chosenSoundFont;
}

// FluidSynth logs to stderr by default; the synthesizer's own messages are not ours to show.
void silenceFluidLog()
{
    // The static's initialiser runs once even when several threads open synthesizers together.
    static const bool done = [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    (void)done;
}
} // namespace

void holdSynthLoads()
{
    std::lock_guard lock(holdMutex);
    loadsHeld = true;
}

void releaseSynthLoads()
{
    {
        std::lock_guard lock(holdMutex);
        loadsHeld = false;
    }
    // Several loaders may be waiting on the one condition, so all are woken.
    holdChanged.notify_all();
}

void setSynthAudio(SynthAudio audio) { chosenAudio.store(audio); }

SynthAudio synthAudio() { return chosenAudio.load(); }

void setSynthSoundFont(std::string path)
{
    std::lock_guard lock(soundFontMutex);
    chosenSoundFont = std::move(path);
    // A failure with the former font says nothing about this one, so the next synthesizer opens at
    // once again.
    lastLoadFailed.store(false);
}

std::unique_ptr<SynthMidiOut> SynthMidiOut::create(SynthAudio audio)
{
    silenceFluidLog();
    installAlsaErrorHandler();
    const std::string font = soundFont();
    if (::access(font.c_str(), R_OK) != 0)
        return nullptr;
    std::unique_ptr<SynthMidiOut> out(new SynthMidiOut);
    // Loads on the caller's thread, ignoring any hold, so that a repeated failure comes back as
    // null. A success clears the flag, and later synthesizers load in the background again.
    if (lastLoadFailed.load()) {
        const bool loaded = out->load(audio, font);
        out->finishLoad(loaded);
        return loaded ? std::move(out) : nullptr;
    }
    SynthMidiOut* self = out.get();
    // The raw pointer stays valid because the destructor joins this thread before any member goes
    // away.
    out->loader_ = std::thread([self, audio, font] {
        {
            std::unique_lock lock(holdMutex);
            holdChanged.wait(lock, [self] { return !loadsHeld || self->needed_ || self->abandoned_; });
            // Closed before it began: nothing was loaded and nothing failed.
            if (self->abandoned_)
                return;
        }
        self->finishLoad(self->load(audio, font));
    });
    return out;
}

bool SynthMidiOut::load(SynthAudio audio, const std::string& font)
{
    settings_ = new_fluid_settings();
    if (settings_ == nullptr)
        return false;
    synth_ = new_fluid_synth(settings_);
    // On failure the pointers made so far stay set, and the destructor frees them.
    if (synth_ == nullptr || fluid_synth_sfload(synth_, font.c_str(), 1) == FLUID_FAILED)
        return false;
    if (audio == SynthAudio::Driver) {
        audio_ = new_fluid_audio_driver(settings_, synth_);
        if (audio_ == nullptr)
            return false;
    }
    return true;
}

void SynthMidiOut::finishLoad(bool loaded)
{
    // Stored before the waiters wake, so a caller that learns of the failure and opens another
    // synthesizer already finds the flag set.
    lastLoadFailed.store(!loaded);
    {
        std::lock_guard lock(loadMutex_);
        loadState_ = loaded ? LoadState::Ready : LoadState::Failed;
    }
    loadDone_.notify_all();
}

bool SynthMidiOut::ready() const
{
    {
        // Set under the mutex the loader waits with; otherwise the change could fall between its
        // check and its sleep, and the wake-up would be lost.
        std::lock_guard hold(holdMutex);
        needed_ = true;
    }
    holdChanged.notify_all();
    std::unique_lock lock(loadMutex_);
    loadDone_.wait(lock, [this] { return loadState_ != LoadState::Loading; });
    return loadState_ == LoadState::Ready;
}

SynthMidiOut::~SynthMidiOut()
{
    {
        // A loader still held back leaves without loading; one already past the wait finishes its
        // load, and the join below waits for it.
        std::lock_guard hold(holdMutex);
        abandoned_ = true;
    }
    holdChanged.notify_all();
    if (loader_.joinable())
        loader_.join();
    // The driver goes first because its thread renders from the synthesizer, which in turn uses
    // the settings.
    if (audio_ != nullptr)
        delete_fluid_audio_driver(audio_);
    if (synth_ != nullptr)
        delete_fluid_synth(synth_);
    if (settings_ != nullptr)
        delete_fluid_settings(settings_);
}

bool SynthMidiOut::failed(bool wait)
{
    if (wait)
        return !ready();
    // Answers false while the load is still running, and does not set needed_, so asking this way
    // leaves a held load waiting.
    std::lock_guard lock(loadMutex_);
    return loadState_ == LoadState::Failed;
}

bool SynthMidiOut::send(const unsigned char* bytes, std::size_t length)
{
    if (length == 0 || !ready())
        return false;
    const unsigned char status = bytes[0];
    if (status == 0xF0) {
        // FluidSynth takes the message without its F0 and F7 framing.
        std::size_t end = length;
        // F0 7E 7F 09 01 F7 has length 6; end becomes 5 and the four bytes from 7E to 01 are
        // passed on. F0 F7 leaves end at 1, an empty message, and is refused.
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
        // In MIDI a note-on with velocity 0 means note-off.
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
        // The low seven bits come first: data bytes 0x00 0x40 give 64 << 7 = 8192, the centre of
        // the 14-bit range.
        result = fluid_synth_pitch_bend(synth_, channel, d1 | (d2 << 7));
        break;
    }
    // A note-off for a note that is not sounding is not a failure of the device.
    return result == FLUID_OK || (status & 0xF0) == 0x80 || (status & 0xF0) == 0x90;
}

void SynthMidiOut::reset()
{
    // Waits for the load like send() does, and so also starts one that is held back. Channel -1
    // means all channels.
    if (ready())
        fluid_synth_all_sounds_off(synth_, -1);
}

int SynthMidiOut::activeVoices() const { return ready() ? fluid_synth_get_active_voice_count(synth_) : 0; }

} // namespace platform
