#pragma once

// The options of the text tablature export: the part to write, the
// instrument and its tuning, and the wording of the tablature. The controls
// start from the options kept in the settings; "Next >>" reads them into
// `option` and the caller hands the dialog to the export.

#include "dialogs/kit/DgDialog.h"
#include "model/ModelServices.h"
#include "model/score/TextTabOption.h"

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class Score;

class DgFileExportTextTab : public DgDialog, public TextTabExportDialog {
    Q_OBJECT
public:
    DgFileExportTextTab(const Score& score, QWidget* parent = nullptr);

    // The score part index of each entry of the part list.
    std::vector<int> partIndexes;
    // Filled on OK.
    TextTabOption option;

    // The item of a string's list that shows tuning `tuning` for standard pitch class `standard`.
    static int tuningSelection(int standard, int tuning);

    // The control with that id (a QComboBox or a QCheckBox), or null.
    QComboBox* combo(int id) const;
    QCheckBox* check(int id) const;

    void setRegularTuning(bool on);
    void setInstrument(int instrument);

    // ---- the choices, as the options record reads them ----
    int getTargetPart() const override;
    int getInstrument() const override;
    bool isTuningOn() const override;
    int getTuning(int string) const override;
    bool isChordLineOn() const override;
    int getChordLine() const override;
    bool isNotePitchOn() const override;
    int getNotePitch() const override;
    bool isLyricOn() const override;
    bool isFingerOn() const override;
    int getFinger() const override;
    int getLineChange() const override;
    int getDelimiter() const override;
    int getMeasure() const override;
    int getNoteValue() const override;
    int getChordFormat() const override;
    int getTie() const override;
    int getSlur() const override;
    int getStringFret() const override;

protected:
    void onInitDialog() override;

private:
    void fillPartCombo(const Score& score);
    void fillTuningCombos(int instrument);
    void setControlDefaults();
    void loadControls();
    // Selects an item of a combo; -1 selects the option's default.
    void selectItem(int id, int item);
    // A check box with its combo: the box set, the combo enabled by it and at its default.
    void setSwitch(int checkId, int comboId, bool on);
    void onOk();

    std::array<int, TextTabOption::kStringCount> m_standard{};
    std::vector<std::pair<int, QComboBox*>> m_combos;
    std::vector<std::pair<int, QCheckBox*>> m_checks;
};
