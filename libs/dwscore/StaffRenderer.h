#pragma once

// One drawing of the staff view: reads the staff and bracket records of the
// song, lays each measure out by a proportional spacing of its chords and
// draws the system from the song's first measure, moved left by the
// horizontal scroll position.

#include "libs/dwscore/StaffDrawer.h"
#include "libs/dwscore/StaffList.h"
#include "libs/dwscore/StaffPainter.h"

#include <span>
#include <vector>

class CMeasure;
class CParser;
class CStream;

// The song objects of the view's document that every drawing reads.
struct StaffSong {
    CStream* stream = nullptr;
    CMeasure* measure = nullptr;
    CParser* parser = nullptr;
    bool valid() const { return stream && measure && parser; }
};

class StaffRenderer {
public:
    // The staff size that shows the song's staves in a window of this
    // height: it grows with the height, a step at a time, up to 40, and the
    // staves' rooms fit the window.
    static int staffSizeFor(int clientHeight, const StaffSong& song);

    StaffRenderer(StaffPainter& painter, StaffList& staves, const StaffSong& song);

    // The whole system on the painter's context: from x = the left margin
    // minus `scroll` to the right edge of `width`. Answers the width the
    // system takes when nothing is cut off, margins included.
    int drawSystem(int width, int scroll);

    void buildStaffList();
    int drawBrackets(int x);
    int layoutMeasure(long measure);
    void drawMeasure(int x, long measure);
    int closeMeasure(int x);
    // The key and time signatures that change at the start of a measure,
    // drawn before it; x when nothing changes.
    int drawChanges(int x, long measure);
    // Measures up to the song's last event.
    long measureCount() const;

    StaffDrawer& drawer() { return m_drawer; }
    // The x offset of each tick of the measure laid out last.
    const std::vector<double>& offsets() const { return m_offsets; }

private:
    // The chords of a part in the tick range, placed with the clef of the
    // staff they are drawn on; empty when the part has no staff.
    std::span<const tagPARSETBL> notesOf(long part, long from, long to);
    void keyAndTimeAt(long tick, int& key, int& numerator, int& denominator) const;

    StaffPainter& m_painter;
    StaffList& m_staves;
    StaffSong m_song;
    StaffDrawer m_drawer;
    std::vector<double> m_offsets;
    long m_start = 0;
    long m_length = 0;
};
