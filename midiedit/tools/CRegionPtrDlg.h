#pragma once

// The region pointer: the cursor ("Point") and the region ("From", "Thru") of
// a MIDI view as measure, beat and tick, typed or stepped by musical
// lengths, and the view's region and edit commands by button.

#include "midiedit/tools/CMothDialog.h"
#include "midiedit/tools/PositionRows.h"

#include <array>
#include <cstdint>

class QSpinBox;

class CRegionPtrDlg : public CMothDialog {
public:
    static constexpr int kTemplate = 714;
    static constexpr int kTool = 6;
    enum Row { Point = PositionRows::Point, From = PositionRows::From, Thru = PositionRows::Thru };

    CRegionPtrDlg();

    void setCurrentPosition(std::int32_t tick, std::int32_t measure, std::int32_t beat, std::int32_t tickInBeat);
    void setRegionStart(std::int32_t tick, std::int32_t measure, std::int32_t beat, std::int32_t tickInBeat);
    void setRegionEnd(std::int32_t tick, std::int32_t measure, std::int32_t beat, std::int32_t tickInBeat);
    // A field of a row was typed in (0 measure, 1 beat, 2 tick).
    void onFieldTyped(int row, int field, const QString& text);
    // A step spin moved by +1 or -1 (spin 0 to the end, 1 a measure, 2.. ticks).
    void onStep(int spin, int direction);
    void onButton(int id);
    void enableControls(bool) {}

    PositionRows positions;

protected:
    void onInitDialog(QDialog& window) override;
    void onDestroy() override;
    int titleTextId() const override;

private:
    int beatOffset() const;

    std::array<QSpinBox*, 7> m_spins{};
};
