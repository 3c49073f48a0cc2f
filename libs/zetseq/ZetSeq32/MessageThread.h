#pragma once

// A thread with its own message queue, the engine's form of a thread that
// receives posted thread messages. The body takes messages with wait() or
// waitUntil() and returns when it takes the end message; stop() posts that
// message and waits a bounded time for the thread to finish. Destroying the
// object ends the thread and waits for it.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace zetseq {

// How long a stop waits for an engine thread to end.
inline constexpr std::chrono::milliseconds kThreadStopWait{1500};

struct ThreadMessage {
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

class MessageThread {
public:
    using Body = std::function<void(MessageThread&)>;

    MessageThread(std::uint32_t endMessage, Body body);
    ~MessageThread();
    MessageThread(const MessageThread&) = delete;
    MessageThread& operator=(const MessageThread&) = delete;

    // False once the thread has ended: nobody will take the message.
    bool post(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    // Blocks until a message arrives.
    ThreadMessage wait();
    // A message, or nothing once the deadline passed.
    std::optional<ThreadMessage> waitUntil(std::chrono::steady_clock::time_point deadline);

    // Posts the end message and waits up to the timeout; true when the thread has ended.
    bool stop(std::chrono::milliseconds timeout);
    bool isCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    std::uint32_t m_endMessage;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::condition_variable m_finishedCv;
    std::deque<ThreadMessage> m_queue;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace zetseq
