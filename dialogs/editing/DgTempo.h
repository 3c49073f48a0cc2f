#pragma once

// The tempo at the first measure of the score, a whole number from 40 to 216.
// The caller changes nothing with it yet and says so.

#include "dialogs/kit/DgDialog.h"
#include "dialogs/kit/RangeSpinBox.h"

class DgTempo : public DgDialog {
    Q_OBJECT
public:
    static constexpr int kLowest = 40;
    static constexpr int kHighest = 216;
    static constexpr int kTempoField = 1022;

    explicit DgTempo(QWidget* parent = nullptr);

    // In: the tempo shown (0, outside the range, until the caller sets one); out: the tempo on OK.
    unsigned tempo = 0;

    RangeSpinBox* tempoBox() const { return m_tempo; }

protected:
    void onInitDialog() override;

private:
    void onOk();

    RangeSpinBox* m_tempo;
};
