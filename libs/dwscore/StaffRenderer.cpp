/*
 * Lays out and draws one system of staves from the song's records. drawSystem rebuilds the staff
 * list, draws the opening signs, then carries a running x through drawChanges, layoutMeasure,
 * drawMeasure and closeMeasure. layoutMeasure leaves tick offsets in members that drawMeasure
 * reads, and drawChanges keeps the current key and time in the staff list, so measures must be
 * taken in order. Parser and measure queries leave their results in those objects' members, to be
 * read before the next query.
 */
#include "libs/dwscore/StaffRenderer.h"

#include "libs/dwmms/CMeasure.h"
#include "libs/dwmms/CParser.h"
#include "libs/dwmms/CStream.h"
#include "libs/dwmms/MmsStatus.h"
#include "libs/dwmms/MmsUtil.h"

#include <algorithm>
#include <mutex>

namespace {

// A measure longer than this many ticks (a damaged time signature) is laid
// out over this many; and no more measures than this are laid out.
constexpr long kMostMeasureTicks = 1L << 20;
constexpr long kMostMeasures = 9999;
// The staff size grows a step for every this many pixels of height per
// step the staves take, up to the largest size.
constexpr int kFewestSteps = 40;
constexpr int kLargestSize = 40;

constexpr int kBrace = 0;
constexpr int kBracket = 1;
// Half a staff's height, and the room between a bracket's ends and the
// middle lines of the staves they close, in staff spaces.
constexpr double kStaffHalf = 2.0;
constexpr double kBracketEnd = 2.5;
constexpr double kBracketPiece = 4.0;
constexpr double kBracketBar = 0.5;

// Holds the stream's lock for the whole walk and returns copies, so callers can use the records
// after the lock is released.
std::vector<tagAEFORM> recordsOf(CStream& stream, std::uint8_t kind)
{
    std::vector<tagAEFORM> found;
    std::scoped_lock lock(stream);
    stream.MmsSeekTop();
    tagAEFORM* r = nullptr;
    while (stream.MmsNextEvntRec(&r) == MmsStatus::Ok)
        if (r->kind() == kind)
            found.push_back(*r);
    return found;
}

} // namespace

// Divides the height by the steps that all staff records take together: 600 pixels over 60 steps
// give size 10. Without staves the sum counts as 40, so nothing divides by zero.
int StaffRenderer::staffSizeFor(int clientHeight, const StaffSong& song)
{
    int steps = 0;
    if (song.stream)
        for (const tagAEFORM& r : recordsOf(*song.stream, AeKind::Staff))
            steps += r.u16(6) + r.u16(8) + r.u16(10);
    return std::clamp(clientHeight / std::max(steps, kFewestSteps), 1, kLargestSize);
}

StaffRenderer::StaffRenderer(StaffPainter& painter, StaffList& staves, const StaffSong& song)
    : m_painter(painter), m_staves(staves), m_song(song), m_drawer(painter, staves)
{
}

// Answers the key of part 0 only, but buildStaffList then reads the other parts' keys from
// m_lKeySf, so it must call this first.
void StaffRenderer::keyAndTimeAt(long tick, int& key, int& numerator, int& denominator) const
{
    m_song.parser->GetCurrentKey(tick);
    key = m_song.parser->m_lKeySf[0];
    m_song.measure->CurBeatInfo(tick);
    numerator = m_song.measure->m_nBeatNum;
    unsigned short staffDenominator = 4;
    DenomZET2Staff(m_song.measure->m_nBeatLen, &staffDenominator);
    denominator = staffDenominator;
}

void StaffRenderer::buildStaffList()
{
    m_staves.clear();
    if (!m_song.valid())
        return;
    const std::vector<tagAEFORM> records = recordsOf(*m_song.stream, AeKind::Staff);
    if (records.empty())
        return;
    int key = 0, numerator = 4, denominator = 4;
    keyAndTimeAt(0, key, numerator, denominator);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const tagAEFORM& r = records[i];
        StaffEntry entry;
        entry.roomAbove = m_painter.step(r.u16(6));
        entry.distance = m_painter.step(r.u16(8));
        entry.roomBelow = m_painter.step(r.u16(10));
        entry.clef1 = r.u8(12);
        entry.clef2 = r.u8(13);
        entry.key = i < static_cast<std::size_t>(CParser::kMaxParts) ? m_song.parser->m_lKeySf[i] : key;
        entry.numerator = numerator;
        entry.denominator = denominator;
        entry.part = m_song.parser->m_lPartMode == 0 ? r.line() : r.track();
        m_staves.add(entry);
    }
}

