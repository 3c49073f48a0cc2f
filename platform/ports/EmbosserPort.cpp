/*
 * Forwards port calls to the one connection held while a port is open; without one, calls answer
 * false or an empty path, and the failure is kept here rather than in the connection.
 */
#include "platform/ports/EmbosserPort.h"

#include "platform/ports/TermiosPorts.h"

#include <cerrno>
#include <cstring>

namespace platform {

PortBackend& EmbosserPort::systemPorts()
{
    static TermiosPorts ports;
    return ports;
}

bool EmbosserPort::open(PortBackend& backend, int number)
{
    // The old connection goes first, so reopening the same port does not meet the lock its own
    // earlier connection still holds.
    m_connection.reset();
    m_failure = {};
    if (!isPortNumber(number)) {
        m_failure = {ENODEV, std::strerror(ENODEV)};
        return false;
    }
    m_connection = backend.open(number, m_failure);
    return m_connection != nullptr;
}

std::string EmbosserPort::path() const
{
    return m_connection ? m_connection->path() : std::string();
}

// True means closed, with EBADF recorded; callers test it before && so that a null connection is
// never dereferenced.
bool EmbosserPort::notOpen()
{
    if (m_connection)
        return false;
    m_failure = {EBADF, std::strerror(EBADF)};
    return true;
}

bool EmbosserPort::write(std::span<const std::uint8_t> bytes)
{
    return !notOpen() && m_connection->write(bytes);
}

bool EmbosserPort::write(std::string_view bytes)
{
    return write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

bool EmbosserPort::getState(SerialLineState& state)
{
    return !notOpen() && m_connection->getState(state);
}

bool EmbosserPort::setState(const SerialLineState& state)
{
    return !notOpen() && m_connection->setState(state);
}

bool EmbosserPort::purge()
{
    return !notOpen() && m_connection->purge();
}

const PortFailure& EmbosserPort::failure() const
{
    return m_connection ? m_connection->failure() : m_failure;
}

} // namespace platform
