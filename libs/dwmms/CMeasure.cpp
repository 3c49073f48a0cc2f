/*
 * Builds a map of measure regions from a song's time signatures and uses it to convert positions
 * both ways. OpenBeatMan fills the map, giving each region its signature, starting measure number
 * and off-bar flag; it has to run again after the signatures change. The other methods find the
 * region that holds a tick or measure, read its signature through signatureOf and calculate from
 * the region's start. Positions pass through members: TickToMeas sets m_lMeas, m_lBeat and
 * m_lTick, which MeasToTick and ValidateMeas read.
 */
#include "libs/dwmms/CMeasure.h"

#include "libs/dwmms/CCurStream.h"
#include "libs/dwmms/MmsStatus.h"

#include <mutex>

namespace {

// Added before and subtracted after a division so that negative ticks round
// toward minus infinity; a multiple of 1920 and of every beat length.
constexpr long kRoundingOffset = 851558400;

constexpr int kMeasureOffset = 4;
constexpr int kNumeratorOffset = 8;
constexpr int kOffBarOffset = 9;
constexpr int kBeatLengthOffset = 10;
constexpr int kClocksOffset = 12;
constexpr int kThirtySecondsOffset = 13;

struct Signature {
    long numerator;
    long beatLength;
    long measureLength;
};

// A region record's signature, with 4 and 480 for fields that are 0.
Signature signatureOf(const tagAEFORM& r)
{
    Signature s;
    s.numerator = r.u8(kNumeratorOffset) ? r.u8(kNumeratorOffset) : 4;
    s.beatLength = r.u16(kBeatLengthOffset) ? r.u16(kBeatLengthOffset) : 480;
    s.measureLength = s.numerator * s.beatLength;
    if (s.measureLength <= 0)
        s.measureLength = 1920;
    return s;
}

long measureOf(const tagAEFORM& r)
{
    return r.i32(kMeasureOffset);
}

long floorToMultiple(long a, long length)
{
    // Plain integer division would round negative ticks toward zero. With a length of 1920, tick
    // -100 gives 443519 whole measures after the offset and comes back as -1920.
    return length * ((a + kRoundingOffset) / length) - kRoundingOffset;
}

} // namespace

CMeasure::~CMeasure()
{
    MmsClearStream();
}

int CMeasure::OpenBeatMan(CStream* song)
{
    std::scoped_lock lock(*this, *song);
    // Declared after the lock, so the song's cursor is put back before the lock is released.
    CCurStream guard(song);
    MmsClearStream();
    const long top = song->MmsGetTopTick();
    long a = top <= 0 ? top : 0;

    song->MmsSeekTop();
    tagAEFORM* sig = nullptr;
    if (song->MmsSearchFor(AeKind::TimeSignature, kDataMask, &sig) != MmsStatus::Ok) {
        // A song without signatures gets one region of four beats of 480 ticks, numbered measure 0
        // because the record starts zeroed.
        tagAEFORM r{};
        r.setKind(AeKind::TimeSignature);
        r.setU8(kNumeratorOffset, 4);
        r.setU16(kBeatLengthOffset, 480);
        r.setU8(kClocksOffset, 24);
        r.setU8(kThirtySecondsOffset, 8);
        r.setTick(static_cast<std::int32_t>((a + kRoundingOffset) / 1920 * 1920 - kRoundingOffset));
        return MmsInsRec(&r);
    }
    long length = 1920;
    // The stretch before the first signature gets a region of its own: it borrows that signature
    // and starts on a measure boundary as measure 0.
    if (a < sig->tick()) {
        tagAEFORM r = *sig;
        const Signature s = signatureOf(r);
        r.setU8(kNumeratorOffset, static_cast<std::uint8_t>(s.numerator));
        r.setU16(kBeatLengthOffset, static_cast<std::uint16_t>(s.beatLength));
        r.setU8(kOffBarOffset, 0);
        r.setI32(kMeasureOffset, 0);
        r.setTick(static_cast<std::int32_t>(floorToMultiple(a, s.measureLength)));
        if (int rc = MmsInsRec(&r); rc != MmsStatus::Ok)
            return rc;
        length = s.measureLength;
    }
    long n = 0;
    // The search above moved the cursor, so the walk starts over to include the first signature.
    song->MmsSeekTop();
    while (song->MmsSearchFor(AeKind::TimeSignature, kDataMask, &sig) == MmsStatus::Ok) {
        if (sig->u16(kBeatLengthOffset) == 0)
            sig->setU16(kBeatLengthOffset, 480);
        if (sig->u8(kNumeratorOffset) == 0)
            sig->setU8(kNumeratorOffset, 4);
        const long d = sig->tick() - a;
        // A signature that falls inside a measure cuts it short, and the cut measure still counts.
        // From measure 0 at tick 0 with length 1920, a signature at 2400 adds 1 and 1, so it
        // starts measure 2 with the flag set.
        n += d / length;
        const bool offBar = d % length != 0;
        sig->setU8(kOffBarOffset, offBar ? 1 : 0);
        n += offBar ? 1 : 0;
        sig->setI32(kMeasureOffset, static_cast<std::int32_t>(n & 0xFFFF));
        a = sig->tick();
        length = signatureOf(*sig).measureLength;
        tagAEFORM copy = *sig;
        if (int rc = MmsInsRec(&copy); rc != MmsStatus::Ok)
            return rc;
    }
    return MmsStatus::Ok;
}

