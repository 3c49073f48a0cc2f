#pragma once

// Signed 32.32 fixed point held as a raw 64-bit two's-complement number
// (value x 2^32), the engine's form of a tagQWORD. The products give exactly
// the words that the 16-bit-limb multiplications give: the low 64 bits of the
// product with an integer, or bits 32-95 of the unsigned product of two values.

#include "libs/zetseq/ZetSeq32.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zetseq {

using Fixed = std::int64_t;

inline Fixed fromQword(const tagQWORD& q)
{
    return static_cast<Fixed>((std::uint64_t(q.w[0]) << 48) | (std::uint64_t(q.w[1]) << 32) |
                              (std::uint64_t(q.w[2]) << 16) | std::uint64_t(q.w[3]));
}

inline tagQWORD toQword(Fixed value)
{
    const auto raw = static_cast<std::uint64_t>(value);
    return tagQWORD{{static_cast<std::uint16_t>(raw >> 48), static_cast<std::uint16_t>(raw >> 32),
                     static_cast<std::uint16_t>(raw >> 16), static_cast<std::uint16_t>(raw)}};
}

inline Fixed fixedFromParts(std::int32_t integer, std::uint32_t fraction)
{
    return static_cast<Fixed>((std::uint64_t(static_cast<std::uint32_t>(integer)) << 32) | fraction);
}

inline std::int32_t fixedInt(Fixed value) { return static_cast<std::int32_t>(value >> 32); }

// Integer part is the low 32 bits of the floor; the fraction is truncated
// toward zero. A value that is not a number, or infinite, gives 0: callers
// pass tempo bits from outside, and converting those to an integer type
// would be undefined.
inline Fixed fixedFromDouble(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double floorValue = std::floor(value);
    // fmod is exact, so this is the floor modulo 2^32 for any magnitude.
    double low = std::fmod(floorValue, 4294967296.0);
    if (low < 0)
        low += 4294967296.0;
    const auto integer = static_cast<std::uint32_t>(low);
    // A tiny negative value leaves a difference that rounds up to 1.
    const auto fraction = static_cast<std::uint32_t>(std::min((value - floorValue) * 4294967296.0, 4294967295.0));
    return fixedFromParts(static_cast<std::int32_t>(integer), fraction);
}

inline double fixedToDouble(Fixed value)
{
    return double(fixedInt(value)) + double(static_cast<std::uint32_t>(value)) * 2.3283064365386963e-10;
}

inline Fixed fixedMulInt(Fixed a, std::uint32_t m)
{
    return static_cast<Fixed>(static_cast<std::uint64_t>(a) * m);
}

inline Fixed fixedMul(Fixed a, Fixed b)
{
    const unsigned __int128 product =
        static_cast<unsigned __int128>(static_cast<std::uint64_t>(a)) * static_cast<std::uint64_t>(b);
    return static_cast<Fixed>(static_cast<std::uint64_t>(product >> 32));
}

// Wrapping addition; the carry out of the most significant word.
inline int fixedAdd(Fixed addend, Fixed& sum)
{
    const auto a = static_cast<std::uint64_t>(addend);
    const auto s = static_cast<std::uint64_t>(sum);
    const std::uint64_t result = a + s;
    sum = static_cast<Fixed>(result);
    return result < a ? 1 : 0;
}

inline float floatFromBits(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline std::uint32_t bitsFromFloat(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace zetseq
