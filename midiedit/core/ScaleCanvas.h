#pragma once

// The surface the MIDI views' scales and rulers draw on, in pixels: the
// views' own painter on screen, a recording one in tests. Text is drawn in
// the MIDI views' font.

#include "platform/gdi/DrawContext.h"

#include <string_view>

class ScaleCanvas {
public:
    enum class Line { Solid, Dotted };
    enum class TextAlign { Center, Right };

    virtual ~ScaleCanvas() = default;

    // A one-pixel line from `from` to `to`, both ends included.
    virtual void drawLine(gdi::Point from, gdi::Point to, Line style, gdi::Color color) = 0;
    // One line of text, vertically centred in the rectangle.
    virtual void drawText(const gdi::Rect& rect, std::string_view text, TextAlign align, gdi::Color color) = 0;
    virtual void fillRect(const gdi::Rect& rect, gdi::Color color) = 0;
    // Width and height of the text in the views' font.
    virtual gdi::Size textExtent(std::string_view text) const = 0;
    // Later drawing leaves the rectangle alone until the clipping is reset.
    virtual void excludeClip(const gdi::Rect& rect) = 0;
    virtual void resetClip() = 0;

    // What the clipping lets through: nothing set, one rectangle, or a region
    // of several rectangles; box is its bounding rectangle (not set for None).
    enum class ClipKind { None, Simple, Complex };
    virtual ClipKind clipBox(gdi::Rect& box) const
    {
        (void)box;
        return ClipKind::None;
    }
    // Later drawing stays inside the rectangle until the clipping is reset.
    virtual void intersectClip(const gdi::Rect& rect) { (void)rect; }
    // A rectangle filled with one colour and outlined in another, the
    // outline on its outermost pixels.
    virtual void drawRectangle(const gdi::Rect& rect, gdi::Color fill, gdi::Color outline)
    {
        fillRect(rect, fill);
        draw3dRect(rect, outline, outline);
    }
    // A one-pixel frame on the rectangle's outermost pixels: its top and left
    // edges in one colour, its bottom and right edges in the other.
    virtual void draw3dRect(const gdi::Rect& rect, gdi::Color topLeft, gdi::Color bottomRight)
    {
        const int right = rect.right - 1;
        const int bottom = rect.bottom - 1;
        drawLine({rect.left, rect.top}, {right - 1, rect.top}, Line::Solid, topLeft);
        drawLine({rect.left, rect.top}, {rect.left, bottom - 1}, Line::Solid, topLeft);
        drawLine({right, rect.top}, {right, bottom}, Line::Solid, bottomRight);
        drawLine({rect.left, bottom}, {right, bottom}, Line::Solid, bottomRight);
    }
};
