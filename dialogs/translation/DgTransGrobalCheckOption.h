#pragma once

// The option of the global check: from how many notes on a doubled slur may
// continue or end.

#include "dialogs/kit/DgDialog.h"

class QButtonGroup;

class DgTransGrobalCheckOption : public DgDialog {
    Q_OBJECT
public:
    static constexpr int kFewestNotes = 4;

    explicit DgTransGrobalCheckOption(QWidget* parent = nullptr);

    int doubleSlurChoice = 0; // the setting is the choice + 4

    QButtonGroup* choiceGroup() const { return m_choice; }

protected:
    void onInitDialog() override;

private:
    QButtonGroup* m_choice;
};
