/*
 * Resolves a sound's name to a path and hands it to one process-wide backend, made as SDL audio on
 * first use. The mutex guards the backend pointer, not the playing.
 */
#include "platform/sound/Sound.h"

#include "platform/paths/Paths.h"
#include "platform/sound/SdlSound.h"
#include "platform/sound/SoundBackend.h"

#include <mutex>
#include <utility>

namespace platform {

namespace {

struct SoundState {
    std::mutex mutex;
    std::shared_ptr<SoundBackend> backend;
};

SoundState& state()
{
    static SoundState instance;
    return instance;
}

std::shared_ptr<SoundBackend> currentBackend()
{
    SoundState& s = state();
    std::scoped_lock lock(s.mutex);
    if (!s.backend)
        s.backend = std::make_shared<SdlSound>();
    return s.backend;
}

} // namespace

bool Sound::playWave(const std::filesystem::path& fileName)
{
    std::filesystem::path file = fileName.is_absolute() ? fileName : programFolder() / fileName;
    // The returned shared_ptr keeps the backend alive until the sound ends, even if useBackend
    // replaces it meanwhile.
    return currentBackend()->playWave(file);
}

std::shared_ptr<SoundBackend> Sound::useBackend(std::shared_ptr<SoundBackend> backend)
{
    SoundState& s = state();
    std::scoped_lock lock(s.mutex);
    return std::exchange(s.backend, std::move(backend));
}

} // namespace platform
