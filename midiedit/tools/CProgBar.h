#pragma once

// A bar meter of the play panel (the MIDI traffic of one output port): the
// inner rectangle filled in blue up to the percentage, grey beyond it; only
// the part that changed is painted.

#include <QRect>

class QPainter;

class CProgBar {
public:
    CProgBar() = default;
    virtual ~CProgBar() = default;

    // Draws the change to the percentage (above 100 counts as 100); nothing
    // when it is the current one.
    void setPercent(QPainter& painter, int percent);
    // The x where the filled part of a percentage ends.
    int endOf(int percent) const;

    QRect rect;
    int percent = 0;
};