int CMeasure::CurBeatInfo(long tick)
{
    std::scoped_lock lock(*this);
    m_nBeatNum = 4;
    m_nBeatLen = 480;
    m_lRgnStart = -kRoundingOffset;
    m_lRgnEnd = kRoundingOffset;
    tagAEFORM* first = nullptr;
    if (int rc = MmsReadSaveRec(1, &first); rc != MmsStatus::Ok)
        return rc;
    if (tick < first->tick()) {
        const Signature s = signatureOf(*first);
        m_nBeatNum = static_cast<unsigned short>(s.numerator);
        m_nBeatLen = static_cast<unsigned short>(s.beatLength);
        m_lRgnStart = s.measureLength * (-kRoundingOffset / s.measureLength);
        m_lRgnEnd = first->tick();
        return MmsStatus::Ok;
    }
    long t = tick;
    MmsSeekTickLast(&t);
    tagAEFORM* r = nullptr;
    MmsCurrentRec(&r);
    const Signature s = signatureOf(*r);
    m_nBeatNum = static_cast<unsigned short>(s.numerator);
    m_nBeatLen = static_cast<unsigned short>(s.beatLength);
    m_lRgnStart = r->tick();
    tagAEFORM* next = nullptr;
    m_lRgnEnd = MmsNextSaveRec(&next) == MmsStatus::Ok ? next->tick() : s.measureLength * (kRoundingOffset / s.measureLength);
    return MmsStatus::Ok;
}

int CMeasure::TickToMeas(long tick)
{
    std::scoped_lock lock(*this);
    const long top = MmsGetTopTick();
    long x = 0;
    Signature s{};
    if (tick < top) {
        tagAEFORM* first = nullptr;
        MmsReadSaveRec(1, &first);
        s = signatureOf(*first);
        // Rounds up the measures before the map's start: with the top at 0 and measures of 1920,
        // tick -1 is one measure back. The large multiple added below makes x positive for the
        // remainders, which give beat 3 and tick 479 for beats of 480.
        m_lMeas = measureOf(*first) - (top - tick + s.measureLength - 1) / s.measureLength;
        x = tick + s.measureLength * (kRoundingOffset / s.measureLength) - top;
    } else {
        long start = tick;
        MmsSeekTickLast(&start);
        tagAEFORM* r = nullptr;
        MmsCurrentRec(&r);
        s = signatureOf(*r);
        x = tick - start;
        m_lMeas = x / s.measureLength + measureOf(*r);
    }
    m_lBeat = (x % s.measureLength) / s.beatLength;
    m_lTick = x % s.beatLength;
    return MmsStatus::Ok;
}

int CMeasure::MeasToTick(long* tick)
{
    std::scoped_lock lock(*this);
    CCurStream guard(this);
    tagAEFORM* r = nullptr;
    if (MmsReadSaveRec(1, &r) != MmsStatus::Ok) {
        *tick = m_lTick + 480 * m_lBeat + 1920 * m_lMeas;
        return MmsStatus::Ok;
    }
    Signature s = signatureOf(*r);
    if (m_lMeas < measureOf(*r)) {
        *tick = r->tick() - (measureOf(*r) - m_lMeas) * s.measureLength + s.beatLength * m_lBeat + m_lTick;
        return MmsStatus::Ok;
    }
    tagAEFORM* region = r;
    // Ends with the last region that starts at or before the wanted measure. If that is measure 2
    // at tick 3840 with three beats of 480, then measure 4, beat 1, tick 10 gives 3840 + 2880 +
    // 480 + 10 = 7210.
    while (MmsNextSaveRec(&r) == MmsStatus::Ok && m_lMeas >= measureOf(*r))
        region = r;
    s = signatureOf(*region);
    *tick = region->tick() + (m_lMeas - measureOf(*region)) * s.measureLength + s.beatLength * m_lBeat + m_lTick;
    return MmsStatus::Ok;
}

int CMeasure::ValidateMeas()
{
    std::scoped_lock lock(*this);
    CCurStream guard(this);
    Signature s{4, 480, 1920};
    tagAEFORM* r = nullptr;
    if (MmsReadSaveRec(1, &r) == MmsStatus::Ok) {
        tagAEFORM* region = r;
        while (MmsNextSaveRec(&r) == MmsStatus::Ok && measureOf(*r) <= m_lMeas)
            region = r;
        s = signatureOf(*region);
    }
    int changed = 0;
    // Clamps beat and tick to the region's signature and leaves the measure alone; with four beats
    // of 480, beat 5 becomes 3 and tick 480 becomes 479.
    if (m_lBeat < 0 || m_lBeat >= s.numerator) {
        m_lBeat = m_lBeat < 0 ? 0 : s.numerator - 1;
        changed = 1;
    }
    if (m_lTick < 0 || m_lTick >= s.beatLength) {
        m_lTick = m_lTick < 0 ? 0 : s.beatLength - 1;
        changed = 1;
    }
    return changed;
}
