/*
 * Converts between values and y pixels for the note, linear, centred, cents and logarithmic scales
 * and draws their labelled grid lines. The note, cents and logarithmic conversions read the shown
 * zoom and reference from a process-wide table. The two linear ones use a stored density, so
 * setValueDensity or setCenteredDensity has to run before them. Larger values lie higher, which is
 * why offsets are subtracted from the centre or baseline.
 */
#include "midiedit/core/CVertScale.h"

#include "midiedit/core/ScaleCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr std::array<int, 6> kNoteZoom{80, 60, 40, 30, 20, 10};     // tenths of a pixel per note
constexpr std::array<int, 8> kCentsZoom{1000, 500, 200, 100, 50, 20, 10, 5};  // hundredths per unit
constexpr std::array<int, 6> kLogZoom{1, 2, 6, 12, 24, 60};         // index steps per line height

constexpr gdi::Color kBlack = gdi::rgb(0, 0, 0);

std::array<CVertScale::ValueKind, CVertScale::kKindCount> startTable()
{
    std::array<CVertScale::ValueKind, CVertScale::kKindCount> table{};
    for (int kind = 0; kind < CVertScale::kKindCount; ++kind) {
        auto& row = table[static_cast<std::size_t>(kind)];
        // These kinds get the empty range 0 to 0; the four rows set after the loop replace their
        // general entry completely.
        const bool empty = kind == 6 || kind == 7 || (kind >= 9 && kind <= 14);
        row.minimum = 0;
        row.maximum = empty ? 0 : 127;
    }
    table[0] = {0, 127, 60, 60, 6, 3, 3, kNoteZoom};
    table[5] = {-1200, 1200, 0, 0, 8, 6, 6, kCentsZoom};
    table[8] = {0, 660, 384, 384, 6, 5, 5, kLogZoom};
    table[20] = {-64, 64, 0, 0, 1, 0, 0, {}};
    return table;
}

std::array<CVertScale::ValueKind, CVertScale::kKindCount> g_kinds = startTable();

// log2(0.015625 * 60): index 0 stands for 0.9375.
const double kLogBase = std::log2(0.015625 * 60);

int densityUnits(int height)
{
    // Counts sixteenths of a pixel per value step, rounded down so that 128 steps fit: height 100
    // gives 12, or 0.75 pixel a step and 96 pixels in all. The minimum of 3 needs 24 pixels, even
    // in a lower area.
    return std::max(3, height * 16 / 128);
}

std::string numberText(long value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

} // namespace

void CVertScale::resetValueKinds()
{
    g_kinds = startTable();
}

CVertScale::ValueKind& CVertScale::valueKindAt(int kind)
{
    return g_kinds[static_cast<std::size_t>(std::clamp(kind, 0, kKindCount - 1))];
}

int CVertScale::VertCenter() const
{
    return headerHeight + (area.bottom - area.top - headerHeight) / 2;
}

int CVertScale::VertNote2Pix(int note, int centre) const
{
    const ValueKind& notes = valueKindAt(kNoteKind);
    // The zoom is in tenths of a pixel: at 30, a note 12 above the reference lies 30 * 12 / 10 =
    // 36 pixels above the centre.
    return centre + notes.zoomValue(notes.shownZoom) * (notes.shownReference - note) / 10;
}

int CVertScale::VertPix2Note(int y, int centre) const
{
    const ValueKind& notes = valueKindAt(kNoteKind);
    return (centre - y) * 10 / notes.zoomValue(notes.shownZoom) + notes.shownReference;
}

int CVertScale::rowTop(int row) const
{
    return headerHeight + row * GetLineHeight();
}

int CVertScale::rowAt(int y) const
{
    // The 1 taken off gives a row's top pixel to the row before: with 17-pixel lines and no
    // header, y 17 is still row 0 and y 18 is row 1.
    return (y - headerHeight - 1) / std::max(1, GetLineHeight());
}

int CVertScale::baseline() const
{
    return area.bottom - GetVertMargin();
}

void CVertScale::setValueDensity()
{
    // Depends on the area, header and margin, so it must be set again when one of them changes.
    valueDensity = densityUnits(baseline() - (GetVertMargin() + headerHeight)) * 0.0625;
}

