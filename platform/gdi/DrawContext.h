#pragma once

// The drawing surface of the braille document and of the staff notation: a
// device context in the manner the layout draws, with one selected pen, brush
// and font, a text colour, a text alignment and a background mode. Every
// coordinate is a logical unit of a tenth of a millimetre with y growing
// downward; each backend maps that unit to its device (a widget, a printer, a
// PDF file, an image) or records the calls for tests.
//
// Selecting a pen, brush or font answers the one it replaces, so the caller
// can put the context back as it found it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gdi {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Red in the low byte, then green, then blue.
using Color = std::uint32_t;
constexpr Color rgb(int red, int green, int blue)
{
    return static_cast<Color>(red & 0xFF) | static_cast<Color>(green & 0xFF) << 8
         | static_cast<Color>(blue & 0xFF) << 16;
}
constexpr int redOf(Color color) { return static_cast<int>(color & 0xFF); }
constexpr int greenOf(Color color) { return static_cast<int>((color >> 8) & 0xFF); }
constexpr int blueOf(Color color) { return static_cast<int>((color >> 16) & 0xFF); }

enum class PenStyle { Solid, Dot, Dash, Null };

// Width 0 is the one-pixel pen of the device. A geometric pen has flat end
// caps and bevel joins and is always as wide as its width.
struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 0;
    Color color = 0;
    bool geometric = false;
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
    Color color = rgb(255, 255, 255);
    bool hollow = false;
    friend bool operator==(const Brush&, const Brush&) = default;
};

// The faces the program draws with. The braille face draws cells as dots;
// the three music faces draw glyph codes (one byte each) of the music font;
// the others draw UTF-8 text.
enum class FontFace { Braille, System, Gothic, QvMusic, OrnMusic, DotwenMusic };

constexpr bool isMusicFace(FontFace face)
{
    return face == FontFace::QvMusic || face == FontFace::OrnMusic || face == FontFace::DotwenMusic;
}

struct Font {
    FontFace face = FontFace::System;
    int height = 0;       // cell height in logical units
    int weight = 400;     // 400 regular, 700 bold
    bool italic = false;
    int charset = 1;
    friend bool operator==(const Font&, const Font&) = default;
};

// Text alignment: horizontal (left 0, right 2, centre 6) plus vertical (top 0,
// bottom 8, baseline 24), the anchor being the point given to textOut.
namespace align {
inline constexpr int kLeftTop = 0;
inline constexpr int kRight = 2;
inline constexpr int kCenter = 6;
inline constexpr int kBottom = 8;
inline constexpr int kBaseline = 24;
inline constexpr int kHorizontalMask = 6;
inline constexpr int kVerticalMask = 24;
} // namespace align

enum class BkMode { Opaque, Transparent };

// A closed outline of straight and cubic pieces.
class Path {
public:
    enum class Op { MoveTo, LineTo, CubicTo, Close };
    struct Element {
        Op op;
        Point points[3];
    };

    void moveTo(Point p) { m_elements.push_back({Op::MoveTo, {p, {}, {}}}); }
    void lineTo(Point p) { m_elements.push_back({Op::LineTo, {p, {}, {}}}); }
    void cubicTo(Point c1, Point c2, Point end) { m_elements.push_back({Op::CubicTo, {c1, c2, end}}); }
    void close() { m_elements.push_back({Op::Close, {}}); }
    const std::vector<Element>& elements() const { return m_elements; }

private:
    std::vector<Element> m_elements;
};

class DrawContext {
public:
    virtual ~DrawContext() = default;

    // Selection of the drawing objects; each answers the one it replaces.
    virtual Pen selectPen(const Pen& pen) = 0;
    virtual Brush selectBrush(const Brush& brush) = 0;
    virtual Font selectFont(const Font& font) = 0;
    virtual Pen currentPen() const = 0;
    virtual Font currentFont() const = 0;
    // Each answers the previous value.
    virtual int setTextAlign(int alignment) = 0;
    virtual Color setTextColor(Color color) = 0;
    virtual BkMode setBkMode(BkMode mode) = 0;

    // A line with the current pen.
    virtual void drawLine(Point from, Point to) = 0;
    // A closed polygon, outlined with the pen and filled with the brush.
    virtual void drawPolygon(std::span<const Point> points) = 0;
    // A rectangle, outlined with the pen and filled with the brush.
    virtual void drawRectangle(const Rect& rect) = 0;
    // A closed path, outlined with the pen and filled with the brush.
    virtual void drawPath(const Path& path) = 0;
    // Text with the current font and text colour, anchored at the point by
    // the text alignment.
    virtual void textOut(Point anchor, std::string_view text) = 0;
    // Width and height of the text in the current font.
    virtual Size textExtent(std::string_view text) const = 0;
    // One line of text centred in the rectangle.
    virtual void drawTextInRect(const Rect& rect, std::string_view text) = 0;
    // One braille cell of the current (braille) font, in the text colour,
    // anchored like a character of text. dots: bit 0 dot 1 ... bit 5 dot 6.
    virtual void drawBrailleCell(Point anchor, std::uint8_t dots) = 0;
    // Inverts the colours inside the rectangle, as the screen shows a
    // selection; a device that draws no screen picture (an embosser) ignores it.
    virtual void invertRect(const Rect& rect) { (void)rect; }

    // True while the context belongs to a printer or its preview.
    virtual bool isPrinting() const = 0;
};

} // namespace gdi
