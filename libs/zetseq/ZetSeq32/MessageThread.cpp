#include "libs/zetseq/ZetSeq32/MessageThread.h"

namespace zetseq {

MessageThread::MessageThread(std::uint32_t endMessage, Body body) : endMessage_(endMessage)
{
    thread_ = std::thread([this, body = std::move(body)] {
        body(*this);
        std::lock_guard lock(mutex_);
        finished_ = true;
        finishedCv_.notify_all();
    });
}

MessageThread::~MessageThread()
{
    if (!thread_.joinable())
        return;
    if (isCurrent()) {
        thread_.detach();
        return;
    }
    // The body uses this object: it must have ended before the object goes.
    bool finished;
    {
        std::lock_guard lock(mutex_);
        finished = finished_;
    }
    if (!finished)
        post(endMessage_);
    thread_.join();
}

void MessageThread::post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    std::lock_guard lock(mutex_);
    queue_.push_back(ThreadMessage{message, wParam, lParam});
    arrived_.notify_one();
}

ThreadMessage MessageThread::wait()
{
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [this] { return !queue_.empty(); });
    ThreadMessage message = queue_.front();
    queue_.pop_front();
    return message;
}

std::optional<ThreadMessage> MessageThread::waitUntil(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_until(lock, deadline, [this] { return !queue_.empty(); }))
        return std::nullopt;
    ThreadMessage message = queue_.front();
    queue_.pop_front();
    return message;
}

bool MessageThread::stop(std::chrono::milliseconds timeout)
{
    post(endMessage_);
    if (isCurrent())
        return false;
    std::unique_lock lock(mutex_);
    return finishedCv_.wait_for(lock, timeout, [this] { return finished_; });
}

} // namespace zetseq