void CVertScale::setCenteredDensity()
{
    centeredDensity = densityUnits(baseline() - (GetVertMargin() + headerHeight)) * 0.0625;
}

int CVertScale::valueToY(int value) const
{
    // 127 is drawn at 128 so that the highest value reaches the full height.
    const int v = value >= 127 ? 128 : std::max(0, value);
    return static_cast<int>(baseline() - v * valueDensity);
}

int CVertScale::centeredToY(int value) const
{
    // Moves -64..64 to 0..128; 63 and 64 both end at the top.
    const int shifted = value + 64;
    const int v = shifted >= 127 ? 128 : std::max(0, shifted);
    return static_cast<int>(baseline() - v * centeredDensity);
}

int CVertScale::centsToY(int value, int centre) const
{
    const ValueKind& cents = valueKindAt(kCentsKind);
    const int z = cents.zoomValue(cents.shownZoom);
    // Both distances are taken from the minimum, so they aren't negative within the range and
    // rounding doesn't change direction at 0. With zoom 10, minimum -1200 and reference 0, value
    // 55 gives 120 - 125, 5 pixels above the centre.
    return centre + z * (cents.shownReference - cents.minimum) / 100 - z * (value - cents.minimum) / 100;
}

int CVertScale::yToCents(int y, int centre) const
{
    const ValueKind& cents = valueKindAt(kCentsKind);
    return (centre - y) * 100 / cents.zoomValue(cents.shownZoom) + cents.shownReference;
}

int CVertScale::pixelsOfIndex(int index) const
{
    const ValueKind& log = valueKindAt(kLogKind);
    return static_cast<int>(static_cast<double>(index) * GetLineHeight() / log.zoomValue(log.shownZoom) + 0.5);
}

int CVertScale::pixelsOfValue(double value) const
{
    const ValueKind& log = valueKindAt(kLogKind);
    // A doubling of the value is 60 index steps: at zoom 6 and 17-pixel lines that is 17 * 60 / 6
    // = 170 pixels. The lower bound keeps zero and negative values out of log2.
    return static_cast<int>(GetLineHeight() * 60 * (std::log2(std::max(value, 0.0001)) - kLogBase)
            / log.zoomValue(log.shownZoom) + 0.5);
}

double CVertScale::valueOfPixels(int pixels) const
{
    const ValueKind& log = valueKindAt(kLogKind);
    return std::exp2(kLogBase + static_cast<double>(pixels) * log.zoomValue(log.shownZoom) / (GetLineHeight() * 60.0));
}

int CVertScale::valueToYLog(double value, int centre) const
{
    // Both terms count pixels from index 0, so their difference is the distance from the reference
    // at the centre.
    return centre + pixelsOfIndex(valueKindAt(kLogKind).shownReference) - pixelsOfValue(value);
}

double CVertScale::yToValueLog(int y, int centre) const
{
    return valueOfPixels(pixelsOfIndex(valueKindAt(kLogKind).shownReference) + centre - y);
}

double CVertScale::labelValueOfIndex(int index)
{
    const int octave = index / 60;
    if (octave >= 11)
        return 1920;
    // Values rise evenly inside an octave and double from one to the next: index 384 is octave 6
    // with 24 left over, so 84 * 1 = 84. Index 660 would give 60 * 32 = 1920, where the check
    // above pins all higher ones.
    return (index % 60 + 60) * std::exp2(octave - 6);
}

void CVertScale::setValueOrigin(int value)
{
    ValueKind& kind = currentKind();
    // Only newReference changes; the conversions read shownReference, so this alone moves nothing.
    kind.newReference = std::clamp(value, kind.minimum, kind.maximum);
}

void CVertScale::zoomValueScale(int delta)
{
    ValueKind& kind = currentKind();
    kind.newZoom = std::clamp(kind.newZoom + delta, 0, kind.zoomSteps - 1);
}

void CVertScale::drawVertScale(ScaleCanvas& canvas)
{
    // Keeps grid lines and labels that fall in the ruler band from painting over it; the clip is
    // lifted again after drawing.
    canvas.excludeClip({area.left, area.top, area.right, area.top + headerHeight});
    DrawUserVScale(canvas);
    canvas.resetClip();
}

