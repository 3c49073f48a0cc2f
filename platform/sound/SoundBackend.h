#pragma once

// What the sound facade needs of an audio output.

#include <filesystem>

namespace platform {

class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    // Plays a wave file to its end; false when it cannot be read or played.
    virtual bool playWave(const std::filesystem::path& file) = 0;
};

} // namespace platform
