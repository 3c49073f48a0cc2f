#pragma once

// A number display of the play panel: digits, a space, a decimal point and
// a narrow blank in cells of fixed widths, drawn right-aligned and centred
// in the display's rectangle less a 2-pixel margin; any other character is
// left out.

#include <QRect>

#include <string_view>
#include <vector>

class QPainter;

class CBitmapNum {
public:
    static constexpr int kCellWidth = 12;
    static constexpr int kHeight = 32;

    struct Glyph {
        char character;
        int x;      // left edge in the composed text
        int width;
    };

    CBitmapNum() = default;
    virtual ~CBitmapNum() = default;

    // The width of a character's glyph (0 for characters that are left out).
    static int glyphWidth(char character);
    // The glyphs of a text side by side, and their total width.
    static std::vector<Glyph> compose(std::string_view text, int& totalWidth);
    // Draws the text into the rectangle.
    void drawText(QPainter& painter, std::string_view text) const;

    QRect rect;
};
