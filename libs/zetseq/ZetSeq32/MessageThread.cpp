/*
 * Gives a body its own thread and a first-in, first-out queue. Posters append under m_mutex and
 * signal m_arrived; the body takes from the front, so it meets the end message only after
 * everything queued before it. When the body returns, m_finished is set under the same mutex,
 * which makes later posts fail and wakes a stop() waiting on m_finishedCv.
 */
#include "libs/zetseq/ZetSeq32/MessageThread.h"

namespace zetseq {

MessageThread::MessageThread(std::uint32_t endMessage, Body body) : m_endMessage(endMessage)
{
    m_thread = std::thread([this, body = std::move(body)] {
        body(*this);
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_finishedCv.notify_all();
    });
}

MessageThread::~MessageThread()
{
    if (!m_thread.joinable())
        return;
    if (isCurrent()) {
        m_thread.detach();
        return;
    }
    // The body uses this object: it must have ended before the object goes.
    bool finished;
    {
        std::lock_guard lock(m_mutex);
        finished = m_finished;
    }
    if (!finished)
        post(m_endMessage);
    m_thread.join();
}

bool MessageThread::post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    std::lock_guard lock(m_mutex);
    if (m_finished)
        return false;
    m_queue.push_back(ThreadMessage{message, wParam, lParam});
    m_arrived.notify_one();
    return true;
}

ThreadMessage MessageThread::wait()
{
    std::unique_lock lock(m_mutex);
    m_arrived.wait(lock, [this] { return !m_queue.empty(); });
    ThreadMessage message = m_queue.front();
    m_queue.pop_front();
    return message;
}

std::optional<ThreadMessage> MessageThread::waitUntil(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    if (!m_arrived.wait_until(lock, deadline, [this] { return !m_queue.empty(); }))
        return std::nullopt;
    ThreadMessage message = m_queue.front();
    m_queue.pop_front();
    return message;
}

bool MessageThread::stop(std::chrono::milliseconds timeout)
{
    post(m_endMessage);
    // The body cannot wait for its own end, so a stop() from inside only queues the end message
    // and returns false.
    if (isCurrent())
        return false;
    std::unique_lock lock(m_mutex);
    return m_finishedCv.wait_for(lock, timeout, [this] { return m_finished; });
}

} // namespace zetseq