// Brackets all start at the same x, so the returned edge comes from the last bracket record alone;
// it is x itself if that record names a staff outside the list.
int StaffRenderer::drawBrackets(int x)
{
    if (!m_song.stream)
        return x;
    int result = x;
    for (const tagAEFORM& r : recordsOf(*m_song.stream, AeKind::Bracket)) {
        result = x;
        const StaffEntry* first = m_staves.at(r.u16(4));
        const StaffEntry* last = m_staves.at(r.u16(6));
        if (!first || !last)
            continue;
        if (r.u16(12) == kBrace) {
            // From the first part's top line to the last part's bottom line.
            m_painter.drawBrace(x, first->middle1 - m_painter.space(kStaffHalf),
                                last->middle2 + m_painter.space(kStaffHalf));
            result = x + m_painter.glyphExtent(StaffPainter::kBraceUpper).cx * 3 / 2;
        } else if (r.u16(12) == kBracket) {
            const int top = first->middle1 - m_painter.space(kBracketEnd);
            const int bottom = last->middle2 + m_painter.space(kBracketEnd);
            m_painter.drawGlyph(x, top, StaffPainter::kBracketUpper);
            m_painter.drawGlyph(x, bottom, StaffPainter::kBracketLower);
            // The bracket's bar, in pieces of four spaces, within a strip one
            // space wide from x.
            if (gdi::DrawContext* dc = m_painter.context()) {
                const gdi::Pen pen = dc->selectPen(gdi::Pen{gdi::PenStyle::Null});
                const gdi::Brush brush = dc->selectBrush(gdi::Brush{gdi::rgb(0, 0, 0), false});
                const int piece = std::max(1, m_painter.space(kBracketPiece));
                const int bar = std::min(m_painter.space(kBracketBar), m_painter.space(1));
                // Pieces of 16 from 10 to 50 fill 10 to 26, 26 to 42 and 42 to 50. A piece of 0
                // would never end the loop, hence the minimum of 1.
                for (int y = top + piece; y - piece < bottom; y += piece)
                    dc->drawRectangle({x, y - piece, x + bar, std::min(y, bottom)});
                dc->selectBrush(brush);
                dc->selectPen(pen);
            }
            result = x + m_painter.glyphExtent(StaffPainter::kBracketUpper).cx * 2 / 3;
        }
    }
    return result;
}

// The span refers to the parser's own table, not a copy, so finish with one staff before picking
// up the next. part indexes both the staff list and the parser's clefs: at() turns away negative
// values, kMaxParts bounds the top.
std::span<const tagPARSETBL> StaffRenderer::notesOf(long part, long from, long to)
{
    const StaffEntry* staff = m_staves.at(part);
    if (!staff || part >= CParser::kMaxParts || !m_song.parser)
        return {};
    // The notes stand where the clef drawn on their staff puts them.
    CParser& parser = *m_song.parser;
    const std::uint16_t parserClef = parser.m_nClef[part];
    parser.m_nClef[part] = static_cast<std::uint16_t>(staff->clef1 >= 0 && staff->clef1 <= 2 ? staff->clef1 : 0);
    const long count = parser.PickupRegionNote(from, to, part);
    parser.m_nClef[part] = parserClef;
    if (count <= 0 || !parser.GetParseTable())
        return {};
    return {parser.GetParseTable(), static_cast<std::size_t>(count)};
}

// Turns chord widths into a left offset for each tick and returns the total width. A chord's width
// is spread evenly over the ticks up to the next chord on its staff, and each tick keeps the
// largest share among the staves. A chord 24 wide over 48 ticks asks for 0.5 a tick; two chords 18
// wide over 24 ticks each on another staff ask for 0.75, so the measure becomes 36 wide.
int StaffRenderer::layoutMeasure(long measure)
{
    m_offsets.clear();
    if (!m_song.valid())
        return 0;
    long t0 = 0, t1 = 0;
    m_song.parser->GetMeasRegion(measure, &t0, &t1);
    m_song.parser->GetCurrentKey(t0);
    const long n = std::clamp(t1 - t0, 0L, kMostMeasureTicks);
    m_start = t0;
    m_length = n;
    // One entry more than there are ticks, so that a note on the closing tick also finds an
    // offset, the full width.
    std::vector<double> need(static_cast<std::size_t>(n) + 1, 0.0);
    auto spread = [&](long prev, long cur, double width) {
        for (long t = prev; t < cur; ++t)
            need[static_cast<std::size_t>(t)] = std::max(need[static_cast<std::size_t>(t)], width / (cur - prev));
    };
    for (const StaffEntry& entry : m_staves) {
        const std::span<const tagPARSETBL> notes = notesOf(entry.part, t0, t1);
        auto nextHead = [&](std::size_t from) {
            while (from < notes.size() && (notes[from].flags & 1) == 0)
                ++from;
            return from;
        };
        long prev = 0, cur = 0;
        double width = 0;
        std::size_t i = nextHead(0);
        bool ended = false;
        // Each pass spreads the width measured in the pass before. In the first, prev and cur are
        // both 0, so the range is empty and nothing is divided.
        while (i < notes.size()) {
            spread(prev, cur, width);
            if (cur >= n) {
                ended = true;
                break;
            }
            // A count below 1 is taken as one note, and a count beyond the table is cut to the
            // entries left, which keeps subspan within bounds.
            const std::size_t count = std::min<std::size_t>(std::max(1, notes[i].noteCount), notes.size() - i);
            width = count == 1 ? m_drawer.singleNoteWidth(notes[i]) : m_drawer.chordWidth(notes.subspan(i, count));
            const std::size_t next = nextHead(i + count);
            prev = cur;
            cur = next < notes.size() ? std::clamp(static_cast<long>(notes[next].pRec->tick()) - t0, cur, n) : n;
            i = next;
        }
        // The last chord's width is spread up to the end of the measure.
        if (!ended)
            spread(prev, cur, width);
    }
    double sum = 0;
    for (double& v : need) {
        const double here = v;
        v = sum;
        sum += here;
    }
    m_offsets = std::move(need);
    return static_cast<int>(sum);
}

