#pragma once

// The mark of a note or rest: its head string (the first element: head glyph,
// then the flag glyphs for an up and a down stem), its accidentals, dots and
// other signs placed relative to the head, and the geometry the builder gives
// it: bounds, stem, beam group and the next head of the same chord. It is
// drawn at the x of its bar piece and the staff top of that piece's line.

#include "layout/marks/GlMark.h"

#include <memory>

class GlBarPiece;
class GlM_String;

class GlMark_Note final : public GlMark {
public:
    // Stem kinds: even kinds point the stem up.
    static constexpr int kStemUp = 0;
    static constexpr int kStemDown = 1;
    static constexpr int kStemUpByDivision = 2;
    static constexpr int kStemDownByDivision = 3;
    static constexpr int kStemUpByBeam = 4;
    static constexpr int kStemDownByBeam = 5;
    static constexpr int kSmallMusicFontKind = 5;

    GlMark_Note();
    ~GlMark_Note() override;

    void draw(GlLayout& layout) override;
    void setBar(GlBar* bar) override;
    std::string dump() const override;
    // The head y plus the bounds, relative to the staff top.
    int getTop() const override;
    int getBottom() const override;

    // The placed symbol's own line when it is outside the bars, else the line
    // of the bar piece at the piece index; null when there is none.
    GlLine* lineOf() const;
    // The bar piece that holds the note, or null.
    GlBarPiece* pieceOf() const;
    // The x the note is drawn from: its piece's x, 0 outside the bars.
    int pieceX() const;
    bool isStemUp() const { return m_stemKind % 2 == 0; }
    void setStemKind(int kind) { m_stemKind = kind; }
    int getStemKind() const { return m_stemKind; }
    void setStemDrawn(int flag) { m_stemDrawn = flag; }

    // The first element as the head string, or null.
    GlM_String* headString() const { return m_elems ? m_elems->asString() : nullptr; }
    // The head's position relative to the staff top; -999 without a head.
    int headX() const;
    int headY() const
    {
        const GlM_String* head = headString();
        return head ? head->pos().y : kUnset;
    }
    int headFontKind() const
    {
        const GlM_String* head = headString();
        return head ? head->getFontKind() : GlM_String::kMusicFontKind;
    }

    void computeBounds();
    void layoutStem();
    // Widens the bounds to a stem end imposed by a beam.
    void extendBounds(int stemEndY);

    // Bounds relative to the head.
    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;
    int m_stemKind = kStemUp;
    // How far the farthest chord note lies from the head, in half staff
    // units, negative below.
    int m_chordSpan = 0;
    int m_duration = kUnset;
    int m_startStep = kUnset;
    int m_dotCount = 0;
    // The stem base lies this many head widths left of the head (-1, 0, 1).
    int m_stemShift = 0;
    int m_pieceIndex = kUnset;
    int m_stemEndY = 0;
    // The beam group's size and this note's 1-based index in it (0: none).
    int m_beamCount = 0;
    int m_beamIndex = 0;
    // Held by the first note of a beam group: the last note's stem.
    int m_lastStemX = kUnset;
    int m_lastStemEndY = 0;
    GlMark_Note* m_beam_prev_note = nullptr;
    // The next head of the same chord.
    std::shared_ptr<GlMark_Note> m_next;
    int m_stemDrawn = 1;
    int m_tupletNumber = 0;
    // A head placed from a pitch or an octave that is not known (a note never
    // translated, or an old file without its octave) lies dozens of staff
    // spaces off the staff; it gets no ledger lines, which would fill the page.
    bool m_pitchKnown = true;

private:
    void drawStemFlagAndBeams(GlLayout& layout, int x0, int y0);
    int beamCount() const;
};

// The width of a note head: the integer part of 1.2 staff spaces.
int noteHeadWidth();
inline int noteHeadWidth(int staffSpace)
{
    return static_cast<int>(1.2 * staffSpace);
}
