/*
 * Keeps one process-wide speech state behind a mutex and passes texts and state changes on to a
 * speech engine. Callers take a copy of the engine pointer under the mutex and use the engine
 * after releasing it, so a slow engine call does not block readers of the state. Texts pass the
 * talkOn check first; cancelling and state changes reach the engine even while speech is off.
 */
#include "platform/speech/Zorod.h"

#include "platform/speech/SpeechBackend.h"
#include "platform/speech/SpeechDispatcherBackend.h"

#include <mutex>
#include <utility>

namespace platform {

namespace {

struct SpeechState {
    std::mutex mutex;
    std::shared_ptr<SpeechBackend> backend;
    bool talkOn = true;
    eLineMode lineMode = LineCaretToEnd;
    KeyEcho keyEcho = KeyEcho::ReaderSetting;
};

SpeechState& state()
{
    static SpeechState instance;
    return instance;
}

// The engine, connected on first use. Must be called with the mutex held.
std::shared_ptr<SpeechBackend> backendLocked(SpeechState& s)
{
    // Connecting under the lock makes simultaneous first callers share one engine; the others wait
    // meanwhile, by default up to 2000 ms. An engine that failed to connect is kept too, so later
    // calls do not try again.
    if (!s.backend)
        s.backend = std::make_shared<SpeechDispatcherBackend>();
    return s.backend;
}

std::shared_ptr<SpeechBackend> currentBackend()
{
    SpeechState& s = state();
    std::scoped_lock lock(s.mutex);
    return backendLocked(s);
}

// The engine when speech is on, else null.
std::shared_ptr<SpeechBackend> speakingBackend()
{
    SpeechState& s = state();
    std::scoped_lock lock(s.mutex);
    return s.talkOn ? backendLocked(s) : nullptr;
}

int speak(std::string_view text, long tone)
{
    std::shared_ptr<SpeechBackend> backend = speakingBackend();
    return backend && backend->speak(text, tone) ? 1 : 0;
}

void notify(SpeechStateChange change)
{
    currentBackend()->stateChanged(change);
}

int setKeyEcho(KeyEcho echo, SpeechStateChange change)
{
    {
        // The scope ends the lock before notify, which takes the same non-recursive mutex in
        // currentBackend and would otherwise deadlock.
        SpeechState& s = state();
        std::scoped_lock lock(s.mutex);
        s.keyEcho = echo;
    }
    notify(change);
    return 1;
}

} // namespace

int Zorod::talk(std::string_view text)
{
    return speak(text, 0);
}

int Zorod::talk(std::string_view text, int differentTone)
{
    // Any nonzero flag becomes tone 1: 5 and -3 both give 1.
    return speak(text, differentTone != 0 ? 1 : 0);
}

int Zorod::talkInDifferentTone(std::string_view text, long tone)
{
    return speak(text, tone);
}

int Zorod::cancel()
{
    currentBackend()->cancel();
    return 1;
}

eLineMode Zorod::getLineMode()
{
    SpeechState& s = state();
    std::scoped_lock lock(s.mutex);
    return s.lineMode;
}

int Zorod::changeLineMode()
{
    eLineMode mode;
    {
        SpeechState& s = state();
        std::scoped_lock lock(s.mutex);
        s.lineMode = s.lineMode == LineCaretToEnd ? LineHeadToCaret : LineCaretToEnd;
        mode = s.lineMode;
    }
    notify(SpeechStateChange::LineMode);
    // The copy made under the lock is the mode this call set, whatever another thread does since.
    // The first call flips 1 to 0, so a result of 0 is LineHeadToCaret and not a failure.
    return mode;
}

ETalker Zorod::getTalker()
{
    return TalkerNone;
}

void Zorod::toggleTalkState()
{
    bool on;
    {
        SpeechState& s = state();
        std::scoped_lock lock(s.mutex);
        s.talkOn = !s.talkOn;
        on = s.talkOn;
    }
    // Not speakingBackend, which is null once talkOn is false: the phrase in progress could then
    // not be cancelled.
    std::shared_ptr<SpeechBackend> backend = currentBackend();
    if (!on)
        backend->cancel();
    backend->stateChanged(on ? SpeechStateChange::TalkOn : SpeechStateChange::TalkOff);
}

bool Zorod::isSpeaking()
{
    std::shared_ptr<SpeechBackend> backend;
    {
        SpeechState& s = state();
        std::scoped_lock lock(s.mutex);
        // Read directly rather than through currentBackend, so that asking does not connect an
        // engine; with none yet, the answer is false.
        backend = s.backend;
    }
    return backend && backend->isSpeaking();
}

bool Zorod::isTalkOn()
{
    SpeechState& s = state();
    std::scoped_lock lock(s.mutex);
    return s.talkOn;
}

bool Zorod::isAvailable()
{
    return currentBackend()->isAvailable();
}

int Zorod::setKeyEchoON()
{
    return setKeyEcho(KeyEcho::On, SpeechStateChange::KeyEchoOn);
}

int Zorod::setKeyEchoOFF()
{
    return setKeyEcho(KeyEcho::Off, SpeechStateChange::KeyEchoOff);
}

int Zorod::resetKeyEcho()
{
    return setKeyEcho(KeyEcho::ReaderSetting, SpeechStateChange::KeyEchoReset);
}

KeyEcho Zorod::keyEcho()
{
    SpeechState& s = state();
    std::scoped_lock lock(s.mutex);
    return s.keyEcho;
}

void Zorod::init()
{
    {
        SpeechState& s = state();
        std::scoped_lock lock(s.mutex);
        s.keyEcho = KeyEcho::ReaderSetting;
    }
    std::shared_ptr<SpeechBackend> backend = currentBackend();
    backend->cancel();
    backend->stateChanged(SpeechStateChange::Init);
}

std::shared_ptr<SpeechBackend> Zorod::useBackend(std::shared_ptr<SpeechBackend> backend)
{
    SpeechState& s = state();
    std::scoped_lock lock(s.mutex);
    // Passing null makes the next call that needs an engine connect a new one.
    return std::exchange(s.backend, std::move(backend));
}

// Changes the fields only: the engine gets no stateChanged call and a phrase in progress goes on.
void Zorod::resetState()
{
    SpeechState& s = state();
    std::scoped_lock lock(s.mutex);
    s.talkOn = true;
    s.lineMode = LineCaretToEnd;
    s.keyEcho = KeyEcho::ReaderSetting;
}

} // namespace platform
