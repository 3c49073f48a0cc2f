/*
 * Asks RealtimeKit over D-Bus to make one thread real-time. Each request opens its own bus
 * connection, reads the service's two limits, lowers the process's RLIMIT_RTTIME to fit, and only
 * then sends the thread id and priority; the connection closes on every return. Failures are
 * sorted by whether anything answered at all: silence gives Unavailable, the rest Refused. The bus
 * address is the one piece of state shared between requests, and a mutex guards it.
 */
#include "platform/mmtimer/RealtimeKit.h"

#include <dbus/dbus.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace platform::realtime_kit {
namespace {

constexpr const char* kService = "org.freedesktop.RealtimeKit1";
constexpr const char* kObject = "/org/freedesktop/RealtimeKit1";
constexpr const char* kInterface = "org.freedesktop.RealtimeKit1";
// Bounds each call separately. A timeout counts as a missing service, so the first one ends the
// request.
constexpr int kReplyTimeoutMs = 1000;
// The service's own defaults, used when it does not say.
constexpr std::int64_t kDefaultRtTimeUsecMax = 200'000;
constexpr std::int32_t kDefaultMaxPriority = 20;

std::mutex addressMutex;
std::string busAddress;

// libdbus wants a private connection closed before its last reference is dropped; unref alone is
// not enough.
struct ConnectionCloser {
    void operator()(DBusConnection* connection) const
    {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionCloser>;

struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// An error of libdbus, freed when it goes.
class Error {
public:
    Error() { dbus_error_init(&m_error); }
    ~Error() { dbus_error_free(&m_error); }
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    DBusError* get() { return &m_error; }
    bool isSet() const { return dbus_error_is_set(&m_error) != 0; }
    bool is(const char* name) const { return dbus_error_has_name(&m_error, name) != 0; }

private:
    DBusError m_error;
};

// A private connection, so that closing it touches no connection another
// part of the process shares.
Connection connect()
{
    std::string address;
    {
        // Copied out so that the lock is not held while connecting, which can block.
        std::lock_guard lock(addressMutex);
        address = busAddress;
    }
    Error error;
    DBusConnection* connection = nullptr;
    if (address.empty()) {
        connection = dbus_bus_get_private(DBUS_BUS_SYSTEM, error.get());
    } else {
        // Unlike dbus_bus_get_private, opening by address does not register with the bus, and no
        // method call may go out before that.
        connection = dbus_connection_open_private(address.c_str(), error.get());
        if (connection && !dbus_bus_register(connection, error.get())) {
            ConnectionCloser{}(connection);
            connection = nullptr;
        }
    }
    if (!connection)
        return nullptr;
    // By default libdbus ends the whole process when a connection from dbus_bus_get_private is
    // lost.
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    return Connection(connection);
}

// Tells silence from a refusal. Timeouts and a dropped connection count as silence; an error such
// as access denied does not, and so ends as Refused.
bool noService(const Error& error)
{
    return error.is(DBUS_ERROR_SERVICE_UNKNOWN) || error.is(DBUS_ERROR_NAME_HAS_NO_OWNER)
        || error.is(DBUS_ERROR_NO_REPLY) || error.is(DBUS_ERROR_TIMEOUT) || error.is(DBUS_ERROR_DISCONNECTED)
        || error.is(DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND) || error.is(DBUS_ERROR_SPAWN_EXEC_FAILED)
        || error.is(DBUS_ERROR_SPAWN_CHILD_EXITED);
}

// One of the service's integer properties; empty when it does not answer.
std::optional<std::int64_t> property(DBusConnection* connection, const char* name, bool& serviceMissing)
{
    Message call(dbus_message_new_method_call(kService, kObject, DBUS_INTERFACE_PROPERTIES, "Get"));
    if (!call)
        return std::nullopt;
    // libdbus takes the address of each argument, for a string the address of a char pointer, so
    // the constant needs a variable.
    const char* interface = kInterface;
    if (!dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name,
                                  DBUS_TYPE_INVALID))
        return std::nullopt;
    Error error;
    Message reply(dbus_connection_send_with_reply_and_block(connection, call.get(), kReplyTimeoutMs, error.get()));
    if (!reply) {
        // Only ever set here, never cleared, so one flag can serve several calls. Other errors
        // leave it alone and the caller falls back to its default.
        serviceMissing = serviceMissing || noService(error);
        return std::nullopt;
    }
    DBusMessageIter args;
    DBusMessageIter variant;
    if (!dbus_message_iter_init(reply.get(), &args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_VARIANT)
        return std::nullopt;
    dbus_message_iter_recurse(&args, &variant);
    // dbus_message_iter_get_basic writes as many bytes as the received type has, so each width
    // needs a variable of its own size.
    switch (dbus_message_iter_get_arg_type(&variant)) {
    case DBUS_TYPE_INT32: {
        dbus_int32_t value = 0;
        dbus_message_iter_get_basic(&variant, &value);
        return value;
    }
    case DBUS_TYPE_INT64: {
        dbus_int64_t value = 0;
        dbus_message_iter_get_basic(&variant, &value);
        return value;
    }
    default:
        return std::nullopt;
    }
}

// The service refuses a process whose real-time threads may run longer than
// its maximum without blocking.
bool limitRealTimeCpu(std::int64_t maxUsec)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0)
        return false;
    const auto most = static_cast<rlim_t>(maxUsec);
    // Nothing to do when both limits are already low enough.
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max <= most && limit.rlim_cur <= most)
        return true;
    // Limits are only ever lowered. With a maximum of 200000, a soft limit of 50000 under an
    // unlimited hard one becomes 50000 and 200000. The change covers the whole process, and an
    // ordinary user cannot raise the hard limit again, even if the request is refused afterwards.
    limit.rlim_cur = std::min(limit.rlim_cur, most);
    limit.rlim_max = std::min(limit.rlim_max, most);
    return setrlimit(RLIMIT_RTTIME, &limit) == 0;
}

} // namespace

