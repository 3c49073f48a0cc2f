#pragma once

// The layout for printing the score as staff notation: hard copy of the
// screen or staff notation, measures per line and blocks per page (each
// automatic or fixed), the parts to print and the printer setup.

#include "dialogs/kit/DgDialog.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QPushButton;
class QSpinBox;

class DgFilePrintLayout : public DgDialog {
    Q_OBJECT
public:
    static constexpr int kMaxMeasuresPerLine = 16;
    static constexpr int kMaxBlocksPerPage = 20;

    explicit DgFilePrintLayout(QWidget* parent = nullptr);

    int autoMeasuresPerLine = 0;
    int autoBlocksPerPage = 0;
    int blocksPerPage = 0;
    int measuresPerLine = 0;
    int printKind = -1; // 0 hard copy of the screen, 1 staff notation

    // The part selection and the printer setup of the caller.
    std::function<void()> selectParts;
    std::function<void()> printSetup;

    QCheckBox* autoMeasuresBox() const { return m_autoMeasures; }
    QCheckBox* autoBlocksBox() const { return m_autoBlocks; }
    QSpinBox* measuresBox() const { return m_measures; }
    QSpinBox* blocksBox() const { return m_blocks; }
    QPushButton* selectPartsButton() const { return m_selectParts; }
    QButtonGroup* kindGroup() const { return m_kind; }

    void updateControls();

protected:
    void onInitDialog() override;

private:
    void readControls();
    void onOk();

    QButtonGroup* m_kind;
    QCheckBox* m_autoMeasures;
    QCheckBox* m_autoBlocks;
    QSpinBox* m_measures;
    QSpinBox* m_blocks;
    QPushButton* m_selectParts;
};
