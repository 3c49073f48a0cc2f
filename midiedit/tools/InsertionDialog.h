#pragma once

// What the event and note insertion windows share: the MIDI views' cursor
// they insert at, shown as measure, beat and tick in the beat; the values of
// the note they insert (gate, duration, dots); and the hand-over of a note.

#include "midiedit/tools/CMothDialog.h"

#include <array>
#include <cstdint>
#include <string>

class QHBoxLayout;
class QLabel;
class QString;
class QWidget;

class InsertionDialog : public CMothDialog {
public:
    using CMothDialog::CMothDialog;

    // The views' cursor: its tick, measure, beat and tick in the beat.
    void setCurrentPosition(std::int32_t tick, std::int32_t measure, std::int32_t beat, std::int32_t tickInBeat);

    std::int32_t insertTick = 0;
    std::int32_t measure = 0;
    std::int32_t beat = 1;
    std::int32_t tickInBeat = 0;
    // The notes inserted: gate in per cent, duration id and dots.
    std::int32_t gate = 75;
    std::int32_t durationId = 4;
    std::int32_t dots = 0;

protected:
    int titleTextId() const override;
    // The row of the cursor's measure, beat and tick (their control ids);
    // each value takes the focus and is named by its field, after `caption`
    // when there is one.
    QHBoxLayout* makePositionRow(QWidget& window, const QString& caption, const std::array<int, 3>& ids);
    void forgetPosition() { m_position.fill(nullptr); }
    // Inserts a note of `length` ticks at the cursor (-1: the note the
    // insertion chooses) with the dialog's gate, duration and dots: true
    // when it was inserted.
    bool insertNote(std::int32_t packedNote, std::int32_t length, std::int32_t tuplet, const std::string& countText);

private:
    void showPosition();

    std::array<QLabel*, 3> m_position{};
};