void useBusAddress(std::string address)
{
    std::lock_guard lock(addressMutex);
    // Takes effect at the next request, since none keeps its connection.
    busAddress = std::move(address);
}

// Blocks the caller while it waits for the service, for up to three calls in turn.
Answer makeThreadRealtime(pid_t thread, int priority)
{
    const Connection connection = connect();
    if (!connection)
        return Answer::Unavailable;
    bool serviceMissing = false;
    const std::int64_t maxUsec =
        property(connection.get(), "RTTimeUSecMax", serviceMissing).value_or(kDefaultRtTimeUsecMax);
    // The flag has to be tested, not the value: value_or has already put the default in place of a
    // missing answer.
    if (serviceMissing)
        return Answer::Unavailable;
    const std::int64_t maxPriority =
        property(connection.get(), "MaxRealtimePriority", serviceMissing).value_or(kDefaultMaxPriority);
    if (serviceMissing)
        return Answer::Unavailable;
    // A maximum below 1 would give the clamp further down an empty range, which is undefined;
    // testing it first also leaves the process limit untouched.
    if (maxPriority < 1 || !limitRealTimeCpu(maxUsec))
        return Answer::Refused;

    Message call(dbus_message_new_method_call(kService, kObject, kInterface, "MakeThreadRealtime"));
    if (!call)
        return Answer::Refused;
    const dbus_uint64_t id = static_cast<dbus_uint64_t>(thread);
    // With a maximum of 20, a request for 50 becomes 20 and one for 0 becomes 1.
    const dbus_uint32_t level = static_cast<dbus_uint32_t>(std::clamp<std::int64_t>(priority, 1, maxPriority));
    if (!dbus_message_append_args(call.get(), DBUS_TYPE_UINT64, &id, DBUS_TYPE_UINT32, &level, DBUS_TYPE_INVALID))
        return Answer::Refused;
    Error error;
    Message reply(dbus_connection_send_with_reply_and_block(connection.get(), call.get(), kReplyTimeoutMs, error.get()));
    if (reply)
        return Answer::Granted;
    // The service can still go away after answering the two property calls, so this error is
    // sorted as well.
    return noService(error) ? Answer::Unavailable : Answer::Refused;
}

} // namespace platform::realtime_kit
