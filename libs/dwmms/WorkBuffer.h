#pragma once

// Payload work buffers of the streams and the multi-record holders: zeroed
// heap blocks. A buffer handed to a payload reader must come from here, since
// the reader may release it and obtain a larger one.

#include <cstdlib>

inline unsigned char* MmsWorkAlloc(long size)
{
    return size > 0 ? static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(size), 1)) : nullptr;
}

inline void MmsWorkFree(void* buffer)
{
    std::free(buffer);
}
