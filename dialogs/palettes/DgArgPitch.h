#pragma once

// The change all pitches dialog: one whole number, the semitones by which
// every note of the song moves, from -120 to 120.

#include "dialogs/kit/DgDialog.h"
#include "dialogs/kit/RangeSpinBox.h"

#include <string>

class DgArgPitch : public DgDialog {
    Q_OBJECT
public:
    static constexpr int kLowest = -120;
    static constexpr int kHighest = 120;

    explicit DgArgPitch(QWidget* parent = nullptr);

    // The amount, read on OK.
    int amount = 0;

    RangeSpinBox* amountBox() const { return m_amount; }
    // The message for an amount that is no whole number in the range.
    static std::string rangeMessage();

protected:
    void onInitDialog() override;

private:
    void onOk();

    RangeSpinBox* m_amount;
};
