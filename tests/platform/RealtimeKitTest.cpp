// Asking RealtimeKit for real-time priority, against a service of the test's
// own on a private message bus: what is asked, the answers, and a bus or a
// service that is not there.
#include "platform/mmtimer/RealtimeKit.h"

#include <gtest/gtest.h>

#include <dbus/dbus.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace {

namespace rtkit = platform::realtime_kit;

constexpr const char* kBusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// A message bus daemon of the test's own, ended with the test.
class PrivateBus {
public:
    // Writes the configuration, starts the daemon as a child and reads its address back through a
    // pipe. Every failure on the way leaves the address empty, which the tests check before
    // anything else.
    PrivateBus()
    {
        // The process id in the name keeps test programs running side by side from overwriting
        // each other's file.
        m_config = std::filesystem::temp_directory_path() / ("dotwen-bus-" + std::to_string(::getpid()) + ".conf");
        std::ofstream(m_config) << kBusConfig;
        int ends[2];
        // On failure m_daemon is still -1, so the destructor has no process to end.
        if (::pipe(ends) != 0)
            return;
        m_daemon = ::fork();
        if (m_daemon == 0) {
            ::close(ends[0]);
            // --nofork below keeps the daemon in this very child, so m_daemon is the process to
            // signal and wait for. The write end of the pipe stays open across the exec, and its
            // number is passed as the place to print the address.
            const std::string config = "--config-file=" + m_config.string();
            const std::string printAddress = "--print-address=" + std::to_string(ends[1]);
            ::execlp("dbus-daemon", "dbus-daemon", config.c_str(), printAddress.c_str(), "--nofork", nullptr);
            ::_exit(127);
        }
        ::close(ends[1]);
        // The parent has closed its own write end by now. If dbus-daemon cannot be run, the
        // child's exit closes the last one, read() returns 0 and the address stays empty instead
        // of the test hanging.
        char buffer[512];
        ssize_t got = 0;
        while (got < static_cast<ssize_t>(sizeof buffer)) {
            const ssize_t n = ::read(ends[0], buffer + got, sizeof buffer - static_cast<std::size_t>(got));
            if (n <= 0)
                break;
            got += n;
            // The newline ends the address. Waiting for end of file could block, since the daemon
            // goes on running.
            if (std::string(buffer, static_cast<std::size_t>(got)).find('\n') != std::string::npos)
                break;
        }
        ::close(ends[0]);
        m_address.assign(buffer, static_cast<std::size_t>(got));
        while (!m_address.empty() && (m_address.back() == '\n' || m_address.back() == '\0'))
            m_address.pop_back();
    }
    ~PrivateBus()
    {
        // The guard matters: kill() with -1 would signal every process the user may signal.
        // Waiting afterwards leaves no zombie behind.
        if (m_daemon > 0) {
            ::kill(m_daemon, SIGTERM);
            ::waitpid(m_daemon, nullptr, 0);
        }
        std::filesystem::remove(m_config);
    }
    const std::string& address() const { return m_address; }

private:
    std::filesystem::path m_config;
    pid_t m_daemon = -1;
    std::string m_address;
};

// The service on the bus: answers its two properties and grants or refuses
// every request, noting what was asked.
class FakeRealtimeKit {
public:
    // Takes the well-known name before the thread starts, so once serving() is true a client's
    // call finds an owner. With DO_NOT_QUEUE a name that is already taken fails at once, and no
    // thread is started.
    FakeRealtimeKit(const std::string& address, bool grant, std::int32_t maxPriority)
        : m_grant(grant), m_maxPriority(maxPriority)
    {
        DBusError error;
        dbus_error_init(&error);
        // A private connection is not shared with other users of the same address in this process,
        // so the destructor may and must close it before dropping the reference.
        m_connection = dbus_connection_open_private(address.c_str(), &error);
        if (m_connection && dbus_bus_register(m_connection, &error)
            && dbus_bus_request_name(m_connection, "org.freedesktop.RealtimeKit1", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error)
                == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
            m_serving = std::thread([this] { serve(); });
        dbus_error_free(&error);
    }
    ~FakeRealtimeKit()
    {
        // The thread must be joined before the connection is closed, as serve() uses it until its
        // loop ends.
        m_stop = true;
        if (m_serving.joinable())
            m_serving.join();
        if (m_connection) {
            dbus_connection_close(m_connection);
            dbus_connection_unref(m_connection);
        }
    }
    // A joinable thread is the sign that connecting, registering and taking the name all
    // succeeded.
    bool serving() const { return m_serving.joinable(); }

    // Written on the service's thread before it answers.
    std::atomic<std::uint64_t> askedThread{0};
    std::atomic<std::uint32_t> askedPriority{0};
    std::atomic<int> requests{0};

private:
    void serve()
    {
        // The timeout of 20 ms bounds how long the destructor waits for m_stop to be seen. A lost
        // connection ends the loop too.
        while (!m_stop && dbus_connection_read_write(m_connection, 20)) {
            // One read can bring several messages, so the queue is emptied before waiting again. A
            // popped message belongs to the caller and is released here.
            while (DBusMessage* message = dbus_connection_pop_message(m_connection)) {
                answer(message);
                dbus_message_unref(message);
            }
        }
    }

    void answer(DBusMessage* message)
    {
        DBusMessage* reply = nullptr;
        if (dbus_message_is_method_call(message, DBUS_INTERFACE_PROPERTIES, "Get")) {
            const char* interface = nullptr;
            const char* name = nullptr;
            dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name,
                                  DBUS_TYPE_INVALID);
            reply = dbus_message_new_method_return(message);
            DBusMessageIter args;
            DBusMessageIter variant;
            dbus_message_iter_init_append(reply, &args);
            // Properties travel inside a variant whose signature must match the value: "i" for the
            // 32-bit priority, "x" for the 64-bit time. Any name other than MaxRealtimePriority
            // gets the time.
            if (std::string(name) == "MaxRealtimePriority") {
                dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, "i", &variant);
                dbus_message_iter_append_basic(&variant, DBUS_TYPE_INT32, &m_maxPriority);
            } else {
                // libdbus takes the address of a value of exactly the type named, hence the local
                // copy.
                const dbus_int64_t most = kMaxUsec;
                dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, "x", &variant);
                dbus_message_iter_append_basic(&variant, DBUS_TYPE_INT64, &most);
            }
            dbus_message_iter_close_container(&args, &variant);
        } else if (dbus_message_is_method_call(message, "org.freedesktop.RealtimeKit1", "MakeThreadRealtime")) {
            dbus_uint64_t thread = 0;
            dbus_uint32_t priority = 0;
            dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT64, &thread, DBUS_TYPE_UINT32, &priority,
                                  DBUS_TYPE_INVALID);
            // Only noted: no thread's scheduling is changed here, so the tests need no privileges.
            askedThread = thread;
            askedPriority = priority;
            ++requests;
            reply = m_grant ? dbus_message_new_method_return(message)
                            : dbus_message_new_error(message, DBUS_ERROR_ACCESS_DENIED, "Operation not permitted");
        } else {
            // Signals, such as the bus telling that the name was acquired, expect no reply.
            return;
        }
        dbus_connection_send(m_connection, reply, nullptr);
        // Sending only queues the reply; the flush writes it out now rather than in a later round
        // of serve().
        dbus_connection_flush(m_connection);
        dbus_message_unref(reply);
    }

