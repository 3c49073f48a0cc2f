/*
 * Draws the pieces of a staff system through a StaffPainter: lines, barline, clefs, signatures,
 * notes and chords. Most drawing functions take a left x and return the x at which the next piece
 * can start, so calls chain from left to right, while the width functions work out room without
 * drawing. For notes, y is the staff's middle line and the degree counts steps upwards from it,
 * against the direction of y. Chords must come lowest note first, with the values they share in
 * the first entry.
 */
#include "libs/dwscore/StaffDrawer.h"

#include <algorithm>
#include <string>

namespace {

// Key signatures: each accidental's x in tenths of a step and y in steps
// (negative upwards) on a treble staff, and the signature's total width.
struct KeyPosition {
    int x;
    int y;
};
struct KeyLayout {
    // A signature with fewer accidentals leaves the rest zero; drawKey reads only as many as the
    // key has.
    KeyPosition glyphs[7];
    int total;
};
// Row n - 1 is for n sharps. The first, F, lies four steps above the middle line, on the top line
// of a treble staff.
constexpr KeyLayout kSharpKeys[7] = {
    {{{0, -4}}, 25},
    {{{0, -4}, {25, -1}}, 50},
    {{{0, -4}, {25, -1}, {50, -5}}, 75},
    {{{0, -4}, {22, -1}, {44, -5}, {66, -2}}, 88},
    {{{0, -4}, {20, -1}, {40, -5}, {60, -2}, {80, 1}}, 100},
    {{{0, -4}, {20, -1}, {40, -5}, {60, -2}, {80, 1}, {100, -3}}, 120},
    {{{0, -4}, {20, -1}, {40, -5}, {60, -2}, {80, 1}, {100, -3}, {120, 0}}, 140},
};
// Row n - 1 is for n flats. The first, B, lies on the middle line, and E three steps above it.
constexpr KeyLayout kFlatKeys[7] = {
    {{{0, 0}}, 20},
    {{{0, 0}, {20, -3}}, 40},
    {{{0, 0}, {20, -3}, {42, 1}}, 62},
    {{{0, 0}, {20, -3}, {42, 1}, {62, -2}}, 84},
    {{{0, 0}, {15, -3}, {35, 1}, {50, -2}, {70, 2}}, 85},
    {{{0, 0}, {15, -3}, {35, 1}, {50, -2}, {70, 2}, {85, -1}}, 105},
    {{{0, 0}, {15, -3}, {35, 1}, {50, -2}, {70, 2}, {85, -1}, {105, 3}}, 120},
};

// Accidentals of a note by the parser's code: glyphs at x (tenths of a
// step), the total width, and the extent above and below in steps.
struct AccidentalLayout {
    int glyphs[2];
    int xs[2];
    int count;
    int width;
    double above;
    double below;
};
// The index is the parser's code, so the order must not change; entry 0 means no accidental. In a
// pair the width is the second glyph's x plus its own width: two flats take 20 + 22 = 42 tenths.
constexpr AccidentalLayout kAccidentals[9] = {
    {{0, 0}, {0, 0}, 0, 0, 0, 0},
    {{StaffPainter::kSharp, 0}, {0, 0}, 1, 25, 3.5, 3.5},
    {{StaffPainter::kFlat, 0}, {0, 0}, 1, 22, 4.5, 2},
    {{StaffPainter::kNatural, 0}, {0, 0}, 1, 20, 3, 3},
    {{StaffPainter::kDoubleSharp, 0}, {0, 0}, 1, 30, 1.5, 1.5},
    {{StaffPainter::kFlat, StaffPainter::kFlat}, {0, 20}, 2, 42, 4.5, 2},
    {{StaffPainter::kNatural, StaffPainter::kNatural}, {0, 20}, 2, 40, 3, 3},
    {{StaffPainter::kNatural, StaffPainter::kSharp}, {0, 20}, 2, 45, 3.5, 3.5},
    {{StaffPainter::kNatural, StaffPainter::kFlat}, {0, 20}, 2, 42, 4.5, 3},
};

const AccidentalLayout& accidentalOf(int code)
{
    // A code outside the table counts as no accidental, with no glyph and no width.
    return code >= 0 && code < static_cast<int>(std::size(kAccidentals)) ? kAccidentals[code] : kAccidentals[0];
}

// Duration ids: 2 whole, 3 half, 4 quarter, 5 to 8 eighth to 64th.
int headOf(int durId)
{
    switch (durId) {
    case 2: return StaffPainter::kWholeHead;
    case 3: return StaffPainter::kHalfHead;
    default: return StaffPainter::kBlackHead;
    }
}

int flagOf(int durId)
{
    // The flag glyphs follow one another in the font, from eighth to 64th. 0 means no flag, which
    // drawFlag and flagExtent test for.
    return durId >= 5 && durId <= 8 ? StaffPainter::kEighthFlag + durId - 5 : 0;
}

// How far below the head each flag hangs, in staff spaces.
double flagDrop(int flag)
{
    switch (flag) {
    case 63: return 3.6;
    case 64: return 4.0;
    case 65: return 4.2;
    default: return 4.8;
    }
}

// Steps by which the treble key layout moves down for another clef. F sharp at -4 goes to -2 on a
// bass staff and to -3 on an alto staff, where F lies there.
int clefOffset(int glyph)
{
    switch (glyph) {
    case StaffPainter::kBassClef: return 2;
    case StaffPainter::kAltoClef: return 1;
    default: return 0;
    }
}

bool overlap(const StaffDrawer::Box& a, const StaffDrawer::Box& b)
{
    // Strict comparisons: boxes that only share an edge do not overlap. The shifting in
    // placeAccidentals relies on this to come to an end.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The staves of an entry: both when its middle lines differ.
template <class Each>
void forEachStaff(const StaffEntry& entry, Each each)
{
    each(entry.middle1, entry.clef1);
    if (entry.middle2 != entry.middle1)
        each(entry.middle2, entry.clef2);
}

} // namespace

int StaffDrawer::clefGlyph(int clef)
{
    switch (clef) {
    case 1: return StaffPainter::kBassClef;
    case 2: return StaffPainter::kAltoClef;
    default: return StaffPainter::kTrebleClef;
    }
}

void StaffDrawer::line(int x1, int y1, int x2, int y2)
{
    if (gdi::DrawContext* dc = m_painter.context())
        dc->drawLine({x1, y1}, {x2, y2});
}

int StaffDrawer::drawStaffLines(int x1, int x2)
{
    for (const StaffEntry& entry : m_staves)
        forEachStaff(entry, [&](int middle, int) {
            for (int i = -2; i <= 2; ++i)
                line(x1, middle + m_painter.space(i), x2, middle + m_painter.space(i));
        });
    return x2;
}

int StaffDrawer::drawBarline(int x)
{
    if (m_staves.empty())
        return x;
    // One line from the top line of the first staff to the bottom line of the last, through the
    // gaps between, so the entries must run from top to bottom.
    line(x, m_staves[0].middle1 - m_painter.space(2), x, m_staves[m_staves.count() - 1].middle2 + m_painter.space(2) + 1);
    // At least two pixels stay free after the line, even when a step is smaller.
    return x + 1 + std::max(2, m_painter.step(1));
}

int StaffDrawer::drawClefs(int x)
{
    if (m_staves.empty())
        return x;
    for (const StaffEntry& entry : m_staves)
        forEachStaff(entry, [&](int middle, int clef) { m_painter.drawGlyph(x, middle, clefGlyph(clef)); });
    // The same advance for every clef, so that what follows lines up across the staves.
    return x + m_painter.step(8);
}

int StaffDrawer::drawKey(int x, int middle, int key, int clefGlyphCode)
{
    // Positive keys count sharps, negative ones flats. Keys outside -7 to 7 would index past the
    // tables; like key 0 they draw nothing and take no room.
    if (key == 0 || key > 7 || key < -7)
        return x;
    const KeyLayout& layout = key > 0 ? kSharpKeys[key - 1] : kFlatKeys[-key - 1];
    const int glyph = key > 0 ? StaffPainter::kSharp : StaffPainter::kFlat;
    const int offset = clefOffset(clefGlyphCode);
    for (int i = 0; i < std::abs(key); ++i) {
        const KeyPosition& at = layout.glyphs[i];
        // With two sharps on a bass staff, the y values -4 and -1 become -2 and 1.
        m_painter.drawGlyph(x + m_painter.step(at.x / 10.0), middle + m_painter.step(offset + at.y), glyph);
    }
    // The signature's width and a gap of two steps: one sharp takes 2.5 + 2 = 4.5 steps.
    return x + m_painter.step(layout.total / 10.0) + m_painter.step(2);
}

int StaffDrawer::drawKeySignatures(int x)
{
    int result = x;
    // Each staff starts again from the same x, and the result is that of the last one drawn.
    for (const StaffEntry& entry : m_staves)
        forEachStaff(entry, [&](int middle, int clef) { result = drawKey(x, middle, entry.key, clefGlyph(clef)); });
    return result;
}

int StaffDrawer::drawTimeSignatures(int x)
{
    int result = x;
    auto glyphs = [](int value) {
        std::string codes = std::to_string(value);
        // Digits become the music font's digit glyphs: '3' gives kDigitZero + 3.
        for (char& c : codes)
            c = static_cast<char>(c - '0' + StaffPainter::kDigitZero);
        return codes;
    };
    for (const StaffEntry& entry : m_staves)
        forEachStaff(entry, [&](int middle, int) {
            const std::string numerator = glyphs(entry.numerator);
            const std::string denominator = glyphs(entry.denominator);
            const int wn = m_painter.textExtent(numerator).cx;
            const int wd = m_painter.textExtent(denominator).cx;
            // The narrower number is centred over or under the wider: with widths 12 and 20 it
            // moves right by 4.
            const int w = std::max(wn, wd);
            m_painter.drawText(x + (w - wn) / 2, middle - m_painter.space(1), numerator);
            m_painter.drawText(x + (w - wd) / 2, middle + m_painter.space(1), denominator);
            result = x + w + m_painter.space(1);
        });
    return result;
}

// ---- notes ----

int StaffDrawer::drawLedgerLines(int x, int y, int degree, int head)
{
    const int left = x - m_painter.space(1.0 / 3);
    const int right = x + m_painter.headWidth(head) + m_painter.space(1.0 / 3);
    // The top line is degree 4, and degree 5 touches it without a ledger line. Degrees 6 and 7 get
    // one line, 8 gets two; the first lies three spaces above the middle.
    if (degree > 5)
        for (int i = 0; i < (degree - 4) / 2; ++i)
            line(left, y - m_painter.space(3) - i * m_painter.space(1), right, y - m_painter.space(3) - i * m_painter.space(1));
    // The mirror case below. Division drops the fraction, so -6 and -7 both give one line and -8
    // gives two.
    if (degree < -5)
        for (int i = 0; i < (degree + 4) / -2; ++i)
            line(left, y + m_painter.space(3) + i * m_painter.space(1), right, y + m_painter.space(3) + i * m_painter.space(1));
    return x;
}

void StaffDrawer::drawStem(int x, int y, int degree, int head)
{
    if (head == StaffPainter::kWholeHead)
        return;
    const int at = headY(y, degree);
    // Stems always hang down from the left edge of the head. They start a little below its centre,
    // so as not to show above it.
    line(x, at + m_painter.space(1.0 / 6), x, at + m_painter.space(3.5));
}

int StaffDrawer::drawFlag(int x, int y, int degree, int flag)
{
    if (flag == 0)
        return x;
    return x + m_painter.drawGlyph(x, headY(y, degree) + m_painter.space(flagDrop(flag)), flag).cx;
}

int StaffDrawer::drawHeadAndDots(int x, int y, int degree, int head, int dots)
{
    const int at = headY(y, degree);
    int right = x + m_painter.drawGlyph(x, at, head).cx;
    if (dots <= 0)
        return right;
    // Even degrees lie on lines, odd ones in spaces. A dot on a line note goes up into the space,
    // clear of the line. The test is against 0 because a negative odd degree leaves -1.
    const int dotY = degree % 2 != 0 ? at + m_painter.step(1.0 / 3) : at - m_painter.step(2.0 / 3);
    int dotX = right + m_painter.step(1.0 / 3);
    for (int i = 0; i < dots; ++i) {
        if (i > 0)
            dotX += m_painter.step(0.25);
        dotX += m_painter.drawGlyph(dotX, dotY, StaffPainter::kDot).cx;
    }
    return dotX;
}

int StaffDrawer::drawAccidental(int x, int y, int degree, int code)
{
    const AccidentalLayout& layout = accidentalOf(code);
    const int at = headY(y, degree);
    for (int i = 0; i < layout.count; ++i)
        m_painter.drawGlyph(x + m_painter.step(layout.xs[i] / 10.0), at, layout.glyphs[i]);
    return x + m_painter.step(layout.width / 10.0);
}

int StaffDrawer::accidentalWidth(int code) const
{
    return m_painter.step(accidentalOf(code).width / 10.0);
}

int StaffDrawer::headAndDotsExtent(int head, int dots) const
{
    int extent = m_painter.glyphExtent(head).cx;
    for (int i = 0; i < dots; ++i)
        extent += m_painter.glyphExtent(StaffPainter::kDot).cx + m_painter.step(0.25);
    return extent;
}

int StaffDrawer::flagExtent(int flag) const
{
    return flag ? m_painter.glyphExtent(flag).cx : 0;
}

int StaffDrawer::drawSingleNote(int x, int y, const tagPARSETBL& entry)
{
    const int head = headOf(entry.durId);
    const int flag = flagOf(entry.durId);
    // The accidental comes first, since its right edge is the x of the head, stem and ledger
    // lines.
    const int at = drawAccidental(x, y, entry.degree, entry.accidental);
    drawLedgerLines(at, y, entry.degree, head);
    drawStem(at, y, entry.degree, head);
    const int flagRight = drawFlag(at, y, entry.degree, flag);
    const int dotsRight = drawHeadAndDots(at, y, entry.degree, head, entry.dots);
    // Flag and dots both start from the head and share the room, so the wider one decides where
    // the note ends.
    return std::max(flagRight, dotsRight) + m_painter.halfStep();
}

int StaffDrawer::singleNoteWidth(const tagPARSETBL& entry) const
{
    const int head = headOf(entry.durId);
    // Adds up the same parts as drawSingleNote; a change to the layout there must be made here
    // too.
    return accidentalWidth(entry.accidental)
         + std::max(flagExtent(flagOf(entry.durId)), headAndDotsExtent(head, entry.dots)) + m_painter.halfStep();
}

// Finds places for a chord's accidentals without drawing, so that drawChord and chordWidth share
// one layout. It returns the right edge of the group, where the heads may start, or x when the
// chord has no accidentals.
int StaffDrawer::placeAccidentals(int x, int y, std::span<const tagPARSETBL> chord, std::vector<Box>& boxes) const
{
    // One box for each note at the same index; notes without an accidental keep an unused one.
    boxes.assign(chord.size(), Box{});
    for (std::size_t i = 0; i < chord.size(); ++i) {
        const AccidentalLayout& layout = accidentalOf(chord[i].accidental);
        if (layout.count == 0)
            continue;
        const int degree = chord[i].degree;
        // The degree counts upwards and y downwards: a sharp at degree 2 reaches from 5.5 steps
        // above the middle line to 1.5 below it.
        boxes[i] = {x, y - m_painter.step(layout.above + degree), x + m_painter.step(layout.width / 10.0),
                    y + m_painter.step(layout.below - degree), true};
    }
    // The chord is lowest first: from the second highest note down, each box
    // steps left of every higher box it meets.
    for (std::size_t i = chord.size() >= 2 ? chord.size() - 1 : 0; i-- > 0;) {
        Box& box = boxes[i];
        if (!box.used)
            continue;
        // A step left of one box may run into another, so the check repeats until nothing moves.
        // Each move takes the box further left, so the loop ends.
        for (bool moved = true; moved;) {
            moved = false;
            for (std::size_t k = i + 1; k < chord.size(); ++k) {
                if (boxes[k].used && overlap(box, boxes[k])) {
                    const int width = box.right - box.left;
                    box.right = boxes[k].left;
                    box.left = box.right - width;
                    moved = true;
                }
            }
        }
    }
    int leftmost = x;
    bool any = false;
    for (const Box& box : boxes)
        if (box.used) {
            leftmost = any ? std::min(leftmost, box.left) : box.left;
            any = true;
        }
    if (!any)
        return x;
    int right = x;
    for (Box& box : boxes)
        if (box.used) {
            // Shifts the whole group so that its leftmost box starts at x. With x = 0 and two
            // sharps 25 wide at degrees 0 and 2, the lower one first moves to -25; the shift of 25
            // puts them at 0 and 25, and the result is 50.
            box.left += x - leftmost;
            box.right += x - leftmost;
            right = std::max(right, box.right);
        }
    return right;
}

int StaffDrawer::drawChord(int x, int y, std::span<const tagPARSETBL> chord)
{
    if (chord.empty())
        return x;
    const tagPARSETBL& first = chord.front();
    const int head = headOf(first.durId);
    const int flag = flagOf(first.durId);
    std::vector<Box> boxes;
    const int start = placeAccidentals(x, y, chord, boxes);
    for (std::size_t i = 0; i < chord.size(); ++i)
        if (boxes[i].used)
            drawAccidental(boxes[i].left, y, chord[i].degree, chord[i].accidental);

    const bool seconds = first.seconds != 0;
    // With seconds in the chord, the main column leaves one head's width free on its left for the
    // displaced heads.
    const int mainColumn = seconds ? start + m_painter.headWidth(head) : start;
    int right = mainColumn;
    // From the highest note down; a note a step below one in the main column
    // goes one head to the left, the note after it back to the main column.
    bool previousInMain = false;
    int previousDegree = 0;
    for (std::size_t i = chord.size(); i-- > 0;) {
        const int degree = chord[i].degree;
        // In a chord with seconds, a repeated degree is drawn once; the column and degree
        // remembered stay those of the head already drawn.
        if (seconds && i + 1 < chord.size() && degree == previousDegree)
            continue;
        // For degrees 0, 1 and 2: 2 goes in the main column, 1 to the left, and 0 back in the main
        // column because its upper neighbour is not there.
        const bool left = seconds && previousInMain && degree == previousDegree - 1;
        const int column = left ? mainColumn - m_painter.headWidth(head) : mainColumn;
        drawLedgerLines(column, y, degree, head);
        right = std::max(right, drawHeadAndDots(column, y, degree, head, first.dots));
        previousInMain = !left;
        previousDegree = degree;
    }
    if (head != StaffPainter::kWholeHead) {
        // One stem for the chord, from the highest head to 3.5 spaces below the lowest. At the
        // main column's left edge it stands between the two columns and touches the heads of both.
        const int top = headY(y, chord.back().degree) + m_painter.space(1.0 / 6);
        const int bottom = headY(y, chord.front().degree) + m_painter.space(3.5);
        line(mainColumn, top, mainColumn, bottom);
    }
    // The flag hangs at the stem's lower end, so it is placed from the lowest note.
    right = std::max(right, drawFlag(mainColumn, y, chord.front().degree, flag));
    return right + m_painter.halfStep();
}

int StaffDrawer::chordWidth(std::span<const tagPARSETBL> chord) const
{
    // No room for an empty chord, in step with drawChord, which returns its x unchanged.
    if (chord.empty())
        return 0;
    const tagPARSETBL& first = chord.front();
    const int head = headOf(first.durId);
    int width = 0;
    if (first.accidentals != 0) {
        std::vector<Box> boxes;
        // Laid out from x = 0, so the right edge returned is itself the width; y does not matter,
        // as it moves all boxes alike.
        width += placeAccidentals(0, 0, chord, boxes);
    }
    if (first.seconds != 0)
        width += m_painter.headWidth(head);
    // The extra head's width for seconds is already in, so this adds the main column with its flag
    // or dots and the closing half step, as drawChord does.
    return width + std::max(flagExtent(flagOf(first.durId)), headAndDotsExtent(head, first.dots)) + m_painter.halfStep();
}
