#pragma once

// The drawing primitives of a staff mark: lines, texts in the music and text
// fonts, and filled curves. A primitive keeps its coordinates relative to an
// anchor that the mark supplies only when it draws, so a mark can be laid out
// once and drawn wherever its note lands, or stretched between two notes.
// The primitives of one mark form a singly linked list; an element owns the
// rest of its list. Elements live in the mark pool's storage, like marks.

#include "layout/marks/GlMarkPool.h"
#include "platform/gdi/DrawContext.h"

#include <memory>
#include <string>
#include <string_view>

class GlLayout;
class GlM_String;

class GlM_Elem {
public:
    static constexpr int kUnset = -999;

    virtual ~GlM_Elem();
    GlM_Elem(const GlM_Elem&) = delete;
    GlM_Elem& operator=(const GlM_Elem&) = delete;

    static void* operator new(std::size_t bytes) { return GlMarkPool::allocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept { GlMarkPool::deallocate(block, bytes); }

    virtual void moveY(int dy) = 0;
    virtual void moveX(int dx) = 0;
    virtual void move(int dx, int dy)
    {
        moveX(dx);
        moveY(dy);
    }
    // Drawn stretched between two anchors: the first point(s) by (ax, ay),
    // the last by (bx, by).
    virtual void drawBetween(GlLayout& layout, int ax, int ay, int bx, int by) = 0;
    // Drawn moved by one offset.
    virtual void drawAt(GlLayout& layout, int dx, int dy) = 0;
    // Drawn at its own coordinates.
    virtual void draw(GlLayout& layout) = 0;
    // Point i (a line's 0 or 1, a curve's 0 to 3; a string's position for any i).
    virtual gdi::Point& point(int i) = 0;
    virtual std::string dump() const = 0;
    // The element as a string, else null: asked of every note head several
    // times on every relayout, where a cast or a virtual call would cost more
    // than the question.
    GlM_String* asString();

    GlM_Elem* next() const { return m_next.get(); }
    int isFramed() const { return m_framed; }
    void setFramed(int framed) { m_framed = framed; }

protected:
    GlM_Elem() = default;
    explicit GlM_Elem(bool isString) : m_isString(isString) {}

private:
    friend class GlMark;
    std::unique_ptr<GlM_Elem> m_next;
    int m_framed = 0;
    bool m_isString = false;
};

class GlM_Line final : public GlM_Elem {
public:
    // Styles: the current pen, the dotted pen, the thick pen, a filled bar, a
    // thick filled bar, the dashed pen.
    static constexpr int kPlain = 0;
    static constexpr int kDotted = 1;
    static constexpr int kThick = 2;
    static constexpr int kBar = 3;
    static constexpr int kThickBar = 4;
    static constexpr int kDashed = 5;

    GlM_Line() = default;
    GlM_Line(int x1, int y1, int x2, int y2, int style = kPlain);

    void moveY(int dy) override;
    void moveX(int dx) override;
    void drawBetween(GlLayout& layout, int ax, int ay, int bx, int by) override;
    void drawAt(GlLayout& layout, int dx, int dy) override;
    void draw(GlLayout& layout) override;
    gdi::Point& point(int i) override;
    std::string dump() const override;

    void setPoints(int x1, int y1, int x2, int y2);
    int getStyle() const { return m_style; }
    void setStyle(int style) { m_style = style; }
    const gdi::Point& from() const { return m_p1; }
    const gdi::Point& to() const { return m_p2; }

private:
    void stroke(GlLayout& layout, gdi::Point a, gdi::Point b, bool ownCoordinates) const;

    gdi::Point m_p1{kUnset, kUnset};
    gdi::Point m_p2{kUnset, kUnset};
    int m_style = kPlain;
};

class GlM_String final : public GlM_Elem {
public:
    static constexpr int kMusicFontKind = 4;
    static constexpr int kMusicTextFontKind = 14;

    explicit GlM_String(std::string_view text = {}, int fontKind = kMusicFontKind);
    // A null text gives an empty text.
    explicit GlM_String(const char* text);
    GlM_String(char character, int fontKind);
    // One character of the music text font, with a width and a height.
    GlM_String(char character, int width, int height);

    void moveY(int dy) override { m_pos.y += dy; }
    void moveX(int dx) override { m_pos.x += dx; }
    // A string is not stretched: it draws nothing.
    void drawBetween(GlLayout&, int, int, int, int) override {}
    void drawAt(GlLayout& layout, int dx, int dy) override;
    void draw(GlLayout& layout) override;
    gdi::Point& point(int) override { return m_pos; }
    std::string dump() const override;

    void setPos(int x, int y) { m_pos = {x, y}; }
    void setPos(gdi::Point p) { m_pos = p; }
    const gdi::Point& pos() const { return m_pos; }
    void appendText(std::string_view text) { m_text += text; }
    void setText(std::string_view text) { m_text = text; }
    const std::string& getText() const { return m_text; }
    int getFontKind() const { return m_fontKind; }
    void setFontKind(int kind) { m_fontKind = kind; }
    // Valid once the string has been drawn at its own coordinates.
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }

private:
    gdi::Point m_pos{kUnset, kUnset};
    std::string m_text;
    int m_fontKind = kMusicFontKind;
    int m_width = 0;
    int m_height = 0;
};

inline GlM_String* GlM_Elem::asString()
{
    return m_isString ? static_cast<GlM_String*>(this) : nullptr;
}

class GlM_Curve final : public GlM_Elem {
public:
    GlM_Curve() = default;

    void moveY(int dy) override;
    void moveX(int dx) override;
    void drawBetween(GlLayout& layout, int ax, int ay, int bx, int by) override;
    void drawAt(GlLayout& layout, int dx, int dy) override;
    void draw(GlLayout& layout) override;
    gdi::Point& point(int i) override;
    std::string dump() const override;

    // The slur from (x1, y1) to (x2, y2): side 1 above, 0 below; the limits
    // are the highest top and the lowest bottom of the notes under it (0: none).
    void setSlur(int x1, int y1, int x2, int y2, int topLimit, int bottomLimit, int side, int sameMeasure);
    const gdi::Point& p(int i) const { return m_points[static_cast<std::size_t>(i & 3)]; }

private:
    gdi::Point m_points[4]{{kUnset, kUnset}, {kUnset, kUnset}, {kUnset, kUnset}, {kUnset, kUnset}};
};
