#pragma once

// The options of the automatic change of score level and layout: the sign
// groups the rewritten score keeps, the parts it takes, and whether it is laid
// out for the embosser with a number of measures per line.

#include "dialogs/kit/DgDialog.h"
#include "musicxml/KyOption.h"

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class DgAutoLayout : public DgDialog {
    Q_OBJECT
public:
    // One part the layout can take: its name as the part list shows it.
    struct PartName {
        std::string name;
        int index = 0;
    };
    // What the dialog's buttons open: the part selection (true on OK, with
    // one flag per part of the score) and the embosser settings.
    struct Actions {
        std::function<bool(std::vector<int>& flags)> selectParts;
        std::function<void()> printerSettings;
    };

    DgAutoLayout(std::vector<PartName> parts, const Score& score, QWidget* parent = nullptr);

    Actions actions;
    // Filled on OK.
    KyOption option;

    QCheckBox* check(int id) const;
    QPushButton* selectPartsButton() const { return m_select; }
    QPushButton* printerButton() const { return m_printer; }
    QLineEdit* measuresField() const { return m_measures; }

protected:
    void onInitDialog() override;

private:
    void updateEnabled();
    void onSelectParts();
    void onOk();

    std::vector<PartName> m_parts;
    std::vector<std::pair<int, QCheckBox*>> m_checks;
    QPushButton* m_select = nullptr;
    QPushButton* m_printer = nullptr;
    QLabel* m_measuresLabel = nullptr;
    QLineEdit* m_measures = nullptr;
};
