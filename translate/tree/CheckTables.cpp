// Tables of the per-symbol checks.

#include "translate/tree/HandlerTables.h"

namespace {

// Measure-repeat codes after which the notation still needs a sign.
constexpr std::array<std::uint32_t, 10> kMeasureRepeatNeedsMore{3, 0x341, 0x41, 0x4141, 0x42, 0x4252, 0x425542, 0x416, 7, 8};

} // namespace

std::span<const std::uint32_t> measureRepeatNeedsMore()
{
    return kMeasureRepeatNeedsMore;
}
