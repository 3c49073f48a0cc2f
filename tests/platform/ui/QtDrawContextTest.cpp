// The QPainter canvas draws the music faces through the glyphs of the
// engraving font; what a glyph code paints is checked on an image.

#include "platform/gdi/QtDrawContext.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

namespace {

// Paints one glyph code of the staff music face, anchored as the staff marks
// anchor it (baseline, centred), and counts the pixels it inked.
int inkedPixels(const std::string& codes)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        gdi::QtDrawContext dc(painter, 1.0);
        dc.selectFont(gdi::Font{gdi::FontFace::QvMusic, 160, 400, false, 2});
        dc.setTextAlign(gdi::align::kBaseline | gdi::align::kCenter);
        dc.textOut({100, 100}, codes);
    }
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    return inked;
}

TEST(QtDrawContext, HalfAndQuarterNotesPaintNoSecondStemAtTheirStemEnd)
{
    // The staff marks draw a note's stem as a line and then its flag code at
    // the stem end; half and quarter notes have no flag, so their flag codes
    // must leave the page blank rather than stand a headless stem there.
    for (const char* code : {"h", "H", "q", "Q"})
        EXPECT_EQ(inkedPixels(code), 0) << "flag code " << code;
    EXPECT_GT(inkedPixels("e"), 0) << "an eighth's flag is still drawn";
    // A head with its stem code, as the toolbar pictures a note, keeps the stem.
    EXPECT_GT(inkedPixels("oq"), inkedPixels("o"));
    EXPECT_GT(inkedPixels("Oh"), inkedPixels("O"));
}

} // namespace
