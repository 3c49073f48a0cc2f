/*
 * Plays the part of real devices: open hands out connections that hold their own line state but
 * write into the record of the RecordingPorts that made them. That object must therefore outlive
 * its connections, whose destructors still count a close in it. No device is touched; the error
 * settings decide which opens and writes fail.
 */
#include "platform/ports/RecordingPorts.h"

#include <cstring>

namespace platform {
namespace {

class RecordingConnection : public PortConnection {
public:
    RecordingConnection(RecordingPorts& owner, int number) : m_owner(owner), m_number(number), m_state(owner.initialState) {}
    ~RecordingConnection() override { ++m_owner.record.closes; }
    RecordingConnection(const RecordingConnection&) = delete;
    RecordingConnection& operator=(const RecordingConnection&) = delete;

    std::string path() const override { return RecordingPorts::pathOf(m_number); }
    const PortFailure& failure() const override { return m_failure; }

    bool write(std::span<const std::uint8_t> bytes) override
    {
        std::string& written = m_owner.record.written;
        if (m_owner.failWritesAfter) {
            // The limit counts all bytes in the record, over several connections too. With a limit
            // of 10 and 8 bytes written, a write of 5 records 2 more and fails.
            const std::size_t room = *m_owner.failWritesAfter > written.size() ? *m_owner.failWritesAfter - written.size() : 0;
            if (bytes.size() > room) {
                written.append(reinterpret_cast<const char*>(bytes.data()), room);
                m_failure = {m_owner.writeError, path() + ": " + std::strerror(m_owner.writeError)};
                return false;
            }
        }
        written.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return true;
    }

    bool getState(SerialLineState& state) override
    {
        state = m_state;
        return true;
    }

    bool setState(const SerialLineState& state) override
    {
        m_owner.record.statesSet.push_back(state);
        const int size = m_state.byteSize;
        m_state = state;
        // Asked for 4 data bits on a line at 8, the record shows 4 while getState goes on
        // reporting 8.
        if (state.byteSize < 5 || state.byteSize > 8)
            m_state.byteSize = size;
        return true;
    }

    bool purge() override
    {
        ++m_owner.record.purges;
        return true;
    }

private:
    RecordingPorts& m_owner;
    int m_number;
    SerialLineState m_state;
    PortFailure m_failure;
};

} // namespace

std::string RecordingPorts::pathOf(int number)
{
    return number == 10 ? "/dev/lp0" : "/dev/ttyS" + std::to_string(number);
}

std::unique_ptr<PortConnection> RecordingPorts::open(int number, PortFailure& failure)
{
    // Recorded before the error check, so a failed open is listed too.
    record.opened.push_back(number);
    if (openError) {
        failure = {*openError, pathOf(number) + ": " + std::strerror(*openError)};
        return nullptr;
    }
    return std::make_unique<RecordingConnection>(*this, number);
}

} // namespace platform
