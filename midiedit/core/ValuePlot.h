#pragma once

// What the value view plots of the song over time, one kind at a time: the
// velocity of each note as a bar from its start to its end, outlined in
// black and inside that in its line's colour; pitch bends and the values of
// seven controllers as 5-pixel squares in their line's colour; the tempo as a
// 3-pixel box from each change to the next. Each kind is a row of the scale's
// value-kind table, whose range, mapping and grid it uses.

#include "midiedit/core/RollBars.h"
#include "midiedit/core/ScaleCanvas.h"

#include <cstdint>
#include <span>

class CHorzScale;
class CUsrColor;
class CVertScale;
struct tagAEFORM;

class ValuePlot {
public:
    // What a kind reads of the song.
    enum class Source { Velocity, PitchBend, Tempo, Controller };
    // How its values map to heights: 0 .. 127, -64 .. +64, cents, or the
    // logarithmic scale of the tempo.
    enum class Mapping { Value, Centered, Cents, Log };
    // How it is drawn.
    enum class Mark { Bar, Square, Box };

    struct Kind {
        int valueKind;     // row of the value-kind table
        const char* name;  // the kind menu's text
        Source source;
        int controller;    // the controller number of a Controller kind
        Mapping mapping;
        Mark mark;
    };

    // Rows of the value-kind table that the kinds use.
    static constexpr int kVelocity = 1;
    static constexpr int kPitchBend = 5;
    static constexpr int kTempo = 8;
    static constexpr int kModulation = 16;
    static constexpr int kVolume = 19;
    static constexpr int kPan = 20;
    static constexpr int kExpression = 21;
    static constexpr int kReverb = 26;
    static constexpr int kChorus = 28;
    static constexpr int kCeleste = 29;

    static constexpr int kSquareSize = 5;
    static constexpr int kBoxHeight = 3;
    // Pixels kept free above and below the values, so that a square at either
    // end of the range is whole.
    static constexpr int kVertMargin = 3;
    // The scale menu's text of a step of the tempo scale (index steps per line).
    static constexpr const char* kScaleText = " %3d Scale m.m.";

    // The kinds in the order of the kind menu.
    static std::span<const Kind> kinds();
    // The kind of a value-kind row; null for a row the view does not plot.
    static const Kind* kindOf(int valueKind);

    // The value the record gives the kind; false when the kind does not plot it.
    static bool valueOf(const Kind& kind, const tagAEFORM& record, double& value);
    // The height of a value of the kind on the scale.
    static int yOf(const CVertScale& scale, const Kind& kind, double value);

    // A note's velocity bar, standing on the zero line.
    static gdi::Rect velocityBar(const CHorzScale& scale, const tagAEFORM& note);
    // The square of a value at a tick.
    static gdi::Rect square(const CHorzScale& scale, const Kind& kind, std::int32_t tick, double value);
    // The tempo box from a change to the next (or to the data area's right edge).
    static gdi::Rect tempoBox(const CHorzScale& scale, std::int32_t from, int rightX, double bpm);

    // The value scale of the kind at the left edge: its grid.
    static void drawGrid(CVertScale& scale, const Kind& kind, ScaleCanvas& canvas);

    struct Scene {
        const CUsrColor* colors = nullptr;
        // The view's client area less its bars.
        gdi::Rect dataArea{};
        // The longest note of the song in ticks.
        std::int32_t longestNote = 0;
    };
    struct Outcome {
        int bars = 0;
        int squares = 0;
        int boxes = 0;
        // The status of a record that could not be read (the plot ended there), 0 for none.
        int readFailure = 0;
    };
    // Plots the kind's values in the canvas's clip box (widened by a square;
    // the whole data area when the clipping is not one rectangle).
    static Outcome draw(const CHorzScale& scale, const Kind& kind, const Scene& scene, RollBars::Records& song,
        ScaleCanvas& canvas);
};
