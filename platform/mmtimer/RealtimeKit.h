#pragma once

// Real-time priority for a thread of a user who may not set it himself, asked
// of the desktop's RealtimeKit service (org.freedesktop.RealtimeKit1 on the
// system bus, Debian's rtkit) as desktop sound programs ask for it.

#include <sys/types.h>

#include <string>

namespace platform::realtime_kit {

enum class Answer {
    Granted,     // the thread runs at the real-time priority
    Refused,     // the service answered no
    Unavailable, // no system bus, or no service on it
};

// Asks for real-time priority `priority` (at most the service's maximum) for
// the thread `thread` (its kernel id) of this process. The service grants it
// only to a process whose real-time CPU time is limited, so the process's
// RLIMIT_RTTIME is first lowered to the service's maximum.
Answer makeThreadRealtime(pid_t thread, int priority);

// The bus the service is asked on: the system bus when empty (tests give a
// bus of their own).
void useBusAddress(std::string address);

} // namespace platform::realtime_kit
