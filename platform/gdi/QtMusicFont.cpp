#include "platform/gdi/QtMusicFont.h"

#include "platform/gdi/MusicGlyphs.h"

#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>
#include <vector>

namespace gdi {
namespace {

namespace fs = std::filesystem;

// Where the engraving font's package installs its files, one folder per
// version: /usr/share/lilypond/<version>/fonts/otf.
const fs::path kFontRoots[] = {"/usr/share/lilypond", "/usr/local/share/lilypond"};
constexpr const char* kFontFile = "emmentaler-20.otf";
constexpr const char* kBraceFontFile = "emmentaler-brace.otf";

// Outlines are read at this size and scaled to staff spaces.
constexpr double kReadPixelSize = 400.0;
// A staff space is a quarter of the em unless the font says otherwise.
constexpr double kDefaultSpacePerEm = 0.25;
// A brace half spans the face's height: ten staff spaces.
constexpr double kBraceHalf = 10.0;

fs::path findIn(const char* name)
{
    fs::path best;
    for (const fs::path& root : kFontRoots) {
        std::error_code error;
        for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
            const fs::path candidate = it->path() / "fonts" / "otf" / name;
            // The newest version's folder sorts last.
            if (fs::is_regular_file(candidate, error) && (best.empty() || best < candidate))
                best = candidate;
        }
    }
    return best;
}

// A number of the font's own parameter table, "(name . value)".
double fontParameter(const QByteArray& table, const char* name, double fallback)
{
    const QByteArray key = QByteArray("(") + name + " . ";
    const qsizetype at = table.indexOf(key);
    if (at < 0)
        return fallback;
    const qsizetype start = at + key.size();
    qsizetype end = start;
    while (end < table.size() && end - start < 32 && (std::isdigit(static_cast<unsigned char>(table[end])) || table[end] == '.'))
        ++end;
    bool ok = false;
    const double value = table.mid(start, end - start).toDouble(&ok);
    return ok && value > 0 ? value : fallback;
}

QRawFont openFont(const fs::path& file)
{
    return QRawFont(QString::fromStdString(file.string()), kReadPixelSize, QFont::PreferNoHinting);
}

quint32 glyphIndexOf(const QRawFont& font, char32_t codePoint)
{
    const QList<quint32> indexes = font.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
    return indexes.isEmpty() ? 0 : indexes.front();
}

// The glyph of a code point in staff spaces; false when the font lacks it.
bool readGlyph(const QRawFont& font, char32_t codePoint, double pixelsPerSpace, QtMusicFont::Glyph& glyph)
{
    const quint32 index = glyphIndexOf(font, codePoint);
    if (index == 0)
        return false;
    const QTransform toSpaces = QTransform::fromScale(1.0 / pixelsPerSpace, 1.0 / pixelsPerSpace);
    glyph.path = toSpaces.map(font.pathForGlyph(index));
    const QList<QPointF> advances = font.advancesForGlyphIndexes(QList<quint32>{index});
    glyph.advance = advances.isEmpty() ? 0.0 : advances.front().x() / pixelsPerSpace;
    return true;
}

void addGlyph(QtMusicFont::Layout& layout, const QPainterPath& path, double x, double y, double space)
{
    QTransform place;
    place.translate(x * space, y * space);
    place.scale(space, space);
    layout.parts.push_back(place.map(path));
}

} // namespace

const QtMusicFont& QtMusicFont::instance()
{
    static const QtMusicFont font;
    return font;
}

fs::path QtMusicFont::findFontFile()
{
    return findIn(kFontFile);
}

fs::path QtMusicFont::findBraceFontFile()
{
    return findIn(kBraceFontFile);
}

QtMusicFont::QtMusicFont()
{
    const fs::path file = findFontFile();
    if (!file.empty())
        load(file);
    if (m_glyphs.empty()) {
        std::fprintf(stderr, "Dotwen: the music font (%s, package lilypond-fonts) is not installed; "
                             "staff notation is drawn without its signs.\n",
                     kFontFile);
        return;
    }
    if (const fs::path brace = findBraceFontFile(); !brace.empty())
        loadBrace(brace);
}

void QtMusicFont::load(const fs::path& file)
{
    const QRawFont font = openFont(file);
    if (!font.isValid())
        return;
    const QByteArray parameters = font.fontTable("LILY");
    // The font names its staff space and its design size (the em) in points.
    const double staffSpace = fontParameter(parameters, "staff_space", 0.0);
    const double designSize = fontParameter(parameters, "design_size", 0.0);
    const double spacePerEm = staffSpace > 0 && designSize > 0 ? staffSpace / designSize : kDefaultSpacePerEm;
    const double pixelsPerSpace = kReadPixelSize * spacePerEm;
    for (const MusicGlyph& row : musicGlyphTable()) {
        if (row.glyph == 0 || row.role == GlyphRole::BraceTop || row.role == GlyphRole::BraceBottom
            || m_glyphs.contains(row.glyph))
            continue;
        Glyph glyph;
        if (readGlyph(font, row.glyph, pixelsPerSpace, glyph))
            m_glyphs.emplace(row.glyph, std::move(glyph));
    }
}

