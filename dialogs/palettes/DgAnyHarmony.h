#pragma once

// The chord symbol palette: buttons add the elements of a chord symbol
// (root, accidental, quality, numbers, brackets, "on", note and rest values,
// harmonic-analysis degrees), the text box shows the symbol built so far, and
// input enters all its signs at the caret in one step.

#include "dialogs/kit/DgDialog.h"
#include "dialogs/kit/SignEntry.h"

#include <memory>
#include <string>
#include <vector>

class DiWord;
class QLineEdit;
class QPushButton;

// One element of a chord symbol: the dictionary entries one button adds.
class HarmonyInputData {
public:
    virtual ~HarmonyInputData() = default;

    void add(const DiWord* entry) { m_entries.push_back(entry); }
    const std::vector<const DiWord*>& entries() const { return m_entries; }
    // The entries' display texts joined by one blank.
    std::string getText() const;

private:
    std::vector<const DiWord*> m_entries;
};

class DgAnyHarmony : public DgDialog {
    Q_OBJECT
public:
    explicit DgAnyHarmony(SignEntry& caret, QWidget* parent = nullptr);

    // Adds the element unless the text would grow too long (then says so).
    void appendElement(const HarmonyInputData& element);
    void updateText();
    // The codes of every entry of every element, in order.
    std::vector<SymbolCode> codes() const;

    QLineEdit* textBox() const { return m_text; }
    QPushButton* button(int id) const;

protected:
    void accept() override;

private:
    void onBack();

    SignEntry& m_caret;
    QLineEdit* m_text;
    std::vector<std::unique_ptr<HarmonyInputData>> m_elements;
};