void StaffRenderer::drawMeasure(int x, long measure)
{
    if (!m_song.valid())
        return;
    long t0 = 0, t1 = 0;
    m_song.parser->GetMeasRegion(measure, &t0, &t1);
    if (t0 != m_start || m_offsets.size() != static_cast<std::size_t>(m_length) + 1)
        layoutMeasure(measure);
    for (const StaffEntry& entry : m_staves) {
        // The part number serves as a list index here. If it finds no staff, notesOf returns an
        // empty span for the same part, so the null pointer is not used.
        const StaffEntry* staff = m_staves.at(entry.part);
        const std::span<const tagPARSETBL> notes = notesOf(entry.part, t0, t1);
        for (std::size_t i = 0; i < notes.size(); ++i) {
            if ((notes[i].flags & 1) == 0)
                continue;
            const long tick = notes[i].pRec->tick();
            // This test and the next keep the offset index within 0 to m_length. The break relies
            // on the entries being in tick order.
            if (tick < m_start)
                continue;
            if (tick > m_start + m_length)
                break;
            const int at = x + static_cast<int>(m_offsets[static_cast<std::size_t>(tick - m_start)]);
            const std::size_t count = std::min<std::size_t>(std::max(1, notes[i].noteCount), notes.size() - i);
            if (count == 1)
                m_drawer.drawSingleNote(at, staff->middle1, notes[i]);
            else
                m_drawer.drawChord(at, staff->middle1, notes.subspan(i, count));
        }
    }
}

int StaffRenderer::closeMeasure(int x)
{
    m_drawer.drawBarline(x + m_painter.fourSteps());
    return x + 2 * m_painter.fourSteps();
}

// Measure 0 is left out because drawSystem draws the opening signatures. Staff 0 is compared for
// all staves, and the new values go into every entry before drawing, so the next measure is
// compared with them and a change is drawn once.
int StaffRenderer::drawChanges(int x, long measure)
{
    if (measure <= 0 || m_staves.empty() || !m_song.valid())
        return x;
    long t0 = 0, t1 = 0;
    m_song.parser->GetMeasRegion(measure, &t0, &t1);
    int key = 0, numerator = 4, denominator = 4;
    keyAndTimeAt(t0, key, numerator, denominator);
    const StaffEntry& before = m_staves[0];
    if (key != before.key) {
        for (StaffEntry& entry : m_staves)
            entry.key = key;
        x = m_drawer.drawKeySignatures(x);
    }
    if (numerator != before.numerator || denominator != before.denominator) {
        for (StaffEntry& entry : m_staves) {
            entry.numerator = numerator;
            entry.denominator = denominator;
        }
        x = m_drawer.drawTimeSignatures(x);
    }
    return x;
}

// Finds the measure that holds the stream's last tick. m_lMeas counts from 0, so a last tick in
// measure 7 gives 8 measures.
long StaffRenderer::measureCount() const
{
    if (!m_song.valid() || m_song.stream->MmsSaveRecCount() == 0 || m_song.measure->MmsSaveRecCount() == 0)
        return 0;
    const long last = m_song.stream->MmsGetBottomTick();
    m_song.measure->TickToMeas(std::max(last, 0L));
    return std::clamp(m_song.measure->m_lMeas + 1, 0L, kMostMeasures);
}

// Returns the system's full width, independent of the scroll. With a margin of 90 and a scroll of
// 200, x starts at -110; if the music ends at 500, the result is 500 + 200 + 90 = 790.
int StaffRenderer::drawSystem(int width, int scroll)
{
    // Rebuilt for each drawing, because drawChanges leaves the key and time of the last change in
    // the list.
    buildStaffList();
    const int margin = m_painter.deviceResolution() / 4;
    const int right = width - margin;
    int x = drawBrackets(margin - scroll);
    m_drawer.drawStaffLines(x, right);
    x = m_drawer.drawTimeSignatures(m_drawer.drawKeySignatures(m_drawer.drawClefs(m_drawer.drawBarline(x))));
    if (!m_staves.empty()) {
        const long count = measureCount();
        for (long m = 0; m < count; ++m) {
            // Changes and layout also run for measures outside the view, since later positions and
            // key comparisons depend on them; only drawing the notes is skipped.
            x = drawChanges(x, m);
            const int w = layoutMeasure(m);
            if (x + w >= 0 && x <= width)
                drawMeasure(x, m);
            x = closeMeasure(x + w);
        }
    }
    m_drawer.drawBarline(right);
    return x + scroll + margin;
}
