#pragma once

// Plays a small Standard MIDI File of one track (format 0) through a MIDI
// output, on the multimedia timer: the file is read and checked when it is
// opened, its events are sent at their times from the start of play, and a
// notice tells a window when the file has played to its end. Stopping
// silences the output. Failures answer false with a text for the user.

#include "platform/notify/Notify.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class MidiOut;

class MidiFilePlayer {
public:
    // The notice of the end of play: wParam kPlayedToEnd, or kStopped when
    // play was stopped before the end.
    static constexpr std::uint32_t kPlayDone = 0x3B9;
    static constexpr std::uintptr_t kPlayedToEnd = 1;
    static constexpr std::uintptr_t kStopped = 4;
    // The output of the built-in synthesizer.
    static constexpr int kSynthesizer = -1;

    struct Event {
        std::uint32_t timeMs = 0;
        std::vector<unsigned char> bytes;
    };

    // Null, with the reason in `error`, when the file cannot be read or is not
    // a Standard MIDI File of one track with ticks per quarter note.
    static std::unique_ptr<MidiFilePlayer> open(const std::filesystem::path& file, std::string& error);
    // The same from the file's bytes.
    static std::unique_ptr<MidiFilePlayer> read(const std::vector<unsigned char>& bytes, std::string& error);

    ~MidiFilePlayer();
    MidiFilePlayer(const MidiFilePlayer&) = delete;
    MidiFilePlayer& operator=(const MidiFilePlayer&) = delete;

    // The channel messages of the file with their times from its start.
    const std::vector<Event>& events() const { return m_events; }
    // When the last event of the file (its end of track) falls.
    std::uint32_t lengthMs() const { return m_lengthMs; }

    // Starts playing on the output device; kPlayDone goes to `notify` (when it
    // is not 0) as the end of the file is reached.
    bool play(WindowHandle notify, std::string& error, int device = kSynthesizer);
    // Stops playing and silences the output; kPlayDone with kStopped goes to
    // the window when the file had not played to its end.
    void stop();
    bool isPlaying() const { return m_timer != 0; }
    bool hasPlayedToEnd() const { return m_finished.load(); }

private:
    MidiFilePlayer() = default;
    void tick();

    std::vector<Event> m_events;
    std::uint32_t m_lengthMs = 0;
    std::unique_ptr<MidiOut> m_out;
    WindowHandle m_notify = 0;
    std::uint32_t m_timer = 0;
    std::uint32_t m_startMs = 0;
    // Touched by the timer's thread only while it plays.
    std::size_t m_next = 0;
    std::atomic<bool> m_finished{false};
};

} // namespace platform
