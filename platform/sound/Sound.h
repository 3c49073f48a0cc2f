#pragma once

// Short sounds of the program (the margin bell "correct.wav"). A sound plays
// to its end before the call returns; without an audio device nothing is
// heard and the call answers false.

#include <filesystem>
#include <memory>

namespace platform {

class SoundBackend;

class Sound {
public:
    Sound() = delete;

    // Plays a wave file: a relative name is taken from the program folder,
    // where the sounds shipped with the program lie. True when it was played.
    static bool playWave(const std::filesystem::path& fileName);

    // Chooses the audio output and answers the one it replaces. Until one is
    // chosen, the first sound opens SDL audio.
    static std::shared_ptr<SoundBackend> useBackend(std::shared_ptr<SoundBackend> backend);
};

} // namespace platform
