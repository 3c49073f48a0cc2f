#pragma once

// A bound on the memory of this whole process: past it an allocation fails
// (std::bad_alloc) instead of the process growing without end. For a program
// that reads input it cannot trust and can stop cleanly when memory runs out.

#include <cstdint>

namespace platform {

// Bounds the process's data (its heap and private mappings) to `bytes`;
// false when the bound cannot be set. Builds under a sanitizer, which maps
// terabytes of shadow memory at start, are left unbounded and answer false.
bool limitProcessMemory(std::uint64_t bytes);

} // namespace platform
