#pragma once

// What the speech facade needs of a speech engine. `Zorod` keeps the state the
// callers see (speech on or off, line mode, key echo) and hands the rest here.

#include <string_view>

namespace platform {

// A change of the facade's own state, passed on so that a backend may follow it
// (the recording backend logs it; the real one has nothing to do for most).
enum class SpeechStateChange {
    LineMode,     // the line mode was flipped
    TalkOn,       // all speech switched on
    TalkOff,      // all speech switched off
    KeyEchoOn,
    KeyEchoOff,
    KeyEchoReset, // key echo back to the reader's own setting
    Init,         // the library was reset
};

class SpeechBackend {
public:
    virtual ~SpeechBackend() = default;

    // False when nothing can be spoken (no speech server); speaking then does nothing.
    virtual bool isAvailable() const = 0;

    // Speaks a UTF-8 text, cutting off the phrase being spoken (callers speak a
    // blank to silence the last phrase, and wait before an action that would cut
    // one they want heard). Tone 0 is the ordinary voice; any other tone is a
    // changed pitch, higher for positive tones and lower for negative ones, the
    // farther from the ordinary voice the larger the tone. True when spoken.
    virtual bool speak(std::string_view text, long tone) = 0;

    // Stops the phrase being spoken and drops the queued ones.
    virtual void cancel() = 0;

    virtual void stateChanged(SpeechStateChange) { }

    // True while a phrase handed over is still being spoken (an engine that
    // cannot tell answers false).
    virtual bool isSpeaking() const { return false; }
};

} // namespace platform
