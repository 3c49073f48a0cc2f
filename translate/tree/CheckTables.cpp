// Tables of the per-symbol checks.

#include "translate/tree/HandlerTables.h"

namespace {

// Measure-repeat codes after which the notation still needs a sign: those
// that end with the sign before a number (digit 4) or the sign between two
// measure numbers (digit 5). A lone measure-repeat sign (3), and every form
// the measure-repeat palette writes, is complete.
constexpr std::array<std::uint32_t, 6> kMeasureRepeatNeedsMore{4, 0x34, 0x414, 0x425, 0x4255, 0x42554};

} // namespace

std::span<const std::uint32_t> measureRepeatNeedsMore()
{
    return kMeasureRepeatNeedsMore;
}
