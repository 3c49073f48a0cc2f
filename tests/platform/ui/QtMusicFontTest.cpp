// The music faces drawn from the engraving font: every row of the glyph
// table names the glyph its code point draws (checked against the font's own
// glyph metrics), and single notes and signs drawn through the QPainter
// canvas where the staff marks anchor them put their ink where engraved music
// has it.

#include "platform/gdi/MusicGlyphs.h"
#include "platform/gdi/QtDrawContext.h"
#include "platform/gdi/QtMusicFont.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>

namespace {

using gdi::Point;

// ---- the table against the font ----

// The font's own box of a named glyph, in staff spaces with y down, from its
// table of glyph metrics: "(name .\n((bbox . (x0 y0 x1 y1))" in points.
std::optional<QRectF> publishedBox(const QByteArray& metrics, std::string_view name, double pointsPerSpace)
{
    const QByteArray key = "(" + QByteArray(name.data(), static_cast<qsizetype>(name.size())) + " .\n((bbox . (";
    const qsizetype at = metrics.indexOf(key);
    if (at < 0)
        return std::nullopt;
    std::istringstream in(metrics.mid(at + key.size(), 120).toStdString());
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!(in >> x0 >> y0 >> x1 >> y1))
        return std::nullopt;
    return QRectF(QPointF(x0, -y1) / pointsPerSpace, QPointF(x1, -y0) / pointsPerSpace);
}

TEST(QtMusicFont, EveryTableRowDrawsTheGlyphItNames)
{
    const auto file = gdi::QtMusicFont::findFontFile();
    ASSERT_FALSE(file.empty()) << "the engraving font (lilypond-fonts) is not installed";
    const QRawFont raw(QString::fromStdString(file.string()), 20);
    ASSERT_TRUE(raw.isValid());
    const QByteArray metrics = raw.fontTable("LILC");
    ASSERT_FALSE(metrics.isEmpty());
    constexpr double kPointsPerSpace = 5.0; // the 20-point design size
    const gdi::QtMusicFont& font = gdi::QtMusicFont::instance();
    ASSERT_TRUE(font.isAvailable());
    int checked = 0;
    for (const gdi::MusicGlyph& row : gdi::musicGlyphTable()) {
        if (row.glyph == 0 || row.role == gdi::GlyphRole::BraceTop || row.role == gdi::GlyphRole::BraceBottom)
            continue;
        const gdi::QtMusicFont::Glyph* glyph = font.glyph(row.glyph);
        ASSERT_NE(glyph, nullptr) << row.name;
        const auto box = publishedBox(metrics, row.name, kPointsPerSpace);
        if (!box) {
            // The digits are named by their letters only in the font's outline table.
            EXPECT_TRUE(row.glyph >= U'0' && row.glyph <= U'9') << row.name << " has no published metrics";
            continue;
        }
        // The published box is the glyph's design box, not always its ink to
        // the last curl; the two cover most of each other, which a glyph of
        // another sign does not.
        const QRectF ink = glyph->path.boundingRect();
        const QRectF common = ink.intersected(*box);
        const double overlap = common.width() * common.height();
        const double all = ink.width() * ink.height() + box->width() * box->height() - overlap;
        EXPECT_GT(overlap / all, 0.55) << row.name;
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

// ---- ink of single notes and signs ----

constexpr int kSpace = 16;          // the staff space in logical units
constexpr double kScale = 1.25;     // 20 pixels a staff space
constexpr int kHead = 19;           // a head's width H: 1.2 spaces
constexpr int kX = 200;             // the head's x
constexpr int kTop = 160;           // the staff's top line
constexpr int kTolerance = kSpace / 4;

struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
    int centreX() const { return (left + right) / 2; }
    int centreY() const { return (top + bottom) / 2; }
    int height() const { return bottom - top; }
};

// Draws on a blank page and answers the ink's box in logical units.
Ink inkOf(const std::function<void(gdi::DrawContext&)>& draw)
{
    QImage image(static_cast<int>(500 * kScale), static_cast<int>(400 * kScale), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        gdi::QtDrawContext dc(painter, kScale);
        dc.selectFont(gdi::Font{gdi::FontFace::QvMusic, 10 * kSpace, 400, false, 2});
        dc.setTextAlign(gdi::align::kBaseline | gdi::align::kCenter);
        dc.selectPen(gdi::Pen{gdi::PenStyle::Solid, 2, gdi::rgb(0, 0, 0), false});
        draw(dc);
    }
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                const int ux = static_cast<int>(x / kScale);
                const int uy = static_cast<int>(y / kScale);
                ink.left = std::min(ink.left, ux);
                ink.right = std::max(ink.right, ux);
                ink.top = std::min(ink.top, uy);
                ink.bottom = std::max(ink.bottom, uy);
            }
    return ink;
}

