/*
 * Turns song records into velocity bars, value squares and tempo boxes on a scale of time by
 * value. A row of the kind table decides which records count, how a value becomes a height and
 * which mark is drawn; valueOf, yOf, drawGrid and draw branch on those columns. draw turns the
 * clip box into a range of ticks, walks the records from a start that suits the mark and stops at
 * the first one past the right edge, so it needs them in tick order. No state is kept between
 * calls.
 */
#include "midiedit/core/ValuePlot.h"

#include "libs/dwmms/tagAEFORM.h"
#include "midiedit/core/CHorzScale.h"
#include "midiedit/core/CUsrColor.h"
#include "midiedit/core/EventColumns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using Kind = ValuePlot::Kind;
using Source = ValuePlot::Source;
using Mapping = ValuePlot::Mapping;
using Mark = ValuePlot::Mark;

using event_list::kPanController;

// kindOf finds a row by its first column, so that number must stay unique, and tempoBox counts on
// the tempo row being here. The controller column is read for controller rows alone.
constexpr std::array<Kind, 10> kKinds{{
    {ValuePlot::kVelocity, "Velocity", Source::Velocity, 0, Mapping::Value, Mark::Bar},
    {ValuePlot::kPitchBend, "Pitch Bend", Source::PitchBend, 0, Mapping::Cents, Mark::Square},
    {ValuePlot::kTempo, "Tempo", Source::Tempo, 0, Mapping::Log, Mark::Box},
    {ValuePlot::kModulation, "Modulation", Source::Controller, 1, Mapping::Value, Mark::Square},
    {ValuePlot::kVolume, "Volume", Source::Controller, 7, Mapping::Value, Mark::Square},
    {ValuePlot::kPan, "Pan", Source::Controller, kPanController, Mapping::Centered, Mark::Square},
    {ValuePlot::kExpression, "Expression", Source::Controller, 11, Mapping::Value, Mark::Square},
    {ValuePlot::kReverb, "Reverb", Source::Controller, 91, Mapping::Value, Mark::Square},
    {ValuePlot::kChorus, "Chorus", Source::Controller, 93, Mapping::Value, Mark::Square},
    {ValuePlot::kCeleste, "Celeste", Source::Controller, 94, Mapping::Value, Mark::Square},
}};

constexpr gdi::Color kBlack = gdi::rgb(0, 0, 0);
constexpr long kSongStart = std::numeric_limits<std::int32_t>::min();

gdi::Color colorOf(const CUsrColor& colors, const tagAEFORM& record)
{
    return colors.lineColor(record.line() & (CUsrColor::kLines - 1));
}

} // namespace

std::span<const ValuePlot::Kind> ValuePlot::kinds()
{
    return kKinds;
}

const ValuePlot::Kind* ValuePlot::kindOf(int valueKind)
{
    const auto found = std::find_if(kKinds.begin(), kKinds.end(), [valueKind](const Kind& k) {
        return k.valueKind == valueKind;
    });
    return found != kKinds.end() ? &*found : nullptr;
}

// On false the value may still have been written, with an infinity or NaN from a bend or tempo, so
// callers use it only after true.
bool ValuePlot::valueOf(const Kind& kind, const tagAEFORM& record, double& value)
{
    switch (kind.source) {
    case Source::Velocity:
        if (record.kind() != AeKind::Note)
            return false;
        value = record.velocity();
        return true;
    case Source::PitchBend:
    case Source::Tempo:
        if (record.kind() != (kind.source == Source::Tempo ? AeKind::Tempo : AeKind::PitchBend))
            return false;
        // Cents, or quarter notes a minute.
        value = event_list::storedValue(
            record, event_list::fieldOf(kind.source == Source::Tempo ? event_list::Group::Tempo : event_list::Group::Pitch, 0));
        return std::isfinite(value);
    case Source::Controller:
        if (record.kind() != AeKind::ControlChange || record.u8(tagAEFORM::kPayloadOffset) != kind.controller)
            return false;
        // The pan is kept from -64 to +63.
        value = event_list::storedValue(record, event_list::fieldOf(event_list::Group::Control, 0));
        return true;
    }
    return false;
}

int ValuePlot::yOf(const CVertScale& scale, const Kind& kind, double value)
{
    // Clamped before rounding so that a huge value still fits an int. Halves round away from zero:
    // 63.5 gives 64.
    const auto whole = [value] {
        return static_cast<int>(std::lround(std::clamp(value, -1.0e6, 1.0e6)));
    };
    switch (kind.mapping) {
    case Mapping::Value:
        return scale.valueToY(whole());
    case Mapping::Centered:
        return scale.centeredToY(whole());
    case Mapping::Cents:
        return scale.centsToY(whole(), scale.VertCenter());
    case Mapping::Log:
        break;
    }
    return scale.valueToYLog(value, scale.VertCenter());
}

gdi::Rect ValuePlot::velocityBar(const CHorzScale& scale, const tagAEFORM& note)
{
    const std::int32_t start = note.tick();
    const int left = scale.TickToPix(start);
    // At least three pixels wide, so that a column of colour is left between the black sides. With
    // left at 100, a note ending at pixel 100 gives 103, and one ending at 140 gives 141.
    const int right = std::max(scale.TickToPix(start + note.gate()), left + 2) + 1;
    return {left, scale.valueToY(note.velocity()), right, scale.baseline() + 1};
}

