#pragma once

// Wave files played through SDL2 audio. The audio subsystem is opened once,
// with the backend; a device is opened for each sound and closed after it.

#include "platform/sound/SoundBackend.h"

#include <mutex>

namespace platform {

class SdlSound : public SoundBackend {
public:
    SdlSound();
    ~SdlSound() override;

    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    // False when SDL found no audio driver; every sound then answers false.
    bool isAvailable() const { return initialised_; }

    bool playWave(const std::filesystem::path& file) override;

private:
    std::mutex mutex_;
    bool initialised_ = false;
};

} // namespace platform
