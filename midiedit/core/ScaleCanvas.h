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
};