gdi::Rect ValuePlot::square(const CHorzScale& scale, const Kind& kind, std::int32_t tick, double value)
{
    const int x = scale.TickToPix(tick);
    const int y = yOf(scale, kind, value);
    // Half of 5 is 2, so x = 50 gives the edges 48 and 53, five pixels with the value's own in the
    // middle.
    const int half = kSquareSize / 2;
    return {x - half, y - half, x - half + kSquareSize, y - half + kSquareSize};
}

gdi::Rect ValuePlot::tempoBox(const CHorzScale& scale, std::int32_t from, int rightX, double bpm)
{
    const int x = scale.TickToPix(from);
    const int y = yOf(scale, *kindOf(kTempo), bpm) - kBoxHeight / 2;
    return {x, y, std::max(rightX, x + 1), y + kBoxHeight};
}

void ValuePlot::drawGrid(CVertScale& scale, const Kind& kind, ScaleCanvas& canvas)
{
    // The same choice as in yOf: grid and heights must follow one mapping, or the lines would not
    // match the marks.
    switch (kind.mapping) {
    case Mapping::Value:
        scale.drawValueGrid(canvas);
        return;
    case Mapping::Centered:
        scale.drawCenteredGrid(canvas);
        return;
    case Mapping::Cents:
        scale.drawCentsGrid(canvas);
        return;
    case Mapping::Log:
        scale.drawLogGrid(canvas);
        return;
    }
}

ValuePlot::Outcome ValuePlot::draw(const CHorzScale& scale, const Kind& kind, const Scene& scene,
    RollBars::Records& song, ScaleCanvas& canvas)
{
    Outcome outcome;
    if (!scene.colors)
        return outcome;
    const RollBars::Columns columns = RollBars::drawnColumns(canvas, scene.dataArea, kSquareSize, true);
    const long leftTick = scale.PixToTick(columns.left);
    const long rightTick = scale.PixToTick(columns.right);
    canvas.intersectClip(scene.dataArea);

    switch (kind.mark) {
    case Mark::Bar: {
        // The records are ordered by start, so a note sounding at the left edge may lie far back.
        // With leftTick 5000 and a look-behind of 1920 ticks the walk begins at 3080.
        const long lookBehind = std::max<long>(RollBars::kLookBehind, scene.longestNote);
        const long from = std::max(leftTick - lookBehind, kSongStart);
        outcome.readFailure = RollBars::walkRecords(song, from, [&](const tagAEFORM& note) {
            if (note.tick() > rightTick)
                return false;
            double velocity = 0;
            if (!valueOf(kind, note, velocity) || static_cast<long>(note.tick()) + note.gate() < leftTick)
                return true;
            const gdi::Rect bar = velocityBar(scale, note);
            canvas.draw3dRect(bar, kBlack, kBlack);
            const gdi::Rect inside{bar.left + 1, bar.top + 1, bar.right - 1, bar.bottom - 1};
            if (inside.right > inside.left && inside.bottom > inside.top) {
                const gdi::Color color = colorOf(*scene.colors, note);
                canvas.draw3dRect(inside, color, color);
            }
            ++outcome.bars;
            return true;
        });
        break;
    }
    case Mark::Square:
        // A square has no length in time, and the columns were already widened by its size, so no
        // look-behind is needed.
        outcome.readFailure = RollBars::walkRecords(song, leftTick, [&](const tagAEFORM& record) {
            if (record.tick() > rightTick)
                return false;
            double value = 0;
            if (valueOf(kind, record, value)) {
                canvas.fillRect(square(scale, kind, record.tick(), value), colorOf(*scene.colors, record));
                ++outcome.squares;
            }
            return true;
        });
        break;
    case Mark::Box: {
        // Each tempo holds until the next; the one in force at the left edge
        // may have begun long before it.
        struct Change {
            std::int32_t tick;
            double bpm;
            gdi::Color color;
        };
        // The latest change, not yet drawn because its right edge is the tick of the next one.
        std::optional<Change> held;
        const auto drawHeld = [&](int rightX) {
            if (!held)
                return;
            canvas.drawRectangle(tempoBox(scale, held->tick, rightX, held->bpm), held->color, kBlack);
            ++outcome.boxes;
        };
        outcome.readFailure = RollBars::walkRecords(song, kSongStart, [&](const tagAEFORM& record) {
            double bpm = 0;
            if (!valueOf(kind, record, bpm))
                return true;
            // Changes before the left edge only replace the held one. With leftTick 1000,
            // rightTick 3000 and changes at 0, 480, 1920 and 4000, nothing is drawn until 1920
            // closes the box from 480; 4000 closes the one from 1920 and ends the walk.
            if (record.tick() >= leftTick)
                drawHeld(scale.TickToPix(record.tick()));
            held = Change{record.tick(), bpm, colorOf(*scene.colors, record)};
            if (record.tick() > rightTick) {
                // This change begins past the right edge; left held, it would be drawn by the call
                // after the walk.
                held.reset();
                return false;
            }
            return true;
        });
        // If no later change closed the last box, it runs to the edge of the data area.
        drawHeld(scene.dataArea.right);
        break;
    }
    }
    canvas.resetClip();
    return outcome;
}