public:
    // In microseconds, the unit of RLIMIT_RTTIME, so the test can compare the two directly:
    // 200'000 is 0.2 s.
    static constexpr std::int64_t kMaxUsec = 200'000;

private:
    DBusConnection* m_connection = nullptr;
    bool m_grant;
    dbus_int32_t m_maxPriority;
    // Set on the test's thread and read on the service's, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_serving;
};

// Keeps the process-wide settings of one test from reaching the next: the bus address and the
// limit on real-time CPU, which a granted request lowers.
class RealtimeKitTest : public testing::Test {
protected:
    RealtimeKitTest() { getrlimit(RLIMIT_RTTIME, &m_limit); }
    ~RealtimeKitTest() override
    {
        // Runs while the bus member still exists, so no later test is left with the address of a
        // daemon that has ended.
        rtkit::useBusAddress({});
        // Raised again where the process may (a user cannot raise a hard limit).
        setrlimit(RLIMIT_RTTIME, &m_limit);
    }

    PrivateBus bus;
    // The kernel's thread id, which is what the request carries, not a pthread_t.
    const pid_t thread = static_cast<pid_t>(::syscall(SYS_gettid));

private:
    rlimit m_limit{};
};

TEST_F(RealtimeKitTest, AGrantedRequestNamesTheThreadAndLimitsRealTimeCpu)
{
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    FakeRealtimeKit service(bus.address(), true, 5);
    ASSERT_TRUE(service.serving());
    rtkit::useBusAddress(bus.address());

    // Asks for 11 where the service allows 5, so min(11, 5) = 5 must arrive.
    EXPECT_EQ(rtkit::makeThreadRealtime(thread, 11), rtkit::Answer::Granted);
    EXPECT_EQ(service.requests, 1);
    EXPECT_EQ(service.askedThread, static_cast<std::uint64_t>(thread));
    EXPECT_EQ(service.askedPriority, 5u) << "at most the service's maximum";
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_RTTIME, &limit), 0);
    // An untouched unlimited value is the largest rlim_t and would fail here, while a limit that
    // was already lower passes.
    EXPECT_LE(limit.rlim_max, static_cast<rlim_t>(FakeRealtimeKit::kMaxUsec));
    EXPECT_LE(limit.rlim_cur, static_cast<rlim_t>(FakeRealtimeKit::kMaxUsec));
}

TEST_F(RealtimeKitTest, RefusalsAndAbsentServicesAreTold)
{
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    rtkit::useBusAddress(bus.address());
    {
        // The maximum of 20 lies above the 11 asked for, so 11 must arrive unchanged.
        FakeRealtimeKit service(bus.address(), false, 20);
        ASSERT_TRUE(service.serving());
        EXPECT_EQ(rtkit::makeThreadRealtime(thread, 11), rtkit::Answer::Refused);
        EXPECT_EQ(service.askedPriority, 11u);
    }
    // The service's destructor has closed its connection, which frees the name while the bus
    // itself still runs.
    EXPECT_EQ(rtkit::makeThreadRealtime(thread, 11), rtkit::Answer::Unavailable) << "no service on the bus";
    rtkit::useBusAddress("unix:path=/nonexistent/dotwen-no-bus");
    EXPECT_EQ(rtkit::makeThreadRealtime(thread, 11), rtkit::Answer::Unavailable) << "no bus";
}

} // namespace
