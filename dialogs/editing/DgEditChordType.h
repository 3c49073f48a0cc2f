#pragma once

// The chord writing method of the score (0 interval, 1 note method 1, 2 note
// method 2) and whether the braille already written is changed with it.

#include "dialogs/kit/DgDialog.h"

class QButtonGroup;
class QCheckBox;

class DgEditChordType : public DgDialog {
    Q_OBJECT
public:
    explicit DgEditChordType(QWidget* parent = nullptr);

    int method = 0;
    int autoChange = 1;

    QButtonGroup* methodGroup() const { return m_method; }
    QCheckBox* autoChangeBox() const { return m_autoChange; }

protected:
    void onInitDialog() override;

private:
    QButtonGroup* m_method;
    QCheckBox* m_autoChange;
};
