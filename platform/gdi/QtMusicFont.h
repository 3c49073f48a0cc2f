#pragma once

// The engraving font behind the music faces: the glyphs of the music glyph
// table, read once from the installed font files as outlines measured in
// staff spaces (the font tells its own staff space), and laid out into one
// path for a string of glyph codes.

#include "platform/gdi/DrawContext.h"

#include <QPainterPath>

#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <vector>

class QFont;

namespace gdi {

class QtMusicFont {
public:
    // The installed font. When its files are missing a notice says so once,
    // and strings draw their letters only.
    static const QtMusicFont& instance();

    // The font files, searched where the engraving font's package puts them;
    // empty paths when not installed.
    static std::filesystem::path findFontFile();
    static std::filesystem::path findBraceFontFile();

    bool isAvailable() const { return !m_glyphs.empty(); }

    struct Layout {
        // Device pixels, the string's origin at (0, 0) on the baseline; each
        // filled on its own, so that a stem over a head leaves no hole.
        std::vector<QPainterPath> parts;
        double advance = 0;
    };
    // A string of glyph codes in a face, at a staff space of `staffSpace`
    // device pixels; codes the table lacks are letters of `letterFont`.
    Layout layout(std::string_view codes, FontFace face, double staffSpace, const QFont& letterFont) const;

    // One glyph's outline in staff spaces (y down, origin at 0) and its
    // advance; null for a code point the table does not use.
    struct Glyph {
        QPainterPath path;
        double advance = 0;
    };
    const Glyph* glyph(char32_t codePoint) const;

private:
    QtMusicFont();
    void load(const std::filesystem::path& file);
    void loadBrace(const std::filesystem::path& file);

    std::unordered_map<char32_t, Glyph> m_glyphs;
    Glyph m_brace; // a whole brace two face heights tall, its right edge at 0, centred on 0
};

} // namespace gdi
