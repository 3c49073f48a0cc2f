#pragma once

// Options of applying the part assignment of the braille lines to the score:
// automatic assignment, the braille language and the chord writing method.

#include "dialogs/kit/DgDialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;

class DgEditReflectPartChange : public DgDialog {
    Q_OBJECT
public:
    explicit DgEditReflectPartChange(QWidget* parent = nullptr);

    int autoAssign = 1;
    int language = 0;
    int chordMethod = 0;

    QCheckBox* autoBox() const { return m_auto; }
    QComboBox* languageBox() const { return m_language; }
    QButtonGroup* chordGroup() const { return m_chord; }

protected:
    void onInitDialog() override;

private:
    void onOk();

    QCheckBox* m_auto;
    QComboBox* m_language;
    QButtonGroup* m_chord;
};