void QtMusicFont::loadBrace(const fs::path& file)
{
    const QRawFont font = openFont(file);
    if (!font.isValid())
        return;
    for (const MusicGlyph& row : musicGlyphTable()) {
        if (row.role != GlyphRole::BraceTop)
            continue;
        Glyph brace;
        if (!readGlyph(font, row.glyph, 1.0, brace) || brace.path.boundingRect().height() <= 0)
            return;
        // Scaled to two face heights, its right edge at 0 and its middle on 0.
        const QRectF box = brace.path.boundingRect();
        const double scale = 2 * kBraceHalf / box.height();
        QTransform fit;
        fit.scale(scale, scale);
        fit.translate(-box.right(), -box.center().y());
        m_brace.path = fit.map(brace.path);
        m_brace.advance = 0;
        return;
    }
}

const QtMusicFont::Glyph* QtMusicFont::glyph(char32_t codePoint) const
{
    const auto it = m_glyphs.find(codePoint);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

QtMusicFont::Layout QtMusicFont::layout(std::string_view codes, FontFace face, double space,
                                        const QFont& letterFont) const
{
    Layout out;
    double pen = 0; // in staff spaces
    // The head of a note written as text, while a stem may still stand on it.
    bool headOpen = false;
    double headRight = 0;
    for (const char c : codes) {
        const unsigned char code = static_cast<unsigned char>(c);
        const MusicGlyph* row = musicGlyph(code, face);
        if (!row) {
            const QString letter = QString::fromLatin1(&c, 1);
            QPainterPath path;
            path.addText(QPointF(pen * space, 0), letterFont, letter);
            out.parts.push_back(path);
            pen += QFontMetricsF(letterFont).horizontalAdvance(letter) / space;
            headOpen = false;
            continue;
        }
        const Glyph* shape = row->glyph ? glyph(row->glyph) : nullptr;
        switch (row->role) {
        case GlyphRole::Filler:
            break;
        case GlyphRole::Head:
            if (shape) {
                addGlyph(out, shape->path, pen + row->dx, row->dy, space);
                pen += shape->advance;
            }
            headOpen = shape != nullptr;
            headRight = pen;
            break;
        case GlyphRole::StemUp:
        case GlyphRole::StemDown:
        case GlyphRole::FlagUp:
        case GlyphRole::FlagDown:
            if (headOpen) {
                // A note written as text (a tempo mark's note): its first stem
                // or flag code stands an up stem on the head's right edge; the
                // down-stem code after it has nothing more to draw.
                headOpen = false;
                QPainterPath stem;
                stem.addRect(QRectF(QPointF((headRight - kStemThickness) * space, -kTextStemLength * space),
                                    QPointF(headRight * space, 0)));
                out.parts.push_back(stem);
                if (shape && row->role == GlyphRole::FlagUp) {
                    const double x = headRight - kStemThickness / 2;
                    addGlyph(out, shape->path, x, -kTextStemLength, space);
                    pen = std::max(pen, x + shape->advance);
                }
            } else if (shape && (row->role == GlyphRole::FlagUp || row->role == GlyphRole::FlagDown)) {
                addGlyph(out, shape->path, pen + row->dx, row->dy, space);
            }
            break;
        case GlyphRole::Sign:
            if (shape) {
                addGlyph(out, shape->path, pen + row->dx, row->dy, space);
                pen += shape->advance;
            }
            headOpen = false;
            break;
        case GlyphRole::Attached:
            if (shape)
                addGlyph(out, shape->path, pen + row->dx, row->dy, space);
            break;
        case GlyphRole::BraceTop:
        case GlyphRole::BraceBottom:
            if (!m_brace.path.isEmpty()) {
                // Each half is clipped from the whole brace and centred on the anchor.
                const bool top = row->role == GlyphRole::BraceTop;
                QPainterPath half;
                half.addRect(QRectF(QPointF(-kBraceHalf, top ? -kBraceHalf : 0), QPointF(kBraceHalf, top ? 0 : kBraceHalf)));
                addGlyph(out, m_brace.path.intersected(half), pen, top ? kBraceHalf / 2 : -kBraceHalf / 2, space);
            }
            break;
        }
    }
    out.advance = pen * space;
    return out;
}

} // namespace gdi