void CVertScale::drawGridLine(ScaleCanvas& canvas, int y, long label)
{
    canvas.drawLine({area.left + leftMargin, y}, {area.right, y}, ScaleCanvas::Line::Solid, kBlack);
    canvas.drawText({area.left, y - 64, area.left + leftMargin - 2, y + 64}, numberText(label),
        ScaleCanvas::TextAlign::Right, kBlack);
}

void CVertScale::DrawUserVScale(ScaleCanvas& canvas)
{
    for (int note = 0; note <= 120; note += 12)
        drawGridLine(canvas, VertNote2Pix(note, VertCenter()), note);
}

namespace {
// Takes the values covered by one text line and picks a larger power of two, up to 128, so that
// labels don't overlap.
int gridStepForDensity(int unitsPerLine)
{
    if (unitsPerLine <= 7)
        return 8;
    if (unitsPerLine <= 15)
        return 16;
    if (unitsPerLine <= 31)
        return 32;
    if (unitsPerLine < 64)
        return 64;
    return 128;
}
} // namespace

void CVertScale::drawValueGrid(ScaleCanvas& canvas)
{
    const int span = std::max(1, valueToY(0) - valueToY(128));
    // With 17-pixel lines and a span of 256, one line covers 17 * 128 / 256 = 8 values, so the
    // step is 16, or 32 pixels.
    const int step = gridStepForDensity(GetLineHeight() * 128 / span);
    for (int v = 0; v <= 128; v += step)
        drawGridLine(canvas, valueToY(v), v == 128 ? 127 : v);
}

void CVertScale::drawCenteredGrid(ScaleCanvas& canvas)
{
    const int span = std::max(1, centeredToY(-64) - centeredToY(64));
    const int step = gridStepForDensity(GetLineHeight() * 128 / span);
    for (int v = -64; v <= 64; v += step)
        drawGridLine(canvas, centeredToY(v), v);
}

void CVertScale::drawCentsGrid(ScaleCanvas& canvas)
{
    static constexpr std::array<int, 10> kSteps{1, 2, 5, 10, 20, 50, 100, 200, 600, 1200};
    const ValueKind& cents = valueKindAt(kCentsKind);
    const int centre = VertCenter();
    int step = 1200;
    for (int candidate : kSteps) {
        // Takes the first step at least one text line high: at zoom 10 and 17-pixel lines, 100
        // gives 10 pixels and 200 gives 20, so 200 wins. If none is high enough, 1200 stays.
        if (std::abs(centsToY(0, centre) - centsToY(candidate, centre)) >= GetLineHeight()) {
            step = candidate;
            break;
        }
    }
    const int top = std::min(cents.maximum, yToCents(area.top - GetLineHeight(), centre));
    int bottom = std::max(cents.minimum, yToCents(area.bottom + GetLineHeight(), centre));
    // Rounds down to a multiple of the step so that the lines meet 0; floor is needed below zero,
    // where -130 with step 50 must give -150 and plain division would give -100.
    bottom = static_cast<int>(std::floor(static_cast<double>(bottom) / step)) * step;
    for (int v = bottom; v <= top; v += step)
        drawGridLine(canvas, centsToY(v, centre), v);
}

void CVertScale::drawLogGrid(ScaleCanvas& canvas)
{
    const ValueKind& log = valueKindAt(kLogKind);
    const int centre = VertCenter();
    const double upper = std::min(1000.0, yToValueLog(area.top - GetLineHeight(), centre));
    const double lower = yToValueLog(area.bottom + GetLineHeight(), centre);
    // The zoom value is the number of index steps per line height, which makes it the step between
    // label candidates too.
    const int step = std::max(1, log.zoomValue(log.shownZoom));
    for (int i = log.minimum; i < log.maximum; i += step) {
        const double v = labelValueOfIndex(i);
        if (v < lower)
            continue;
        // Label values grow with the index, so nothing after this one can be in range.
        if (v > upper)
            break;
        // Labels are whole numbers, so fractions are passed over: index 60 is 1.875 and gets no
        // line, index 64 is 64 / 32 = 2 and does.
        if (v == std::floor(v))
            drawGridLine(canvas, valueToYLog(v, centre), static_cast<long>(v));
    }
}