Ink glyphInk(const char* codes, Point at)
{
    return inkOf([&](gdi::DrawContext& dc) { dc.textOut(at, codes); });
}

TEST(QtMusicFont, NoteHeadsStandOnTheirStaffPositions)
{
    // Staff positions below the top line of a treble staff, in half spaces.
    struct Case {
        const char* note;
        int halfSpaces;
    };
    for (const Case& c : {Case{"C4", 10}, {"E4", 8}, {"G4", 6}, {"B4", 4}, {"D5", 2}, {"F5", 0}}) {
        const int y = kTop + c.halfSpaces * kSpace / 2;
        for (const char* head : {"o", "O", "w"}) {
            const Ink ink = glyphInk(head, {kX, y});
            ASSERT_FALSE(ink.empty()) << c.note << " " << head;
            EXPECT_NEAR(ink.centreY(), y, kTolerance) << c.note << " " << head;
            EXPECT_NEAR(ink.centreX(), kX, kTolerance) << c.note << " " << head;
            // One space high, give or take the line it sits on; never two.
            EXPECT_LE(ink.height(), kSpace + kSpace / 4) << c.note << " " << head;
            EXPECT_GE(ink.height(), kSpace - kSpace / 4) << c.note << " " << head;
        }
    }
}

TEST(QtMusicFont, StemsJoinTheHeadAndFlagsTheStemEnd)
{
    const int y = kTop + 3 * kSpace; // G4
    const Ink head = glyphInk("o", {kX, y});
    // The staff marks stand an up stem half a head right of the head's
    // centre and a down stem half a head left of it.
    const int upStem = kX + kHead / 2;
    const int downStem = kX - kHead / 2;
    EXPECT_NEAR(head.right, upStem, kSpace / 8) << "the up stem stands on the head's right edge";
    EXPECT_NEAR(head.left, downStem, kSpace / 8) << "the down stem hangs from the head's left edge";

    // An up flag is drawn half a head right of its stem, at the stem end;
    // a down flag at the head's centre, at the stem end.
    const int upEnd = y - 4 * kSpace;
    const Ink up = glyphInk("e", {upStem + kHead / 2, upEnd});
    EXPECT_NEAR(up.left, upStem, kSpace / 8) << "the up flag leaves the stem";
    EXPECT_NEAR(up.top, upEnd, kSpace / 8) << "the up flag starts at the stem end";
    EXPECT_GT(up.bottom, upEnd + 2 * kSpace) << "an eighth's flag hangs down along the stem";
    EXPECT_GT(up.right, upStem + kSpace / 2);

    const int downEnd = y + 4 * kSpace;
    const Ink down = glyphInk("E", {kX, downEnd});
    EXPECT_NEAR(down.left, downStem, kSpace / 8) << "the down flag leaves the stem";
    EXPECT_NEAR(down.bottom, downEnd, kSpace / 8) << "the down flag starts at the stem end";
    EXPECT_LT(down.top, downEnd - 2 * kSpace);

    // A stem's own code draws nothing alone, but stands a stem on a head
    // written with it (a tempo mark's note).
    for (const char* code : {"h", "H", "q", "Q"})
        EXPECT_TRUE(glyphInk(code, {kX, y}).empty()) << code;
    const Ink tempo = glyphInk("oqQ", {kX, y});
    EXPECT_LE(tempo.top, y - 3 * kSpace);
    EXPECT_NEAR(tempo.bottom, head.bottom, 1);
}

