/*
 * Supplies the conversions and small shared values that song storage relies on: phrase ids, line
 * masks, MIDI file numbers, beat lengths, pitch bend and tempo. The denominator functions share
 * one search over two tables, and the others work by arithmetic alone. Only the phrase counter and
 * the show offset change at run time, and both are atomic.
 */
#include "libs/dwmms/MmsUtil.h"

#include "libs/dwmms/MmsStatus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <atomic>
#include <cstring>

namespace {

std::atomic<unsigned short> phraseIdCounter{0};
std::atomic<short> showOffset{1};

constexpr std::array<unsigned long, 32> makeMasks()
{
    std::array<unsigned long, 32> masks{};
    for (unsigned i = 0; i < 32; ++i)
        masks[i] = 1ul << i;
    return masks;
}
constexpr std::array<unsigned long, 32> kLineMasks = makeMasks();

// The code is a power of two's exponent in the first table and the written denominator in the
// second; the search is the same for both.
struct DenomPair {
    unsigned short code;
    unsigned short beatLength;
};
// Standard MIDI File denominator powers and written denominators, each with
// its beat length in ticks (480 to a quarter note).
constexpr DenomPair kSmfDenominators[] = {
    {0, 1920}, {1, 960}, {2, 480}, {3, 240}, {4, 120}, {5, 60}, {6, 30}, {7, 15}, {8, 7}};
constexpr DenomPair kStaffDenominators[] = {
    {1, 1920}, {2, 960}, {4, 480}, {8, 240}, {16, 120}, {32, 60}, {64, 30}, {128, 15}, {256, 7}};

// byCode selects the column that is compared, so one table serves both directions. A missing key
// gives null, which callers turn into a default.
template <bool byCode, std::size_t N>
const DenomPair* findDenom(const DenomPair (&table)[N], unsigned short key)
{
    for (const DenomPair& d : table)
        if ((byCode ? d.code : d.beatLength) == key)
            return &d;
    return nullptr;
}

} // namespace

unsigned short UniqueId()
{
    // Ids start at 1 and wrap at 16 bits, so the 65536th call returns 0 and numbers repeat after
    // that.
    return static_cast<unsigned short>(phraseIdCounter.fetch_add(1) + 1);
}

unsigned long LineMask(unsigned long n)
{
    // The index wraps at 32, so any n stays within the table.
    return kLineMasks[n & 31];
}

short GetShowOffset()
{
    return showOffset.load();
}

short SetShowOffset(short offset)
{
    return showOffset.exchange(offset);
}

float DFConv(unsigned long bits)
{
    const auto word = static_cast<std::uint32_t>(bits);
    float f;
    std::memcpy(&f, &word, sizeof f);
    return f;
}

