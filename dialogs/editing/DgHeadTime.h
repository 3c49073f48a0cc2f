#pragma once

// Chooses one of the time signatures of the settings list; the caller turns
// the position into the sign (timeSignatureFromIndex).

#include "dialogs/kit/DgDialog.h"

class QComboBox;

class DgHeadTime : public DgDialog {
    Q_OBJECT
public:
    explicit DgHeadTime(QWidget* parent = nullptr);

    int timeIndex = 0;

    QComboBox* timeBox() const { return m_time; }

private:
    QComboBox* m_time;
};
