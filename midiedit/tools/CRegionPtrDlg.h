#pragma once

// The region pointer: the cursor ("Point") and the region ("From", "Thru") of
// a MIDI view as measure, beat and tick, typed or stepped by musical
// lengths, and the view's region and edit commands by button.

#include "midiedit/tools/CMothDialog.h"

#include <array>
#include <cstdint>

class QLineEdit;
class QSpinBox;

class CRegionPtrDlg : public CMothDialog {
public:
    static constexpr int kTemplate = 714;
    static constexpr int kTool = 6;
    enum Row { Point = 0, From = 1, Thru = 2 };

    struct Position {
        std::int32_t measure = 0;
        std::int32_t beat = 0;
        std::int32_t tick = 0;
    };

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

    std::array<std::int32_t, 3> rowTick{-1, -1, -1};
    std::array<Position, 3> rows{};

protected:
    void onInitDialog(QDialog& window) override;
    void onDestroy() override;
    int titleTextId() const override;

private:
    void setRow(int row, std::int32_t tick, std::int32_t measure, std::int32_t beat, std::int32_t tickInBeat);
    void showRow(int row);
    int beatOffset() const;

    std::array<std::array<QLineEdit*, 3>, 3> m_edits{};
    std::array<QSpinBox*, 7> m_spins{};
};
