#pragma once

// The scales' canvas on a QPainter, with the MIDI views' font; and that font
// made from the logical description of the settings file.

#include "midiedit/core/ScaleCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QRegion>

class QPainter;
struct UsrLogFont;

class QtScaleCanvas : public ScaleCanvas {
public:
    explicit QtScaleCanvas(QPainter& painter);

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

    // The views' font; a face the system lacks falls back to a fixed-pitch one.
    static QFont viewFont();
    static QFont fontOf(const UsrLogFont& font);
    static QColor colorOf(gdi::Color color);

private:
    QPainter& m_painter;
    QRegion m_baseClip;
    bool m_hadClip;
};

// Measures text in the views' font without a painter.
class QtTextMeasurer : public ScaleCanvas {
public:
    QtTextMeasurer() : m_metrics(QtScaleCanvas::viewFont()) {}
    void drawLine(gdi::Point, gdi::Point, Line, gdi::Color) override {}
    void drawText(const gdi::Rect&, std::string_view, TextAlign, gdi::Color) override {}
    void fillRect(const gdi::Rect&, gdi::Color) override {}
    gdi::Size textExtent(std::string_view text) const override;
    void excludeClip(const gdi::Rect&) override {}
    void resetClip() override {}

private:
    QFontMetrics m_metrics;
};
