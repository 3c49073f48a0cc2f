/*
 * Sets the process's soft RLIMIT_DATA limit and leaves its hard limit alone; a sanitizer build
 * sets nothing.
 */
#include "platform/process/MemoryLimit.h"

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DOTWEN_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define DOTWEN_SANITIZED_BUILD 1
#endif
#endif

namespace platform {

bool limitProcessMemory(std::uint64_t bytes)
{
#ifdef DOTWEN_SANITIZED_BUILD
    static_cast<void>(bytes);
    return false;
#else
    rlimit limit{};
    if (getrlimit(RLIMIT_DATA, &limit) != 0)
        return false;
    // Never above a bound the process already has.
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < bytes)
        bytes = limit.rlim_max;
    // setrlimit refuses a soft limit above the hard one. A request for 4 GiB under a hard limit of
    // 1 GiB thus sets 1 GiB and answers true.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    return setrlimit(RLIMIT_DATA, &limit) == 0;
#endif
}

} // namespace platform
