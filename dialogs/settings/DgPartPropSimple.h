#pragma once

// The quick sound settings of one part: its program (0 none, 1-128) and its
// volume (0-127); the part number and channel are shown.

#include "dialogs/kit/DgDialog.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

class DgPartPropSimple : public DgDialog {
    Q_OBJECT
public:
    explicit DgPartPropSimple(QWidget* parent = nullptr);

    int program = 0;
    int volume = 0;
    int channel = 0;
    int partNumber = 0;

    QComboBox* programBox() const { return m_program; }
    QSpinBox* volumeBox() const { return m_volume; }

protected:
    void onInitDialog() override;

private:
    QComboBox* m_program;
    QSpinBox* m_volume;
    QLineEdit* m_channel;
    QLineEdit* m_partNumber;
};
