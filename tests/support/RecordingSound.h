#pragma once

// An audio output for tests: records the files played and plays nothing.
// Install it with `auto sound = RecordingSound::install();`.

#include "platform/sound/SoundBackend.h"

#include <memory>
#include <vector>

class RecordingSound : public platform::SoundBackend {
public:
    static std::shared_ptr<RecordingSound> install();

    bool playWave(const std::filesystem::path& file) override;

    std::vector<std::filesystem::path> played;
    // What playWave answers (false stands for a machine without sound).
    bool answer = true;
};
