#pragma once

// An icon drawn anew at every size and state it is shown in, so that a
// picture read from the symbol dictionary follows the dictionary once that
// is loaded: the palette buttons' signs and the toolbar's buttons. The
// drawing works in logical units, ten to a pixel, which keep the cells and
// glyphs in whole units.

#include "platform/gdi/DrawContext.h"

#include <QIcon>
#include <QIconEngine>

#include <functional>
#include <utility>

class SignIconEngine final : public QIconEngine {
public:
    // Draws the picture into the box; `disabled` greys it.
    using Drawing = std::function<void(gdi::DrawContext& dc, const gdi::Rect& box, bool disabled)>;

    explicit SignIconEngine(Drawing drawing) : m_drawing(std::move(drawing)) {}
    static QIcon icon(Drawing drawing) { return QIcon(new SignIconEngine(std::move(drawing))); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override { return new SignIconEngine(m_drawing); }

private:
    Drawing m_drawing;
};
