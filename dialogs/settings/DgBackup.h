#pragma once

// Switches the automatic backup of the open score on or off and sets its
// count (1-100); "off" answers a count of 0.

#include "dialogs/kit/DgDialog.h"

class QButtonGroup;
class QSpinBox;

class DgBackup : public DgDialog {
    Q_OBJECT
public:
    static constexpr int kProposedCount = 10;

    explicit DgBackup(QWidget* parent = nullptr);

    // In: the stored count (0 off); out: the chosen count, 0 when "off".
    int count = 0;
    int on = 0;

    QSpinBox* countBox() const { return m_count; }
    QButtonGroup* onGroup() const { return m_on; }

protected:
    void onInitDialog() override;

private:
    void onChoice(int choice);
    void onOk();

    QButtonGroup* m_on;
    QSpinBox* m_count;
};