unsigned long FDConv(float value)
{
    std::uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

// Writes a variable-length number, highest 7 bits first, with the top bit set on every byte but
// the last: 200 becomes 81 48 hex. The buffer needs room for four bytes. Values above 28 bits
// write nothing and return 0.
unsigned short PutNumber(unsigned char* buffer, unsigned long v)
{
    if (v > 0x0FFFFFFFul)
        return 0;
    unsigned short n = 1;
    while (n < 4 && (v >> (7 * n)) != 0)
        ++n;
    for (unsigned short i = 0; i < n; ++i) {
        const unsigned shift = 7u * (n - 1u - i);
        unsigned char byte = static_cast<unsigned char>((v >> shift) & 0x7F);
        if (i + 1 < n)
            byte |= 0x80;
        buffer[i] = byte;
    }
    return n;
}

unsigned short GetNumber(unsigned char* bytes, unsigned long* value)
{
    unsigned long v = 0;
    unsigned short n = 0;
    for (;;) {
        const unsigned char byte = bytes[n++];
        v = (v << 7) + (byte & 0x7F);
        // Stops after four bytes even if the top bit is still set, which bounds how far damaged
        // data is read.
        if (!(byte & 0x80) || n == 4)
            break;
    }
    *value = v;
    return n;
}

int DenomSMF2ZET(unsigned short power, unsigned short* beatLength)
{
    // An unknown power still stores a quarter note's 480 ticks, so the output is usable whatever
    // the status.
    const DenomPair* d = findDenom<true>(kSmfDenominators, power);
    *beatLength = d ? d->beatLength : 480;
    return d ? MmsStatus::Ok : MmsStatus::BadDenominator;
}

int DenomZET2SMF(unsigned short beatLength, unsigned short* power)
{
    // The table is searched before the fallback below, so a beat length of 7 gives power 8 and not
    // 7.
    if (const DenomPair* d = findDenom<false>(kSmfDenominators, beatLength)) {
        *power = d->code;
        return MmsStatus::Ok;
    }
    // Small values are taken to be powers already.
    if (beatLength <= 8) {
        *power = beatLength;
        return MmsStatus::Ok;
    }
    *power = 2;
    return MmsStatus::BadDenominator;
}

int DenomStaff2ZET(unsigned short denominator, unsigned short* beatLength)
{
    const DenomPair* d = findDenom<true>(kStaffDenominators, denominator);
    *beatLength = d ? d->beatLength : 480;
    return d ? MmsStatus::Ok : MmsStatus::BadDenominator;
}

int DenomZET2Staff(unsigned short beatLength, unsigned short* denominator)
{
    const DenomPair* d = findDenom<false>(kStaffDenominators, beatLength);
    *denominator = d ? d->code : 4;
    return d ? MmsStatus::Ok : MmsStatus::BadDenominator;
}

unsigned short MakeWord14(unsigned char msb, unsigned char lsb)
{
    // Each half is cut to 7 bits: 40 and 00 hex give 8192, the centre of a pitch bend.
    return static_cast<unsigned short>(((msb & 0x7F) << 7) | (lsb & 0x7F));
}

void PutWordBE(unsigned char* bytes, unsigned long value)
{
    bytes[0] = static_cast<unsigned char>(value >> 8);
    bytes[1] = static_cast<unsigned char>(value);
}

unsigned short GetWordBE(const unsigned char* bytes)
{
    return static_cast<unsigned short>((bytes[0] << 8) | bytes[1]);
}

void PutLongBE(unsigned char* bytes, unsigned long value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * (3 - i)));
}

unsigned long GetLongBE(const unsigned char* bytes)
{
    // Widened before shifting, since a first byte of 80 hex or more would otherwise reach the sign
    // bit of an int.
    return (static_cast<unsigned long>(bytes[0]) << 24) | (static_cast<unsigned long>(bytes[1]) << 16) |
           (static_cast<unsigned long>(bytes[2]) << 8) | bytes[3];
}

namespace {
constexpr double kCentsPerBendUnit = 0.012208521548040533;  // 100 / 8191, per semitone of range
constexpr double kMicrosPerMinute = 60000000.0;
constexpr unsigned long kLongestTempo = 0xFFFFFF;  // the 24 bits of a tempo meta event
} // namespace

// Raw 0 counts as -8191, so that the scale is the same both ways of the centre.
double smfBendCents(int raw, int range)
{
    const int v = raw == 0 ? -8191 : raw - 8192;
    // With a range of 2, raw 16383 gives +200 cents, and raw 0 and 1 both give -200.
    return v * range * kCentsPerBendUnit;
}

// A range of 0 counts as 1.
int smfBendValue(double cents, int range)
{
    const double scaled = cents * 8191.0 / ((range == 0 ? 1 : range) * 100.0);
    // NaN passes through clamp, and converting it to int is undefined, so it becomes the centre
    // value here.
    if (std::isnan(scaled))
        return 8192;
    // Clamped before the cast: 200 cents at range 2 give 16383, and -200 give 1.
    return static_cast<int>(std::clamp(std::round(scaled), -8192.0, 8191.0)) + 8192;
}

double smfTempoBpm(unsigned long micros) { return kMicrosPerMinute / static_cast<double>(micros); }

// No tempo, or none that 24 bits can hold, gives the slowest.
unsigned long smfTempoMicros(double bpm)
{
    // Written as a negation so that NaN is caught along with zero and negative tempos.
    if (!(bpm > 0))
        return kLongestTempo;
    // 120 BPM gives 500000; 2 BPM would need 30000000 and is held at 16777215.
    return static_cast<unsigned long>(std::clamp(std::round(kMicrosPerMinute / bpm), 1.0, double(kLongestTempo)));
}
