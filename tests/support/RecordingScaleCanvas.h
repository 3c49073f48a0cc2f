#pragma once

// A MIDI view canvas that records what is drawn on it, in order, with a clip
// box the test chooses. Text is measured as 7 x 13 pixels a character.

#include "midiedit/core/ScaleCanvas.h"

#include <string>
#include <vector>

class RecordingScaleCanvas : public ScaleCanvas {
public:
    enum class Op { Line, Text, Fill, Rectangle, Frame3d, ExcludeClip, IntersectClip, ResetClip };
    struct Call {
        Op op;
        gdi::Rect rect{};
        gdi::Color color = 0;   // line, text or fill colour; the frame's upper-left colour
        gdi::Color second = 0;  // the rectangle's outline; the frame's lower-right colour
        std::string text;
    };

    void drawLine(gdi::Point from, gdi::Point to, Line style, gdi::Color color) override;
    void drawText(const gdi::Rect& rect, std::string_view text, TextAlign align, gdi::Color color) override;
    void fillRect(const gdi::Rect& rect, gdi::Color color) override;
    gdi::Size textExtent(std::string_view text) const override;
    void excludeClip(const gdi::Rect& rect) override;
    void resetClip() override;
    ClipKind clipBox(gdi::Rect& box) const override;
    void intersectClip(const gdi::Rect& rect) override;
    void drawRectangle(const gdi::Rect& rect, gdi::Color fill, gdi::Color outline) override;
    void draw3dRect(const gdi::Rect& rect, gdi::Color topLeft, gdi::Color bottomRight) override;

    // The calls of one kind, in order.
    std::vector<Call> callsOf(Op op) const;

    std::vector<Call> calls;
    // What clipBox answers.
    ClipKind clipKind = ClipKind::None;
    gdi::Rect clip{};
};
