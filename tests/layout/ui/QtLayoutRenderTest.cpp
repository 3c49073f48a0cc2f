// Renders a laid-out page through the QPainter canvas into a PNG in the build
// folder (for a look) and checks that braille dots land in their cells.

#include "layout/LayoutFixture.h"

#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "platform/gdi/QtDrawContext.h"
#include "support/RenderFolder.h"

#include <QImage>
#include <QPainter>

#include <filesystem>

namespace {

using codes::LineChange;

class QtLayoutRenderTest : public LayoutTest {};

int darkPixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 128)
                ++dark;
    return dark;
}

TEST_F(QtLayoutRenderTest, APageRendersToAnImageWithItsBrailleDots)
{
    makeScore({0, 0}).header({codes::letter(0), codes::letter(1), codes::letter(2), LineChange});
    for (int m = 0; m < 6; ++m)
        builder->measure({{codes::note(m % 7, 3), codes::note((m + 2) % 7, 3), codes::BarLine, LineChange},
                          {codes::note((m + 4) % 7, 2), codes::BarLine, LineChange}});
    builder->score().getPart(-1, 0)->getSymbol(1)->m_translate = 0;
    GlLayout& layout = relayout();
    view.client = {0, 0, layout.getDocumentWidth(), layout.getDocumentHeight()};

    constexpr double kScale = 0.5;  // device pixels per tenth of a millimetre
    QImage image(static_cast<int>(layout.getDocumentWidth() * kScale), static_cast<int>(layout.getDocumentHeight() * kScale),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        gdi::QtDrawContext dc(painter, kScale);
        layout.draw(dc);
    }
    const std::filesystem::path file = renderFolder() / "layout-page.png";
    EXPECT_TRUE(image.save(QString::fromStdString(file.string())));

    // The first cell of the header line ("a", dot 1) lies in its cell box.
    const GlLine* header = layout.findLine(1);
    const int left = static_cast<int>((metrics().leftMargin + leftAreaWidth()) * kScale);
    const int top = static_cast<int>((metrics().topMargin + header->brailleY()) * kScale);
    const int cell = static_cast<int>(48 * kScale);
    EXPECT_GT(darkPixels(image, QRect(left, top, cell, cell)), 0);
    // The blank area left of the labels stays white.
    EXPECT_EQ(darkPixels(image, QRect(0, top, static_cast<int>(metrics().leftMargin * kScale) - 1, cell)), 0);
}

} // namespace
