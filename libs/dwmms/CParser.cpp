/*
 * Turns note records into chords placed on a staff, in several passes that lock the attached
 * stream. GetActivePart decides whether a part means a line or a track, and the later passes
 * number parts by that choice. PickupRegionNote collects notes and has ParseChord work on each
 * group of equal ticks, using the clefs from GetNoteRange, the keys from GetCurrentKey and the
 * duration ids from DefineDurId, so those run first. InsStaffEvent changes the stream, so it
 * belongs before the collecting: the table entries point into the stream.
 */
#include "libs/dwmms/CParser.h"

#include "libs/dwmms/CMeasure.h"
#include "libs/dwmms/CStream.h"
#include "libs/dwmms/MmsStatus.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <utility>

namespace {

// The accidental is the sign to print under the key, not the alteration that sounds. In key 1 the
// sounding F sharp is {3, 0}, since the signature covers it, while a plain F is {3, 3} and needs a
// natural.
struct AccInfo {
    std::int8_t degree;      // within the octave: 0 = C ... 6 = B, -1 the B below, 7 the C above
    std::uint8_t accidental;
};

// Spelling of the twelve pitch classes (C = 0) in the keys from 7 flats to 7 sharps.
constexpr AccInfo kAccInfo[15][12] = {
    {{0, 3}, {1, 0}, {2, 5}, {2, 0}, {3, 0}, {3, 3}, {4, 0}, {4, 3}, {5, 0}, {6, 5}, {6, 0}, {7, 0}},  // key -7
    {{0, 3}, {1, 0}, {1, 3}, {2, 0}, {3, 2}, {3, 0}, {4, 0}, {4, 3}, {5, 0}, {6, 5}, {6, 0}, {7, 0}},  // key -6
    {{0, 0}, {1, 0}, {1, 3}, {2, 0}, {3, 2}, {3, 0}, {4, 0}, {4, 3}, {5, 0}, {5, 3}, {6, 0}, {7, 2}},  // key -5
    {{0, 0}, {1, 0}, {1, 3}, {2, 0}, {2, 3}, {3, 0}, {4, 2}, {4, 0}, {5, 0}, {5, 3}, {6, 0}, {7, 2}},  // key -4
    {{0, 0}, {1, 2}, {1, 0}, {2, 0}, {2, 3}, {3, 0}, {4, 2}, {4, 0}, {5, 0}, {5, 3}, {6, 0}, {6, 3}},  // key -3
    {{0, 0}, {1, 2}, {1, 0}, {2, 0}, {2, 3}, {3, 0}, {3, 1}, {4, 0}, {5, 2}, {5, 0}, {6, 0}, {6, 3}},  // key -2
    {{0, 0}, {0, 1}, {1, 0}, {2, 2}, {2, 0}, {3, 0}, {3, 1}, {4, 0}, {5, 2}, {5, 0}, {6, 0}, {6, 3}},  // key -1
    {{0, 0}, {0, 1}, {1, 0}, {2, 2}, {2, 0}, {3, 0}, {3, 1}, {4, 0}, {4, 1}, {5, 0}, {6, 2}, {6, 0}},  // key 0
    {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {3, 3}, {3, 0}, {4, 0}, {4, 1}, {5, 0}, {6, 2}, {6, 0}},  // key 1
    {{0, 3}, {0, 0}, {1, 0}, {1, 1}, {2, 0}, {3, 3}, {3, 0}, {4, 0}, {4, 1}, {5, 0}, {5, 1}, {6, 0}},  // key 2
    {{0, 3}, {0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {4, 3}, {4, 0}, {5, 0}, {5, 1}, {6, 0}},  // key 3
    {{-1, 1}, {0, 0}, {1, 3}, {1, 0}, {2, 0}, {2, 1}, {3, 0}, {4, 3}, {4, 0}, {5, 0}, {5, 1}, {6, 0}},  // key 4
    {{-1, 1}, {0, 0}, {1, 3}, {1, 0}, {2, 0}, {2, 1}, {3, 0}, {3, 4}, {4, 0}, {5, 3}, {5, 0}, {6, 0}},  // key 5
    {{-1, 1}, {0, 0}, {0, 4}, {1, 0}, {2, 3}, {2, 0}, {3, 0}, {3, 4}, {4, 0}, {5, 3}, {5, 0}, {6, 0}},  // key 6
    {{-1, 0}, {0, 0}, {0, 4}, {1, 0}, {2, 3}, {2, 0}, {3, 0}, {3, 4}, {4, 0}, {4, 4}, {5, 0}, {6, 3}},  // key 7
};

// The cast to an unsigned byte keeps a degree of -1 from spreading its sign bits over the
// accidental: {-1, 1} packs to 0x01FF. GetDegreePos casts the low byte back to signed.
constexpr std::int16_t packed(const AccInfo& a)
{
    return static_cast<std::int16_t>((a.accidental << 8) | static_cast<std::uint8_t>(a.degree));
}

struct PackedTable {
    std::int16_t v[15][12];
};

constexpr PackedTable packTable()
{
    PackedTable t{};
    for (int k = 0; k < 15; ++k)
        for (int p = 0; p < 12; ++p)
            t.v[k][p] = packed(kAccInfo[k][p]);
    return t;
}

// Built at compile time, so m_accInfoMaj, which is a reference to it, needs no start-up code.
constexpr PackedTable kPackedAccInfo = packTable();

constexpr int kTableGrowth = 32;

// Duration ids 1..12 in ticks.
constexpr double kDurIdTicks[13] = {0, 3840, 1920, 960, 480, 240, 120, 60, 30, 15, 7.5, 3.75, 1.875};

// Maps key -7..7 to row 0..14. A key outside that range is treated as key 0, row 7, so the lookup
// stays inside the table.
long keyIndex(long key)
{
    return (key < -7 || key > 7 ? 0 : key) + 7;
}

} // namespace

// Thresholds fall from entry to entry, and DefineDurId takes the first one below the gate, so the
// order matters. The final 0.0 entry catches short gates. Only ids 2 to 7 come out of this table.
const tagDURTBL CParser::m_durtbl[10] = {
    {std::sqrt(2880.0 * 1920.0), 2, 1}, {std::sqrt(1920.0 * 1440.0), 2, 0}, {std::sqrt(1440.0 * 960.0), 3, 1},
    {std::sqrt(960.0 * 720.0), 3, 0},   {std::sqrt(720.0 * 480.0), 4, 1},   {std::sqrt(480.0 * 360.0), 4, 0},
    {std::sqrt(360.0 * 240.0), 5, 1},   {std::sqrt(240.0 * 120.0), 5, 0},   {std::sqrt(120.0 * 60.0), 6, 0},
    {0.0, 7, 0},
};


const std::int16_t (&CParser::m_accInfoMaj)[15][12] = kPackedAccInfo.v;

CParser::CParser() = default;

CParser::~CParser() = default;

void CParser::AttachStream(CStream* stream, CMeasure* measure)
{
    m_pStream = stream;
    m_pMeasure = measure;
}

// The one place that tells what a part is. The arrays indexed by part have 256 entries, one for
// each value of a byte.
long CParser::partOf(const tagAEFORM& r) const
{
    return m_lPartMode == 0 ? r.line() : r.track();
}

// Mode 0 clears the usage and returns 0, mode 1 counts by line, and other modes count by track.
// Records of all kinds mark their part as used, not just notes. The result is the highest used
// part plus one, not the number of parts: with only parts 0 and 5 in use it is 6.
long CParser::GetActivePart(long mode)
{
    m_lActivePart = 0;
    std::fill(std::begin(m_fPartUsed), std::end(m_fPartUsed), 0);
    if (!m_pStream || mode == 0)
        return 0;
    m_lPartMode = mode == 1 ? 0 : 1;
    std::scoped_lock lock(*m_pStream);
    m_pStream->MmsSeekTop();
    tagAEFORM* r = nullptr;
    while (m_pStream->MmsNextEvntRec(&r) == MmsStatus::Ok) {
        const long part = partOf(*r);
        m_fPartUsed[part] = 1;
        m_lActivePart = std::max(m_lActivePart, part + 1);
    }
    return m_lActivePart;
}

// Picks a clef from the average pitch of each part: below 60 gives code 1, otherwise 0. The
// division drops the fraction, so notes 59 and 60 average to 59 and get code 1. A part without
// notes keeps 0.
void CParser::GetNoteRange()
{
    std::fill(std::begin(m_nClef), std::end(m_nClef), 0);
    if (!m_pStream)
        return;
    long sum[kMaxParts] = {};
    long count[kMaxParts] = {};
    std::scoped_lock lock(*m_pStream);
    m_pStream->MmsSeekTop();
    tagAEFORM* r = nullptr;
    while (m_pStream->MmsNextEvntRec(&r) == MmsStatus::Ok) {
        if (r->kind() != AeKind::Note)
            continue;
        sum[partOf(*r)] += r->noteNumber();
        count[partOf(*r)] += 1;
    }
    for (int part = 0; part < kMaxParts; ++part)
        if (count[part] > 0)
            m_nClef[part] = sum[part] / count[part] < 60 ? 1 : 0;
}

void CParser::DefineDurId()
{
    if (!m_pStream)
        return;
    std::scoped_lock lock(*m_pStream);
    m_pStream->MmsSeekTop();
    tagAEFORM* r = nullptr;
    while (m_pStream->MmsNextEvntRec(&r) == MmsStatus::Ok) {
        // A note that already has an id keeps it, so running this again does not change earlier
        // results.
        if (r->kind() != AeKind::Note || CStream::MmsGetDurId(r) != 0)
            continue;
        const tagDURTBL* entry = DefineDurId(r->gate());
        CStream::MmsSetDurId(r, entry->durId);
        CStream::MmsSetDot(r, entry->dots);
    }
}

// The threshold is cut to whole ticks before comparing. A gate of 480 passes over 587 and stops at
// 415, giving id 4 without a dot; 588 gives id 4 with one dot. A gate of 0 or less is below no
// threshold and gets the last entry.
const tagDURTBL* CParser::DefineDurId(long gate)
{
    for (const tagDURTBL& entry : m_durtbl)
        if (static_cast<long>(entry.threshold) < gate)
            return &entry;
    return &m_durtbl[std::size(m_durtbl) - 1];
}

// Looks for the place behind the key signatures, time signatures and first three text meta kinds
// that open the song at tick 0, so that inserted records follow them.
int CParser::SeekInsPos()
{
    if (!m_pStream)
        return MmsStatus::NoStream;
    std::scoped_lock lock(*m_pStream);
    m_pStream->MmsSeekTop();
    tagAEFORM* r = nullptr;
    int rc;
    while ((rc = m_pStream->MmsNextEvntRec(&r)) == MmsStatus::Ok) {
        const std::uint8_t k = r->kind();
        const bool leading = k == AeKind::TimeSignature || k == AeKind::KeySignature ||
                             (k >= AeKind::TextMetaFirst && k <= AeKind::TextMetaFirst + 2);
        if (r->tick() != 0 || !leading)
            break;
    }
    if (rc == MmsStatus::EmptyStream)
        return rc;
    // The loop has already read the record that ended it, so the cursor goes back one step.
    m_pStream->MmsPrevSaveRec(nullptr);
    return MmsStatus::Ok;
}

void CParser::InsStaffEvent()
{
    if (!m_pStream)
        return;
    // SeekInsPos locks the stream again while this lock is held, so the stream's lock must allow
    // nesting within one thread.
    std::scoped_lock lock(*m_pStream);
    SeekInsPos();
    // Relies on m_lActivePart, so nothing is inserted until GetActivePart has found parts. Unused
    // parts below the highest one get a staff too.
    for (long part = 0; part < m_lActivePart; ++part) {
        tagAEFORM r{};
        r.setKind(AeKind::Staff);
        // The part number goes into the same field that partOf reads in this mode; the other field
        // is 0.
        r.setLine(static_cast<std::uint8_t>(m_lPartMode == 0 ? part : 0));
        r.setTrack(static_cast<std::uint8_t>(m_lPartMode == 0 ? 0 : part));
        r.setU16(6, part == 0 ? 24 : 12);
        r.setU16(8, 0);
        r.setU16(10, 12);
        r.setU8(12, static_cast<std::uint8_t>(m_nClef[part]));
        r.setU8(13, 1);
        if (m_pStream->MmsInsRec(&r) != MmsStatus::Ok)
            return;
    }
}

// The end is exclusive, as PickupRegionNote expects. Without a measure map each measure has 1920
// ticks, so measure 3 runs from 5760 to 7680.
void CParser::GetMeasRegion(long measure, long* start, long* end)
{
    *start = measure * 1920;
    *end = *start + 1920;
    if (!m_pMeasure)
        return;
    // MeasToTick works from these three fields, so they are set first. CurBeatInfo then needs the
    // resulting start tick, because the beat length and count are read for that place in the song.
    m_pMeasure->m_lMeas = measure;
    m_pMeasure->m_lBeat = 0;
    m_pMeasure->m_lTick = 0;
    m_pMeasure->MeasToTick(start);
    m_pMeasure->CurBeatInfo(*start);
    *end = *start + static_cast<long>(m_pMeasure->m_nBeatLen) * m_pMeasure->m_nBeatNum;
}

// Leaves 0 in both arrays when no key signature is found. A signature that is found applies to all
// parts, whichever line or track it stands on.
void CParser::GetCurrentKey(long tick)
{
    std::fill(std::begin(m_lKeySf), std::end(m_lKeySf), 0);
    std::fill(std::begin(m_lKeyMode), std::end(m_lKeyMode), 0);
    if (!m_pStream)
        return;
    std::scoped_lock lock(*m_pStream);
    long t = tick;
    m_pStream->MmsSeekTickLast(&t);
    // After every record the cursor stands past the last one: that record is
    // the one at the cursor, and the search starts before it.
    if (m_pStream->MmsCurrentRec(nullptr) == MmsStatus::OffBottom)
        m_pStream->MmsPrevSaveRec(nullptr);
    tagAEFORM* key = nullptr;
    if (m_pStream->MmsSearchBak(AeKind::KeySignature, CStream::kEventMask, &key) != MmsStatus::Ok)
        return;
    std::fill(std::begin(m_lKeySf), std::end(m_lKeySf), key->i8(4));
    std::fill(std::begin(m_lKeyMode), std::end(m_lKeyMode), key->u8(5));
}

bool CParser::growTable()
{
    const long size = m_lTblSize + kTableGrowth;
    // The old table is replaced only after the new one is allocated and filled, so a failed
    // allocation leaves the collected notes intact.
    std::unique_ptr<tagPARSETBL[]> bigger(new (std::nothrow) tagPARSETBL[static_cast<std::size_t>(size)]());
    if (!bigger)
        return false;
    std::copy_n(m_pParseTbl.get(), m_lNumActiveNote, bigger.get());
    m_pParseTbl = std::move(bigger);
    m_lTblSize = size;
    return true;
}

// Collects notes that start at or after from and before to; a note held over from earlier is not
// included. A negative part takes the notes of all parts. The table is kept between calls and only
// its count restarts.
long CParser::PickupRegionNote(long from, long to, long part)
{
    if (!m_pStream)
        return 0;
    std::scoped_lock lock(*m_pStream);
    long t = from;
    m_pStream->MmsSeekTickTop(&t);
    m_lNumActiveNote = 0;
    tagAEFORM* r = nullptr;
    while (m_pStream->MmsNextEvntRec(&r) == MmsStatus::Ok && r->tick() < to) {
        if (r->kind() != AeKind::Note || (part >= 0 && partOf(*r) != part))
            continue;
        // The first note finds size 0 and grows the table to 32 entries. If growing fails, the
        // result is 0 notes rather than a cut-off list.
        if (m_lNumActiveNote == m_lTblSize && !growTable()) {
            m_lNumActiveNote = 0;
            return 0;
        }
        m_pParseTbl[m_lNumActiveNote++] = tagPARSETBL{r, 0, 0, 0, 0, 0, 0, 0, 0};
    }
    ExtractChord();
    return m_lNumActiveNote;
}

// Groups neighbouring entries with the same tick. The loop runs one step past the last note to
// close the final chord, and the count is tested first so that entry is not read. Parts are not
// compared, so a pickup over all parts can join them in one chord.
void CParser::ExtractChord()
{
    long first = 0;
    for (long i = 1; i <= m_lNumActiveNote; ++i) {
        if (i == m_lNumActiveNote || m_pParseTbl[i].pRec->tick() != m_pParseTbl[first].pRec->tick()) {
            ParseChord(first, i - 1);
            first = i;
        }
    }
}

void CParser::ParseChord(long first, long last)
{
    tagPARSETBL* tbl = m_pParseTbl.get();
    // Sorts the chord by rising pitch. The flags and the test for seconds below depend on this
    // order.
    for (long i = first; i < last; ++i)
        for (long j = i + 1; j <= last; ++j)
            if (tbl[j].pRec->noteNumber() < tbl[i].pRec->noteNumber())
                std::swap(tbl[i], tbl[j]);
    long longest = first;
    double longestValue = -1;
    bool seconds = false, accidentals = false;
    for (long i = first; i <= last; ++i) {
        tbl[i].degree = static_cast<std::int32_t>(NoteToDegree(tbl[i].pRec));
        tbl[i].accidental = static_cast<std::int32_t>(GetNoteAcc(tbl[i].pRec));
        const double value = GetDurIdVal(tbl[i].pRec);
        // Only a greater value replaces the longest note, so among equal lengths the lowest note
        // wins.
        if (value > longestValue) {
            longestValue = value;
            longest = i;
        }
        if (i > first && tbl[i].degree == tbl[i - 1].degree + 1)
            seconds = true;
        accidentals = accidentals || tbl[i].accidental != 0;
    }
    // The chord data goes into the lowest note's entry. A single note is both first and last, so
    // its flags become 3.
    tbl[first].flags |= 1;
    tbl[last].flags |= 2;
    tbl[first].noteCount = static_cast<std::int32_t>(last - first + 1);
    tbl[first].durId = static_cast<std::int32_t>(CStream::MmsGetDurId(tbl[longest].pRec));
    tbl[first].dots = static_cast<std::int32_t>(CStream::MmsGetDot(tbl[longest].pRec));
    tbl[first].seconds = seconds ? 1 : 0;
    tbl[first].accidentals = accidentals ? 1 : 0;
}

// Gives the length in ticks, falling back to the gate when the id is outside 1..12. Id 4 is 480
// ticks, 720 with one dot and 840 with two.
double CParser::GetDurIdVal(tagAEFORM* note)
{
    const long id = CStream::MmsGetDurId(note);
    double value = id >= 1 && id <= 12 ? kDurIdTicks[id] : static_cast<double>(note->gate());
    const long dots = CStream::MmsGetDot(note);
    if (dots == 1)
        value *= 1.5;
    else if (dots == 2)
        value *= 1.75;
    return value;
}

// The clef codes put B4 (treble), D3 (bass) or middle C (alto) on the middle line.
long CParser::NoteToDegree(tagAEFORM* note)
{
    const long part = partOf(*note);
    long offset;
    switch (m_nClef[part]) {
    case 0: offset = -41; break;
    case 1: offset = -29; break;
    case 2: offset = -35; break;
    default: return 0;
    }
    const long n = note->noteNumber();
    // Seven steps per octave are added to the degree. Note 71 in key 0 on clef 0 gives 6 + 35 - 41
    // = 0, the middle line; note 60 gives -6. In key 7 note 60 has degree -1 and lands on -7, the
    // place of the B below.
    return GetDegreePos(n, m_lKeySf[part]) + (n / 12) * 7 + offset;
}

long CParser::GetNoteAcc(tagAEFORM* note)
{
    const long key = m_lKeySf[partOf(*note)];
    return (m_accInfoMaj[keyIndex(key)][note->noteNumber() % 12] >> 8) & 0xFF;
}

long CParser::GetDegreePos(long note, long key)
{
    // The second modulo brings a negative note into 0..11 as well: -1 becomes 11.
    const long pitchClass = ((note % 12) + 12) % 12;
    return static_cast<std::int8_t>(m_accInfoMaj[keyIndex(key)][pitchClass] & 0xFF);
}
