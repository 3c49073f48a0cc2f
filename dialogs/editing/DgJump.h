#pragma once

// The measure and part number the caret jumps to.

#include "dialogs/kit/DgDialog.h"

class QSpinBox;

class DgJump : public DgDialog {
    Q_OBJECT
public:
    // The numbers any score can hold; the jump itself checks them against the score.
    static constexpr int kMaxNumber = 99999;

    explicit DgJump(QWidget* parent = nullptr);

    int measureNumber = 0;
    int partNumber = 0;

    QSpinBox* measureBox() const { return m_measure; }
    QSpinBox* partBox() const { return m_part; }

protected:
    void onInitDialog() override;

private:
    void onOk();

    QSpinBox* m_measure;
    QSpinBox* m_part;
};
