#pragma once

// The fifteen fonts of the score view and the font kinds that select them
// with a text alignment. Fonts are descriptions made from the current metrics;
// the device context draws with the one selected into it.

#include "platform/gdi/DrawContext.h"

#include <array>
#include <optional>
#include <string_view>

class GlLayout;

class GlFontSet {
public:
    static constexpr int kFontCount = 15;
    static constexpr int kKindCount = 22;
    static constexpr int kNoKind = 999;
    static constexpr int kStaffMusicFont = 10;

    // How a font's height follows the metrics.
    enum class Height {
        BrailleFont,         // braille font height
        SmallFont,           // small font height
        HalfStaffTimesThree, // (staff space / 2) x 3
        TwoStaff,            // 2 staff spaces
        BrailleTwoThirds,    // braille font height x 2 / 3
        TenStaff,            // 10 staff spaces
        SixStaff,            // 6 staff spaces
        ThreeStaff,          // 3 staff spaces
        Fixed30,             // 30
    };
    // One row of the font table, in creation order.
    struct FontRow {
        int position;          // the font's position in the set
        std::string_view faceName;
        gdi::FontFace face;
        Height height;
        int charset;
        int weight;
        bool italic;
    };
    struct KindRow {
        int font;
        int alignment;
    };
    static const std::array<FontRow, kFontCount>& fontTable();
    static const std::array<KindRow, kKindCount>& kindTable();

    // Makes the fifteen fonts from the current metrics, in table order.
    int create();
    // Font 10 again with face "QV Music" and the given height.
    void setMusicFontHeight(int height);
    bool isCreated() const { return m_created != 0; }
    const std::optional<gdi::Font>& font(int position) const { return m_fonts[static_cast<std::size_t>(position)]; }

    // Selects the kind's font and alignment into dc (nothing when it is the
    // current kind); answers 1.
    int select(gdi::DrawContext* dc, int kind);
    int getKind() const { return m_currentKind; }
    // Selects the saved font back and forgets the current kind.
    void restore(gdi::DrawContext* dc);

private:
    int m_currentKind = kNoKind;
    std::optional<gdi::Font> m_savedFont;
    std::array<std::optional<gdi::Font>, kFontCount> m_fonts;
    int m_created = 0;
};
