#pragma once

// The point and region window: the cursor ("Point") and the region ("From",
// "Thru") of a MIDI view as measure, beat and tick, following the view's
// cursor and the document's region as they change and applied when a row is
// left; steps of the cursor by measures, beats, grid lines and ticks; the
// region moved, chosen whole or switched; and stop, play from the cursor and
// loop play. No command opens it.

#include "midiedit/core/MidiViewHub.h"
#include "midiedit/tools/CMothDialog.h"
#include "midiedit/tools/PositionRows.h"

#include <array>
#include <cstdint>

class CRegionDlg : public CMothDialog, private MidiViewObserver {
public:
    static constexpr int kTemplate = 687;
    static constexpr int kFirstSpin = 2349;
    static constexpr int kRegionBack = 2427;
    static constexpr int kRegionForward = 2424;
    static constexpr int kWholeSong = 2430;
    static constexpr int kValid = 2433;
    static constexpr int kStop = 2331;
    static constexpr int kPlayFromCursor = 2332;
    static constexpr int kLoopPlay = 2340;

    // The spins in their order: the cursor moves by one of these.
    enum Step { Measures, Beats, GridLines, Ticks480, Ticks320, Ticks240, Ticks120, kSteps };

    CRegionDlg();
    ~CRegionDlg() override;

    // The rows from the view's cursor and the document's region.
    void refresh();
    // A row was left: its numbers, checked against the beat map, move the
    // cursor (Point) or set the region's start (From) or end (Thru).
    void applyRow(int row);
    // A step spin moved by +1 or -1.
    void onStep(int spin, int direction);
    void onButton(int id);

    PositionRows positions;

protected:
    void onInitDialog(QDialog& window) override;
    void onDestroy() override;

private:
    void OnUpdate(MidiViewObserver* sender, int hint, const CGraphUpd* request) override;
    void onDocumentGone() override;
    void watch(MidiSongDocument* watched);
    int beatOffset() const;

    MidiSongDocument* m_watched = nullptr;
};
