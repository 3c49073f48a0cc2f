#pragma once

// Speech through speech-dispatcher (libspeechd). The server is never started by
// us: when none runs, construction says so once on stderr and every text is
// dropped, so the program works silently. The connection attempt is bounded in
// time, so a server that accepts but does not answer cannot stall the program.

#include "platform/speech/SpeechBackend.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

class SpeechDispatcherBackend : public SpeechBackend {
public:
    static constexpr std::chrono::milliseconds defaultConnectTimeout { 2000 };

    // Connects to the user's server (its default address, or SPEECHD_ADDRESS),
    // or to the server listening on `socketPath` when one is given.
    explicit SpeechDispatcherBackend(std::optional<std::filesystem::path> socketPath = std::nullopt,
        std::chrono::milliseconds connectTimeout = defaultConnectTimeout);
    ~SpeechDispatcherBackend() override;

    SpeechDispatcherBackend(const SpeechDispatcherBackend&) = delete;
    SpeechDispatcherBackend& operator=(const SpeechDispatcherBackend&) = delete;

    bool isAvailable() const override;
    bool speak(std::string_view text, long tone) override;
    void cancel() override;
    bool isSpeaking() const override;

    // Why no connection was made (empty when connected).
    const std::string& failureReason() const { return failure_; }

private:
    struct Connection;

    void applyVoice(std::string_view text, long tone);

    mutable std::mutex mutex_;
    std::unique_ptr<Connection> connection_;
    std::string failure_;
};

} // namespace platform