TEST(QtMusicFont, SignsHaveTheirEngravedHeights)
{
    const int y = kTop + 2 * kSpace; // the middle line
    struct Case {
        const char* name;
        const char* code;
        double above; // ink above the anchor, in spaces
        double below; // ink below it
    };
    const Case cases[] = {
        {"sharp", "#", 1.5, 1.5},
        {"flat", "b", 1.86, 0.65},
        {"natural", "n", 1.53, 1.53},
        {"dot", ".", 0.22, 0.22},
        {"quarter rest", "\xCE", 1.58, 1.28},
    };
    for (const Case& c : cases) {
        const Ink ink = glyphInk(c.code, {kX, y});
        EXPECT_NEAR(ink.top, y - c.above * kSpace, kTolerance) << c.name;
        EXPECT_NEAR(ink.bottom, y + c.below * kSpace, kTolerance) << c.name;
        EXPECT_NEAR(ink.centreX(), kX, kTolerance) << c.name;
    }
}

TEST(QtMusicFont, ClefsCurlOnTheirLinesAndTimeDigitsFillTheirHalves)
{
    // The staff marks anchor the treble and bass clefs on the middle line.
    const int middle = kTop + 2 * kSpace;
    const Ink treble = glyphInk("&", {kX, middle});
    EXPECT_NEAR(treble.top, kTop - 1.78 * kSpace, kTolerance) << "above the staff by almost two spaces";
    EXPECT_NEAR(treble.bottom, kTop + 5.55 * kSpace, kTolerance) << "below it by one and a half";
    const Ink bass = glyphInk("?", {kX, middle});
    EXPECT_NEAR(bass.top, kTop, kTolerance) << "the bass clef starts at the top line";
    EXPECT_NEAR(bass.bottom, kTop + 3.05 * kSpace, kTolerance) << "and reaches the second line from the bottom";
    // 3/4: each digit in its half of the staff, apart from the other.
    const Ink three = glyphInk("3\xC8", {kX, kTop + kSpace});
    const Ink four = glyphInk("4\xC8", {kX, kTop + 3 * kSpace});
    EXPECT_NEAR(three.top, kTop, kTolerance);
    EXPECT_NEAR(three.bottom, kTop + 2 * kSpace, kTolerance);
    EXPECT_NEAR(four.top, kTop + 2 * kSpace, kTolerance);
    EXPECT_NEAR(four.bottom, kTop + 4 * kSpace, kTolerance);
    EXPECT_LE(three.bottom, four.top + 1) << "the digits do not merge";
    EXPECT_NEAR(three.centreX(), kX, kTolerance);
}

} // namespace

TEST(QtMusicFont, ASignInARectangleFillsItUnlessTheRectangleIsItsOwnBox)
{
    // A button's picture: a quarter note in a box far larger than the face.
    const gdi::Rect button{100, 40, 300, 200};
    const Ink picture = inkOf([&](gdi::DrawContext& dc) { dc.drawTextInRect(button, "oq"); });
    EXPECT_GT(picture.height(), (button.bottom - button.top) * 8 / 10);
    EXPECT_LE(picture.height(), button.bottom - button.top);
    EXPECT_NEAR(picture.centreX(), (button.left + button.right) / 2, kTolerance);
    EXPECT_NEAR(picture.centreY(), (button.top + button.bottom) / 2, kTolerance);

    // An arpeggio framed by the size it measured keeps the face's size.
    const Ink own = glyphInk("g", {kX, kTop});
    const Ink boxed = inkOf([&](gdi::DrawContext& dc) {
        const gdi::Size size = dc.textExtent("g");
        dc.drawTextInRect({kX - size.cx / 2, kTop - size.cy / 2, kX + size.cx / 2, kTop + size.cy / 2}, "g");
    });
    EXPECT_NEAR(boxed.height(), own.height(), 2);
    EXPECT_NEAR(boxed.centreY(), kTop, kTolerance);
}
