#pragma once

// The layout metrics: process-wide lengths in document units (tenths of a
// millimetre) that every line, symbol and staff mark is measured with, and
// the zoom factor that scales them. They are set to their defaults at start,
// and changed only by the zoom operations, each of which starts again from
// the defaults so that zooming back returns exactly to them.


struct LayoutMetrics {
    int pageLongSide;              // A4 long side; read only by the MusicXML converter
    int pageShortSide;             // A4 short side; scaled but not read
    int topMargin;                 // scroll origin y of the view; document height; print pager
    int bottomMargin;              // document height; print pager
    int leftMargin;                // scroll origin x of the view (with the left-area width); document width
    int rightMargin;               // document width
    int staffArea;                 // space for header marks above the braille of a plain line
    int textAdvance;               // advance for an empty mark text; chord-name spacing
    int brailleFontHeight;         // height of the braille font and of the braille row
    int cellPitch;                 // width of one braille cell
    int smallFontHeight;           // height of the system font and of the abbreviation row
    int spare1;                    // scaled but not read
    int chordRow;                  // row for chord names above the first music part's staff
    int spare2;                    // scaled but not read
    int lyricRow;                  // one row of lyrics
    int lyricRow2;                 // used by the staff-mark builder for lyrics
    int gapAboveStaffArea;         // plain lines
    int gapBelowBraille;           // between braille row and abbreviation row
    int gapAbovePlainAbbreviation; // above the abbreviation row of plain lines
    int gapAboveMusicAbbreviation; // above the abbreviation row of music lines
    int staffSpace;                // distance between staff lines; always even
    int musicLineGap;              // music lines
    int lyricGap;                  // between lyric rows
};

// The defaults, at zoom 1.0.
inline constexpr LayoutMetrics kDefaultMetrics{
    2970, 2100, 100, 100, 100, 100, 80, 40, 48, 48, 26, 26, 48, 48, 26, 26, 30, 10, 10, 10, 16, 30, 10,
};

// The current metrics.
const LayoutMetrics& metrics();
// The current zoom factor (single precision, as every zoom step is computed).
float zoomFactor();

// The defaults and zoom 1.0.
void resetMetrics();
// Every metric v becomes trunc(v x zoom); an odd staff space is raised by one.
// The stored zoom factor is not changed.
void scaleMetrics(float zoom);
// One zoom step: direction 1 enlarges by 0.1, any other value shrinks by 0.1
// unless the zoom is 0.5 or less (message 2839, nothing changes). Answers
// whether the zoom changed.
bool stepZoom(int direction);
// Zoom to percent / 100.
void setZoomPercent(int percent);

// 21 staff spaces: the width left of the braille where labels, clefs and the
// beginnings of staves are drawn.
int leftAreaWidth();
// The height of a music row, used for the document height.
int musicRowHeight();
// The full height of a plain line (music selects the abbreviation gap of music lines).
int plainLineHeight(bool music);
