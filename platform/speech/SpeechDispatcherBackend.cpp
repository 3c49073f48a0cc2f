#include "platform/speech/SpeechDispatcherBackend.h"

#include <libspeechd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

namespace platform {

struct SpeechDispatcherBackend::Connection {
    explicit Connection(SPDConnection* c) : handle(c) { }
    ~Connection() { spd_close(handle); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    SPDConnection* handle;
    int pitch = 0;
    std::string language;
};

namespace {

// One connection attempt, shared between the waiting constructor and the thread
// that makes it: when the constructor gives up waiting, the thread closes the
// connection it may still get.
struct Attempt {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    SPDConnection* connection = nullptr;
    std::string error;
};

void connectInBackground(const std::shared_ptr<Attempt>& attempt, std::optional<std::filesystem::path> socketPath)
{
    std::thread([attempt, socketPath = std::move(socketPath)] {
        std::string socketName = socketPath ? socketPath->string() : std::string();
        SPDConnectionAddress address {};
        address.method = SPD_METHOD_UNIX_SOCKET;
        address.unix_socket_name = socketName.data();
        char* error = nullptr;
        // Autospawn off: we speak through a server the user runs, never one we start.
        SPDConnection* connection = spd_open2("Dotwen", "main", nullptr, SPD_MODE_SINGLE,
            socketPath ? &address : nullptr, 0, &error);
        std::scoped_lock lock(attempt->mutex);
        if (error) {
            attempt->error = error;
            std::free(error);
        }
        if (attempt->abandoned) {
            if (connection)
                spd_close(connection);
        } else {
            attempt->connection = connection;
        }
        attempt->done = true;
        attempt->finished.notify_all();
    }).detach();
}

// The last message handed to the server and the last one it finished or
// dropped. The server reports from its own thread, with no user data, so the
// one connection of the program keeps them here.
std::atomic<long long> s_lastSaid{-1};
std::atomic<long long> s_lastEnded{-1};

void onMessageEvent(std::size_t messageId, std::size_t, SPDNotificationType type)
{
    if (type != SPD_EVENT_END && type != SPD_EVENT_CANCEL)
        return;
    long long ended = s_lastEnded.load();
    const auto id = static_cast<long long>(messageId);
    while (id > ended && !s_lastEnded.compare_exchange_weak(ended, id)) {
    }
}

void reportSilenceOnce(const std::string& reason)
{
    static std::once_flag reported;
    std::call_once(reported, [&] {
        std::fprintf(stderr, "Dotwen: no speech server (%s); speech is silent.\n", reason.c_str());
    });
}

// Tones 1 and 3 (and their negatives) must sound clearly apart from the
// ordinary voice and from each other, within the -100..100 pitch range.
int pitchOf(long tone)
{
    if (tone == 0)
        return 0;
    long magnitude = std::min(100L, 20 + 15 * std::min(std::labs(tone), 5L));
    return static_cast<int>(tone > 0 ? magnitude : -magnitude);
}

// Japanese phrases need a Japanese voice; plain ASCII is read in English.
const char* languageOf(std::string_view text)
{
    bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? "en" : "ja";
}

} // namespace

SpeechDispatcherBackend::SpeechDispatcherBackend(std::optional<std::filesystem::path> socketPath,
    std::chrono::milliseconds connectTimeout)
{
    auto attempt = std::make_shared<Attempt>();
    connectInBackground(attempt, std::move(socketPath));
    std::unique_lock lock(attempt->mutex);
    if (!attempt->finished.wait_for(lock, connectTimeout, [&] { return attempt->done; })) {
        attempt->abandoned = true;
        failure_ = "the server did not answer in time";
    } else if (attempt->connection) {
        connection_ = std::make_unique<Connection>(attempt->connection);
        connection_->handle->callback_end = onMessageEvent;
        connection_->handle->callback_cancel = onMessageEvent;
        spd_set_notification_on(connection_->handle, SPD_END);
        spd_set_notification_on(connection_->handle, SPD_CANCEL);
    } else {
        failure_ = attempt->error.empty() ? "cannot connect" : attempt->error;
    }
    if (!connection_)
        reportSilenceOnce(failure_);
}

SpeechDispatcherBackend::~SpeechDispatcherBackend() = default;

bool SpeechDispatcherBackend::isAvailable() const
{
    std::scoped_lock lock(mutex_);
    return connection_ != nullptr;
}

void SpeechDispatcherBackend::applyVoice(std::string_view text, long tone)
{
    // The server copies the voice settings into each message when it is queued,
    // so changing them between messages leaves earlier ones as they were.
    int pitch = pitchOf(tone);
    if (pitch != connection_->pitch && spd_set_voice_pitch(connection_->handle, pitch) == 0)
        connection_->pitch = pitch;
    const char* language = languageOf(text);
    if (connection_->language != language && spd_set_language(connection_->handle, language) == 0)
        connection_->language = language;
}

bool SpeechDispatcherBackend::speak(std::string_view text, long tone)
{
    std::scoped_lock lock(mutex_);
    if (!connection_ || text.empty())
        return false;
    // speech-dispatcher queues phrases of one priority; a new phrase cuts off ours.
    spd_cancel(connection_->handle);
    applyVoice(text, tone);
    std::string zeroTerminated(text);
    const int id = spd_say(connection_->handle, SPD_TEXT, zeroTerminated.c_str());
    if (id < 0)
        return false;
    s_lastSaid = id;
    return true;
}

void SpeechDispatcherBackend::cancel()
{
    std::scoped_lock lock(mutex_);
    if (connection_)
        spd_cancel(connection_->handle);
}

bool SpeechDispatcherBackend::isSpeaking() const
{
    std::scoped_lock lock(mutex_);
    return connection_ && s_lastSaid.load() > s_lastEnded.load();
}

} // namespace platform
