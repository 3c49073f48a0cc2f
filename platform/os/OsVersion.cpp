/*
 * Holds one process-wide flag, false until set, atomic so threads can share it.
 */
#include "platform/os/OsVersion.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<bool> reportedWindows9x{false};
}

bool isWindows9x() { return reportedWindows9x.load(); }

void reportWindows9xForTests(bool reported) { reportedWindows9x.store(reported); }

} // namespace platform
