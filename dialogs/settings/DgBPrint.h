#pragma once

// The braille printer: the model, a paper of that model (which fixes the
// cells per line and the lines per page; without a model they are typed),
// and the output port, with the line settings of a serial port. OK stores
// the port and applies the layout to the current score.

#include "dialogs/settings/DgCom.h"
#include "dialogs/kit/DgDialog.h"

#include <QChar>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class DgBPrint : public DgDialog {
    Q_OBJECT
public:
    static constexpr int kNoModel = 5;
    static constexpr int kPrinterPort = 10;
    static constexpr int kEsa721Ver95 = 3;
    static constexpr int kTen100 = 4;

    explicit DgBPrint(QWidget* parent = nullptr);

    // In: the current settings; out on OK: the chosen ones.
    int model = kNoModel;
    int paperKind = 0;
    unsigned cells = 0;
    unsigned lines = 0;
    int port = 0;

    // What the dialog changes through its caller.
    struct Actions {
        std::function<SerialLineChoice(int port)> loadLine;
        std::function<void(int port, const SerialLineChoice&)> storeLine;
        std::function<void(int port)> storePort;
        std::function<void(int model, int paperKind, int cells, int lines)> applyLayout;
    };
    Actions actions;

    QComboBox* modelBox() const { return m_model; }
    QComboBox* paperBox() const { return m_paper; }
    QSpinBox* cellsBox() const { return m_cells; }
    QSpinBox* linesBox() const { return m_lines; }
    QComboBox* portBox() const { return m_port; }
    QPushButton* comButton() const { return m_com; }

protected:
    void onInitDialog() override;

private:
    void fillPapers(int chosenModel);
    void enableFor(int chosenModel);
    void showPort(int chosenPort);
    void onModel(int chosenModel);
    void onCom();
    void onOk();

    QComboBox* m_model;
    QLabel* m_paperLabel = nullptr;
    QComboBox* m_paper;
    QLabel* m_sizeNote;
    QSpinBox* m_cells;
    QSpinBox* m_lines;
    QComboBox* m_port;
    QPushButton* m_com;
    QChar m_comMnemonic;
};
