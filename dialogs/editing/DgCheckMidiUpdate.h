#pragma once

// Asks before the MIDI data is overwritten, with a box for not asking again.

#include "dialogs/kit/DgDialog.h"

class QCheckBox;
class QLabel;

class DgCheckMidiUpdate : public DgDialog {
    Q_OBJECT
public:
    static constexpr int kNeverAsk = 1266;

    explicit DgCheckMidiUpdate(QWidget* parent = nullptr);

    // Out: 1 when OK was pressed with the box checked.
    int neverAsk = 0;

    QCheckBox* checkBox() const { return m_check; }

protected:
    void onInitDialog() override;

private:
    QLabel* m_message;
    QCheckBox* m_check;
};
