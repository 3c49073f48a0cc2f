#pragma once

// The options of a MusicXML import: the language of lyrics and titles, the
// chord writing method and the sign groups taken in. OK answers 3 with the
// options; Back (and Escape) answers 1 and returns to the choice of the file.

#include "dialogs/kit/DgDialog.h"
#include "musicxml/KyOption.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;

class DgFileImport : public DgDialog {
    Q_OBJECT
public:
    static constexpr int kBack = 1;
    static constexpr int kOk = 3;

    explicit DgFileImport(QWidget* parent = nullptr);

    KyOption option;
    int result = 0;
    int language = 0;
    int chordMethod = 0;

    QCheckBox* groupBox(KyOption::Flag flag) const { return m_groups[flag]; }
    QComboBox* languageBox() const { return m_language; }
    QButtonGroup* chordGroup() const { return m_chord; }

    void reject() override;

protected:
    void onInitDialog() override;

private:
    void onOk();

    std::array<QCheckBox*, KyOption::kFlagCount> m_groups{};
    QComboBox* m_language;
    QButtonGroup* m_chord;
};
