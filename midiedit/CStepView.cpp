/*
 * Gives the event list its window and paints it with cached text. paintEvent notes the exposed
 * rectangle, and OnDraw then wraps the painter in a ListCanvas for that one paint and hands it to
 * drawList. Measuring and drawing both read the view's ShapedTextCache, so a text is shaped once
 * and its drawn width matches its measured one.
 */
#include "midiedit/CStepView.h"

#include "midiedit/MidiAccessibility.h"
#include "midiedit/MidiEditState.h"
#include "midiedit/QtScaleCanvas.h"
#include "midiedit/core/CUsrProfile.h"
#include "platform/speech/Zorod.h"
#include "platform/strings/StringTable.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QGlyphRun>
#include <QTextLayout>

#include <string>
#include <string_view>
#include <unordered_map>

// The list's rows are many short texts in one font, most of them repeated
// from row to row and page to page (numbers, names, labels): each text is
// shaped once into glyph runs and kept, then drawn from them at its place.
class ShapedTextCache {
public:
    struct Shaped {
        QList<QGlyphRun> runs;
        double width = 0.0;
    };
    // The returned reference holds only until a later call empties the cache. That happens when
    // the font changes or more than kMaxTexts texts are stored, even if the wanted text is among
    // them.
    const Shaped& get(std::string_view text, const QFont& font)
    {
        if (font != m_font || m_texts.size() > kMaxTexts) {
            m_texts.clear();
            m_font = font;
        }
        auto it = m_texts.find(text);
        if (it == m_texts.end()) {
            QTextLayout layout(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), font);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            layout.endLayout();
            Shaped shaped;
            shaped.runs = layout.glyphRuns();
            shaped.width = line.isValid() ? line.naturalTextWidth() : 0.0;
            it = m_texts.emplace(std::string(text), std::move(shaped)).first;
        }
        return it->second;
    }
    void clear() { m_texts.clear(); }

private:
    static constexpr std::size_t kMaxTexts = 8192;
    // Together with equal_to<> this lets find() take a string_view, so a hit builds no
    // std::string.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Shaped, Hash, std::equal_to<>> m_texts;
    QFont m_font;
};

namespace {

// Takes its font from the painter when constructed, so the font must be set on the painter before.
class ListCanvas : public QtScaleCanvas {
public:
    ListCanvas(QPainter& painter, ShapedTextCache& cache)
        : QtScaleCanvas(painter), m_painter(painter), m_cache(cache), m_font(painter.font()), m_metrics(m_font)
    {
    }

    void drawText(const gdi::Rect& rect, std::string_view text, TextAlign align, gdi::Color color) override
    {
        const ShapedTextCache::Shaped& shaped = m_cache.get(text, m_font);
        // Any alignment other than Right is centred. In a rectangle from 10 to 110, a text 40 wide
        // starts at 70 when right-aligned and at 40 when centred.
        const double x = align == TextAlign::Right ? rect.right - shaped.width : (rect.left + rect.right - shaped.width) / 2;
        const double y = rect.top + (rect.bottom - rect.top - m_metrics.height()) / 2.0;
        // The pen is changed only for a new colour. The flag is needed because the initial 0 is
        // itself a valid colour.
        if (!m_hasColour || color != m_colour) {
            m_painter.setPen(colorOf(color));
            m_colour = color;
            m_hasColour = true;
        }
        for (const QGlyphRun& run : shaped.runs)
            m_painter.drawGlyphRun(QPointF(x, y), run);
    }
    gdi::Size textExtent(std::string_view text) const override
    {
        // Adding 0.5 rounds to the nearest pixel: 12.4 gives 12, 12.5 gives 13.
        return {static_cast<int>(m_cache.get(text, m_font).width + 0.5), m_metrics.height()};
    }
    void drawLine(gdi::Point from, gdi::Point to, Line style, gdi::Color color) override
    {
        // The base may change the painter's pen, so the remembered colour is given up and the next
        // text sets it again.
        m_hasColour = false;
        QtScaleCanvas::drawLine(from, to, style, color);
    }

private:
    QPainter& m_painter;
    ShapedTextCache& m_cache;
    QFont m_font;
    QFontMetrics m_metrics;
    gdi::Color m_colour = 0;
    bool m_hasColour = false;
};

}  // namespace

CStepView::CStepView(CDwScrDoc* document, QWidget* parent)
    : CRecView(kEventList, parent), m_texts(std::make_unique<ShapedTextCache>())
{
    CUsrProfile::loadAll();
    setAccessibleName(QString::fromStdString(platform::StringTable::load(midiedit_state::kListWindow)));
    setScoreDocument(document);
    // Made before remeasure, because the client area leaves out the bar's strip. There is no
    // position to keep in sight yet, hence the false.
    CreateVertBar(0);
    remeasure(false);
    installMidiAccessibility(this);
}

CStepView::~CStepView()
{
    CUsrProfile::saveAll();
    destroyVertBar();
}

void CStepView::paintEvent(QPaintEvent* event)
{
    const QRect r = event->rect();
    // Stored before the base call, which leads to the drawing; the right and bottom edges lie one
    // past QRect's inclusive ones.
    updateRect = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    CRecView::paintEvent(event);
}

void CStepView::OnDraw(QPainter& painter)
{
    painter.setFont(QtScaleCanvas::viewFont());
    const QRect client = GetClientRect();
    // Intersecting narrows a clip already set instead of replacing it, and keeps rows out of the
    // bar's strip.
    painter.setClipRect(client, Qt::IntersectClip);
    ListCanvas canvas(painter, *m_texts);
    drawList(canvas);
}

void CStepView::focusInEvent(QFocusEvent* event)
{
    CRecView::focusInEvent(event);
    platform::Zorod::talk(platform::StringTable::load(midiedit_state::kListWindow));
    announceCurrentCell(true);
}
