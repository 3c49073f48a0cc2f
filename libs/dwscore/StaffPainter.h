#pragma once

// The glyph painter of the staff view: the drawing unit (the staff size),
// the screen and device resolutions, the lengths derived from them, and the
// glyphs of the staff view's music font, drawn with the music face the staff
// notation already uses through one table of glyph codes.

#include "platform/gdi/DrawContext.h"

#include <optional>
#include <string_view>

class StaffPainter {
public:
    // Glyph codes of the staff view's music font.
    enum Glyph : int {
        kAltoClef = 35,
        kSharp = 37,
        kFlat = 38,
        kNatural = 39,
        kDoubleSharp = 41,
        kDigitZero = 45, // to 54: the time-signature digits 0 to 9
        kWholeHead = 56,
        kHalfHead = 57,
        kBlackHead = 58,
        kEighthFlag = 63, // to 66: flags of a down stem, eighth to 64th
        kSixtyFourthFlag = 66,
        kBassClef = 70,
        kTrebleClef = 71,
        kBracketLower = 181,
        kBracketUpper = 182,
        kBraceUpper = 183,
        kBraceLower = 184,
        kDot = 188,
        kBracketLine = 198,
    };

    static constexpr int kDefaultScreenResolution = 96;
    static constexpr int kDefaultDeviceResolution = 360;

    StaffPainter() = default;
    ~StaffPainter() { end(); }
    StaffPainter(const StaffPainter&) = delete;
    StaffPainter& operator=(const StaffPainter&) = delete;

    void setResolutions(int screen, int device);
    // Takes the context for one drawing: the music face of this size,
    // transparent background, baseline alignment; ends an earlier use first.
    void begin(gdi::DrawContext& dc, int size);
    // Gives the context back as it was.
    void end();
    bool isActive() const { return m_dc != nullptr; }
    gdi::DrawContext* context() const { return m_dc; }

    int size() const { return m_size; }
    int screenResolution() const { return m_screenResolution; }
    int deviceResolution() const { return m_deviceResolution; }

    // Lengths in whole device pixels: a step is half a staff space.
    int step(double x) const;
    int space(double x) const;
    int halfStep() const;
    int fourSteps() const;

    gdi::Size drawGlyph(int x, int y, int code);
    // A brace from top to bottom, its two halves meeting in the middle.
    void drawBrace(int x, int top, int bottom);
    // A string of glyph codes, one after the other.
    gdi::Size drawText(int x, int y, std::string_view codes);
    gdi::Size glyphExtent(int code) const;
    gdi::Size textExtent(std::string_view codes) const;
    int headWidth(int headCode) const;

    // The code of the staff notation's music face that draws a glyph, and
    // how far (in staff spaces, y down) its anchor lies from where the staff
    // view puts the glyph; null for a code the font lacks or the bracket line.
    struct FaceGlyph {
        int code;
        unsigned char faceCode;
        double dx;
        double dy;
    };
    static const FaceGlyph* faceGlyph(int code);

private:
    gdi::Font font() const;

    gdi::DrawContext* m_dc = nullptr;
    int m_size = 4;
    int m_screenResolution = kDefaultScreenResolution;
    int m_deviceResolution = kDefaultDeviceResolution;
    struct Saved {
        gdi::Font font;
        gdi::BkMode background;
        int alignment;
    };
    std::optional<Saved> m_saved;
};
