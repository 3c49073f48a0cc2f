#pragma once

// The first part of every MIDI view's scale: the drawing area in client
// pixels, the ruler band at its top, the value-label column at its left, the
// rows of the list layout and the mark rectangle. The view answers the
// virtual operations: the song objects, the font, the colours, the kind.

#include "platform/gdi/DrawContext.h"

#include <cstdint>
#include <string_view>

class CMeasure;
class CStream;
class CUsrColor;
class ScaleCanvas;
struct UsrLogFont;

class CMothScale {
public:
    // View kinds as GetViewKind answers them.
    static constexpr int kTickKind = 1;
    static constexpr int kListKind = 2;

    CMothScale();
    virtual ~CMothScale() = default;

    // ---- what the view answers ----
    virtual int GetLineHeight() const = 0;
    virtual const UsrLogFont& GetUserFont() const = 0;
    virtual CUsrColor& GetUserColor() = 0;
    virtual int VertCenter() const { return 0; }
    virtual int TickToPix(std::int32_t) const { return 0; }
    virtual std::int32_t PixToTick(int) const { return 0; }
    virtual int VertNote2Pix(int, int) const { return 0; }
    virtual int VertPix2Note(int, int) const { return 0; }
    // Pixels kept free above and below the value range.
    virtual int GetVertMargin() const { return 0; }
    virtual CStream* GetPhrsClass() { return nullptr; }
    virtual CMeasure* GetMeasClass() { return nullptr; }
    virtual CStream* GetBuffClass() { return nullptr; }
    virtual int GetViewKind() const = 0;
    // True for a row view (the event list).
    virtual bool IsRView() const = 0;

    // The list layout: a 12-pixel selection-mark column, no ruler band.
    void setListArea(const gdi::Rect& rect);
    // The ruler layout: a band as high as the sample text (+1) and a value
    // column as wide as it (+4), measured in the views' font.
    void setRulerArea(const ScaleCanvas& measurer, const gdi::Rect& rect, std::string_view sample);
    static gdi::Size textExtent(const ScaleCanvas& measurer, std::string_view text);
    // The mark rectangle in pixels when it is active and not empty.
    bool markRect(gdi::Rect& rect) const;

    gdi::Rect area{};
    int rulerTextTop = 0;
    int headerHeight = 0;
    int leftMargin = 0;
    int visibleRows = 0;
    // A band the tick views fill when active; set by no view.
    std::int32_t markFirstTick = 0;
    std::int32_t markLastTick = 0;
    int markFirstValue = 0;
    int markLastValue = 0;
    bool markActive = false;
    // Added to the 0-based beat in measure.beat numbers.
    int beatNumberOffset = 1;
};
