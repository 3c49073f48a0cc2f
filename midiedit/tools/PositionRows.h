#pragma once

// The three rows of the region windows: the cursor ("Point") and the region
// ("From", "Thru") of a MIDI view as measure, beat and tick. A row shows the
// position last reported for it; a number typed into it is checked against
// the document's beat map and gives the row's tick.

#include <QString>

#include <array>
#include <cstdint>

class MidiSongDocument;
class QDialog;
class QGridLayout;
class QLineEdit;
class QWidget;

class PositionRows {
public:
    enum Row { Point = 0, From = 1, Thru = 2 };
    enum Field { Measure = 0, Beat = 1, Tick = 2 };

    struct Position {
        std::int32_t measure = 0;
        std::int32_t beat = 0;
        std::int32_t tick = 0;
    };

    // The edits of each row and field, by row (Point, From, Thru).
    static constexpr std::array<std::array<int, 3>, 3> kEditIds{
        {{2326, 2327, 2328}, {2146, 2147, 2148}, {2461, 2462, 2463}}};

    // A row's text in the window, and the rows' and fields' names in the
    // interface language.
    static QString rowText(int row);
    static QString rowName(int row);
    static QString fieldName(int field);

    // Puts the headings into row `top` of the grid and the three rows below
    // it: `heads` in column 0 (the caller's label or button of each row),
    // the edits in columns 1 to 3, each named for a screen reader.
    void build(QDialog& window, QGridLayout& grid, int top, const std::array<QWidget*, 3>& heads);
    // The window is gone: its edits with it.
    void forget();
    // No tick shown, every number 0.
    void reset();
    QLineEdit* edit(int row, int field) const;

    // A position reported for the row. The tick the row already shows leaves
    // it alone (false), so typing in progress is not disturbed.
    bool report(int row, std::int32_t tick, std::int32_t measure, std::int32_t beat, std::int32_t tickInBeat);
    // Where a tick lies in the document's beat map, the beat counted from 0;
    // without a document, measure and beat 0 and the tick itself.
    static Position positionOf(std::int32_t tick, MidiSongDocument* document);
    // The same for a tick alone, read through the document's beat map; the
    // beat is counted from `beatOffset`.
    bool reportTick(int row, std::int32_t tick, MidiSongDocument* document, int beatOffset);
    // A number typed into a field (an empty text does nothing: false). The
    // row is checked against the beat map and corrected where it lies
    // outside (a beat past the measure's, a tick past the beat's); the
    // row's tick is stored in `tick`. False without a document.
    bool take(int row, int field, const QString& text, MidiSongDocument* document, int beatOffset,
        std::int32_t& tick);
    // Writes the row's numbers into its edits.
    void show(int row);

    // The tick each row last showed or was typed to (-1: none).
    std::array<std::int32_t, 3> ticks{-1, -1, -1};
    std::array<Position, 3> rows{};

private:
    std::array<std::array<QLineEdit*, 3>, 3> m_edits{};
};
