/*
 * Logs each path without opening the file, then returns the preset answer, so refused files are
 * listed too.
 */
#include "support/RecordingSound.h"

#include "platform/sound/Sound.h"

std::shared_ptr<RecordingSound> RecordingSound::install()
{
    auto sound = std::make_shared<RecordingSound>();
    platform::Sound::useBackend(sound);
    return sound;
}

bool RecordingSound::playWave(const std::filesystem::path& file)
{
    played.push_back(file);
    return answer;
}
