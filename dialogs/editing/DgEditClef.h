#pragma once

// The clef of a part at the start of the piece: G clef, F clef or another
// clef of the clef-name table (2-13). Set applies the clef to the chosen part
// at once and leaves the dialog open for further parts; Close ends it.

#include "dialogs/kit/DgDialog.h"

#include <functional>
#include <vector>

class QButtonGroup;
class QComboBox;

class DgEditClef : public DgDialog {
    Q_OBJECT
public:
    static constexpr int kFirstOtherClef = 2;
    static constexpr int kLastOtherClef = 13;

    explicit DgEditClef(QWidget* parent = nullptr);

    // In: the parts shown (score order), their names and clefs, the caret's part.
    std::vector<int> parts;
    std::vector<std::string> names;
    std::vector<int> clefs;
    int currentPart = 0;
    // The choice: 0 G clef, 1 F clef, 2 another clef.
    int clefChoice = 0;
    // Applies a clef to a part (the score's own change with its undo step).
    std::function<void(int part, int clef)> setClef;

    QComboBox* partBox() const { return m_parts; }
    QButtonGroup* choiceGroup() const { return m_choice; }
    QComboBox* otherClefBox() const { return m_other; }

protected:
    void onInitDialog() override;

private:
    void showPart(int position);
    void onChoice(int choice);
    void onSet();

    QComboBox* m_parts;
    QButtonGroup* m_choice;
    QComboBox* m_other;
};
