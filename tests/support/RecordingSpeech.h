#pragma once

// A speech engine for tests: records every text handed to it with its tone,
// every cancel and every state change of the speech facade, in order.
// Install it with `auto speech = RecordingSpeech::install();`.

#include "platform/speech/SpeechBackend.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class RecordingSpeech : public platform::SpeechBackend {
public:
    enum class Kind { Speak, Cancel, State };
    struct Event {
        Kind kind;
        std::string text;                  // Speak
        long tone = 0;                     // Speak
        platform::SpeechStateChange change {}; // State
    };

    // Makes a recorder the engine of `Zorod`, with the facade's state reset.
    static std::shared_ptr<RecordingSpeech> install();

    bool isAvailable() const override { return true; }
    bool speak(std::string_view text, long tone) override;
    void cancel() override;
    void stateChanged(platform::SpeechStateChange change) override;

    // Tones that the engine refuses (speak answers false), to drive the callers' fallbacks.
    std::set<long> refusedTones;

    std::vector<Event> events;

    // The texts spoken, in order.
    std::vector<std::string> texts() const;
    // The last text spoken, or "" when none.
    std::string lastText() const;
    int count(Kind kind) const;
    void clear() { events.clear(); }
};
