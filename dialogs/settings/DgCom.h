#pragma once

// The line settings of one serial port (COM1-COM10) as list positions, 0 in
// every list keeping the system's own setting. Clear stores all zeros at
// once; OK stores the chosen positions; Cancel changes nothing.

#include "dialogs/kit/DgDialog.h"

#include <array>
#include <functional>

class QComboBox;

// The five positions in memory order.
struct SerialLineChoice {
    int baud = 0;
    int dataBits = 0;
    int parity = 0;
    int stopBits = 0;
    int flowControl = 0;
    bool operator==(const SerialLineChoice&) const = default;
};

class DgCom : public DgDialog {
    Q_OBJECT
public:
    enum List { Baud, DataBits, Parity, StopBits, FlowControl, ListCount };
    static constexpr int kPortCount = 10;

    explicit DgCom(QWidget* parent = nullptr);

    // The port edited (0 COM1 ... 9 COM10) and its settings.
    int portIndex = 0;
    SerialLineChoice line;
    // Stores a port's settings (the caller keeps them and writes their key).
    std::function<void(int port, const SerialLineChoice&)> store;

    QComboBox* list(List which) const { return m_lists[which]; }

protected:
    void onInitDialog() override;

private:
    void showLine(const SerialLineChoice& choice);
    void onClear();
    void onOk();

    std::array<QComboBox*, ListCount> m_lists{};
};
