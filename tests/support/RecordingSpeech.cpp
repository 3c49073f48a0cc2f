/*
 * Keeps spoken texts, cancels and state changes in one event list, so that a test can see, for
 * instance, whether a cancel came before a text. The text queries and the count are worked out
 * from that list on each call, so clearing it resets them as well.
 */
#include "support/RecordingSpeech.h"

#include "platform/speech/Zorod.h"

#include <algorithm>

std::shared_ptr<RecordingSpeech> RecordingSpeech::install()
{
    auto speech = std::make_shared<RecordingSpeech>();
    platform::Zorod::useBackend(speech);
    platform::Zorod::resetState();
    return speech;
}

bool RecordingSpeech::speak(std::string_view text, long tone)
{
    // A refused text leaves no event, so texts() and count() cover only what the engine accepted.
    if (refusedTones.contains(tone))
        return false;
    // The event owns a copy of the text, since the view's characters may be gone after the call.
    events.push_back({ Kind::Speak, std::string(text), tone, {} });
    return true;
}

void RecordingSpeech::cancel()
{
    events.push_back({ Kind::Cancel, {}, 0, {} });
}

void RecordingSpeech::stateChanged(platform::SpeechStateChange change)
{
    events.push_back({ Kind::State, {}, 0, change });
}

std::vector<std::string> RecordingSpeech::texts() const
{
    std::vector<std::string> result;
    for (const Event& event : events)
        if (event.kind == Kind::Speak)
            result.push_back(event.text);
    return result;
}

std::string RecordingSpeech::lastText() const
{
    auto spoken = texts();
    return spoken.empty() ? std::string() : spoken.back();
}

int RecordingSpeech::count(Kind kind) const
{
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.kind == kind; }));
}
