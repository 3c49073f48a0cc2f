/*
 * Holds the one set of layout lengths and its zoom factor, and derives line heights from them.
 * Both zoom operations follow the same order: back to the defaults, scale once, then store the
 * factor. Scaling already scaled values would add up the truncation losses.
 */
#include "layout/draw/LayoutMetrics.h"

#include "layout/LayoutStrings.h"

#include "platform/msgbox/MsgBox.h"

namespace {

LayoutMetrics s_metrics = kDefaultMetrics;
float s_zoom = 1.0F;

int scaled(int value, float zoom)
{
    return static_cast<int>(static_cast<float>(value) * zoom);
}

} // namespace

const LayoutMetrics& metrics()
{
    return s_metrics;
}

float zoomFactor()
{
    return s_zoom;
}

void resetMetrics()
{
    s_metrics = kDefaultMetrics;
    s_zoom = 1.0F;
}

// Works on the current values, so callers run resetMetrics first.
void scaleMetrics(float zoom)
{
    LayoutMetrics& m = s_metrics;
    for (int* value : {&m.pageLongSide, &m.pageShortSide, &m.topMargin, &m.bottomMargin, &m.leftMargin,
                       &m.rightMargin, &m.staffArea, &m.textAdvance, &m.brailleFontHeight, &m.cellPitch,
                       &m.smallFontHeight, &m.spare1, &m.chordRow, &m.spare2, &m.lyricRow, &m.lyricRow2,
                       &m.gapAboveStaffArea, &m.gapBelowBraille, &m.gapAbovePlainAbbreviation,
                       &m.gapAboveMusicAbbreviation, &m.staffSpace, &m.musicLineGap, &m.lyricGap})
        *value = scaled(*value, zoom);
    // Keeps half a staff space a whole number: at zoom 1.1, 16 becomes 17.6, is cut to 17 and
    // raised to 18.
    if (m.staffSpace % 2 != 0)
        ++m.staffSpace;
}

bool stepZoom(int direction)
{
    float zoom = s_zoom;
    if (direction == 1) {
        zoom += 0.1F;
    } else {
        // The limit is tested before the step, so 0.55 still shrinks to about 0.45.
        if (zoom <= 0.5F) {
            platform::MsgBox::show(layout_strings::load(layout_strings::kNoMoreReduction));
            return false;
        }
        zoom -= 0.1F;
    }
    resetMetrics();
    scaleMetrics(zoom);
    s_zoom = zoom;
    return true;
}

void setZoomPercent(int percent)
{
    const float zoom = static_cast<float>(percent) / 100.0F;
    resetMetrics();
    scaleMetrics(zoom);
    s_zoom = zoom;
}

int leftAreaWidth()
{
    return 21 * s_metrics.staffSpace;
}

// At the defaults: 26 + 14 x 16 + 10 + 48 + 30 = 338.
int musicRowHeight()
{
    const LayoutMetrics& m = s_metrics;
    return m.smallFontHeight + 14 * m.staffSpace + m.gapBelowBraille + m.brailleFontHeight + m.musicLineGap;
}

// At the defaults: 10 + 26 + 10 + 48 + 30 + 80 = 204.
int plainLineHeight(bool music)
{
    const LayoutMetrics& m = s_metrics;
    return (music ? m.gapAboveMusicAbbreviation : m.gapAbovePlainAbbreviation) + m.smallFontHeight
         + m.gapBelowBraille + m.brailleFontHeight + m.gapAboveStaffArea + m.staffArea;
}
