/*
 * Splits a double into the four 16-bit words of a tagQWORD, highest word first.
 */
#include "libs/dwmms/CQWORD.h"

#include <cmath>
#include <cstdint>

CQWORD::~CQWORD() = default;

// Integer part floor(value), fraction (value - floor) x 2^32 truncated. Values
// outside the 32-bit integer range are held at its ends.
void CQWORD::D2Q(double value)
{
    // NaN fails both range tests below and would reach the integer cast, which is undefined for
    // it.
    if (std::isnan(value))
        value = 0.0;
    const double whole = std::floor(value);
    std::int64_t integer = 0;
    std::uint64_t fraction = 0;
    if (whole >= 2147483647.0) {
        integer = 2147483647;
    } else if (whole < -2147483648.0) {
        integer = -2147483648LL;
    } else {
        integer = static_cast<std::int64_t>(whole);
        // For -1.25 the floor is -2 and the fraction 0.75, so the words become FFFF, FFFE, C000
        // and 0000.
        fraction = static_cast<std::uint64_t>((value - whole) * 4294967296.0);
        if (fraction > 0xFFFFFFFFu)
            fraction = 0xFFFFFFFFu;
    }
    const auto high = static_cast<std::uint32_t>(static_cast<std::int32_t>(integer));
    const auto low = static_cast<std::uint32_t>(fraction);
    m_q.w[0] = static_cast<std::uint16_t>(high >> 16);
    m_q.w[1] = static_cast<std::uint16_t>(high);
    m_q.w[2] = static_cast<std::uint16_t>(low >> 16);
    m_q.w[3] = static_cast<std::uint16_t>(low);
}
