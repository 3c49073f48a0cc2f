#pragma once

// The MIDI port dialog: the devices of output A and B and input A and B,
// each chosen from the system's devices, "(なし)" (none) and, for outputs,
// "MIDI Mapper". OK stores the choice by name in the port table and hands
// the numbers to the sequencer; the names reach the settings file at the
// next save.

#include <QDialog>

class QComboBox;

class CMidiPortDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 684;
    static constexpr int kOutputA = 2266;
    static constexpr int kOutputB = 2267;
    static constexpr int kInputA = 2264;
    static constexpr int kInputB = 2265;

    explicit CMidiPortDlg(QWidget* parent = nullptr);

    // The list of a control id.
    QComboBox* list(int controlId) const;

public slots:
    void accept() override;

private:
    QComboBox* m_lists[4] = {};  // in the port table's order: input A, input B, output A, output B
};
