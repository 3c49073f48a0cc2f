#pragma once

// The score window as the page layout sees it in tests and benchmarks: a
// client area of a fixed size at the top of the document, every display
// switch on (rules, staff notation, abbreviations), not printing, the caret
// at the start.

#include "layout/LayoutRoomServices.h"

class WindowGlView : public GlView {
public:
    // A window of 1000 x 700 pixels at 96 dots per inch, in document units.
    explicit WindowGlView(int width = 2645, int height = 1852) : m_width(width), m_height(height) {}

    bool docToLogical(gdi::Point&, bool) const override { return true; }
    gdi::Rect clientDocRect() const override { return {0, 0, m_width, m_height}; }
    bool showRules() const override { return true; }
    bool showStaff() const override { return true; }
    bool showAbbreviations() const override { return true; }
    bool isStaffPrintMode() const override { return false; }
    int caretLine() const override { return 0; }
    int caretColumn() const override { return 0; }

private:
    int m_width;
    int m_height;
};
