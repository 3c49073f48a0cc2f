#pragma once

// Switches the margin bell of six-key entry on or off (the "Alarm" setting,
// which the caller stores after OK).

#include "dialogs/kit/DgDialog.h"

class QCheckBox;

class DgSoundAlarm : public DgDialog {
    Q_OBJECT
public:
    explicit DgSoundAlarm(QWidget* parent = nullptr);

    int alarmOn = 0;

    QCheckBox* checkBox() const { return m_check; }

protected:
    void onInitDialog() override;

private:
    QCheckBox* m_check;
};
