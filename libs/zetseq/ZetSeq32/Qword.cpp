// The exported fixed-point functions over tagQWORD.
#include "libs/zetseq/ZetSeq32/Fixed32.h"

using namespace zetseq;

extern "C" {

// Stores through out without reading it first, so the target may be uninitialised but must not be
// null.
void qwxD2Q(double value, tagQWORD* out) { *out = toQword(fixedFromDouble(value)); }

double qwxQ2D(tagQWORD value) { return fixedToDouble(fromQword(value)); }

void qwxEnt(tagQWORD* out, std::int32_t integer, std::uint32_t fraction)
{
    *out = toQword(fixedFromParts(integer, fraction));
}

std::int32_t qwxExt(tagQWORD value) { return fixedInt(fromQword(value)); }

// Both operands are loaded before *sum is written, so addend and sum may point at the same value,
// which then doubles. The return value is the carry from fixedAdd, not the sum.
int qwxAdd(const tagQWORD* addend, tagQWORD* sum)
{
    Fixed total = fromQword(*sum);
    const int carry = fixedAdd(fromQword(*addend), total);
    *sum = toQword(total);
    return carry;
}

// Two's complement negation: invert, then add 1. Zero inverts to all ones, and the added 1 wraps
// it back to zero.
int qwxNeg(tagQWORD* value)
{
    Fixed inverted = ~fromQword(*value);
    const int carry = fixedAdd(1, inverted);
    *value = toQword(inverted);
    return carry;
}

void qwxDMul(tagQWORD* out, tagQWORD a, std::uint32_t m) { *out = toQword(fixedMulInt(fromQword(a), m)); }

void qwxQMul(tagQWORD* out, tagQWORD a, tagQWORD b) { *out = toQword(fixedMul(fromQword(a), fromQword(b))); }

} // extern "C"
