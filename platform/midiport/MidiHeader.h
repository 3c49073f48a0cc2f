#pragma once

// The buffer header of a long MIDI message (system exclusive), shaped as the
// engine's callers expect it: a data pointer, its size, the bytes actually
// recorded, a word for the owner and the state flags below.

#include <atomic>
#include <cstdint>

namespace platform {

// Messages of the device callbacks.
inline constexpr std::uint32_t MIM_DATA = 963;     // a short input message arrived
inline constexpr std::uint32_t MIM_LONGDATA = 964; // a long input message filled a buffer
inline constexpr std::uint32_t MOM_DONE = 969;     // a long output message finished playing

inline constexpr std::uint32_t MHDR_DONE = 0x1;     // the device has finished with it
inline constexpr std::uint32_t MHDR_PREPARED = 0x2; // prepared for a device
inline constexpr std::uint32_t MHDR_INQUEUE = 0x4;  // queued to a device

struct MidiHeader {
    char* lpData = nullptr;
    std::uint32_t dwBufferLength = 0;
    std::uint32_t dwBytesRecorded = 0;
    std::uintptr_t dwUser = 0;
    // Set by the device's thread while others poll it, hence atomic.
    std::atomic<std::uint32_t> dwFlags{0};
};

} // namespace platform
