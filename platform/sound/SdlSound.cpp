#include "platform/sound/SdlSound.h"

#include <SDL.h>

#include <chrono>
#include <memory>

namespace platform {

namespace {

struct WaveData {
    Uint8* samples = nullptr;
    Uint32 length = 0;
    ~WaveData()
    {
        if (samples)
            SDL_FreeWAV(samples);
    }
};

struct AudioDevice {
    SDL_AudioDeviceID id = 0;
    ~AudioDevice()
    {
        if (id != 0)
            SDL_CloseAudioDevice(id);
    }
};

std::chrono::milliseconds durationOf(const SDL_AudioSpec& spec, Uint32 length)
{
    const Uint32 bytesPerSecond = spec.freq * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
    return std::chrono::milliseconds(bytesPerSecond == 0 ? 0 : Uint64(length) * 1000 / bytesPerSecond);
}

} // namespace

SdlSound::SdlSound()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    initialised_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

SdlSound::~SdlSound()
{
    if (initialised_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSound::playWave(const std::filesystem::path& file)
{
    std::scoped_lock lock(mutex_);
    if (!initialised_)
        return false;

    SDL_AudioSpec spec {};
    WaveData wave;
    if (!SDL_LoadWAV(file.c_str(), &spec, &wave.samples, &wave.length))
        return false;

    // A small device buffer: the bell must follow the key that rang it at once.
    spec.samples = 512;
    SDL_AudioSpec obtained {};
    AudioDevice device;
    device.id = SDL_OpenAudioDevice(nullptr, 0, &spec, &obtained, 0);
    if (device.id == 0 || SDL_QueueAudio(device.id, wave.samples, wave.length) != 0)
        return false;
    SDL_PauseAudioDevice(device.id, 0);

    // Wait for the queue to drain, but never much longer than the sound lasts:
    // a device that stops taking data must not hold up the program.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + durationOf(spec, wave.length) + std::chrono::milliseconds(500);
    while (SDL_GetQueuedAudioSize(device.id) > 0 && Clock::now() < deadline)
        SDL_Delay(5);
    const bool drained = SDL_GetQueuedAudioSize(device.id) == 0;
    // The last buffer handed to the device is still sounding.
    if (drained && obtained.freq > 0)
        SDL_Delay(static_cast<Uint32>(Uint64(obtained.samples) * 1000 / obtained.freq) + 10);
    return drained;
}

} // namespace platform
