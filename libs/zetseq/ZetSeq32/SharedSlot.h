#pragma once

// A shared pointer that several threads read and replace. The library's
// std::atomic<std::shared_ptr> guards its pointer with a lock bit that
// ThreadSanitizer cannot see, so a plain mutex guards it here; the lock is
// held only to copy or swap the pointer.

#include <memory>
#include <mutex>

namespace zetseq {

template <class T>
class SharedSlot {
public:
    std::shared_ptr<T> load() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }
    void store(std::shared_ptr<T> value) { exchange(std::move(value)); }
    // The previous occupant is handed back, so that it is released outside the lock.
    std::shared_ptr<T> exchange(std::shared_ptr<T> value)
    {
        std::lock_guard lock(m_mutex);
        m_value.swap(value);
        return value;
    }
    explicit operator bool() const { return load() != nullptr; }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<T> m_value;
};

} // namespace zetseq
