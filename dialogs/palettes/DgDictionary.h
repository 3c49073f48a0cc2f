#pragma once

// The symbol dictionary browser, a window beside the score: a tree of the
// sign kinds (score signs, and the signs before and after a note) with their
// entries, a search for the entries whose first cell has the chosen dots,
// and for the selected entry its name, braille and abbreviation with its
// kind's name and explanation. Everything from the dictionary is shown as
// text, never read as markup.

#include "dialogs/kit/DgDialog.h"

#include <array>
#include <map>
#include <vector>

class DiKind;
class DiWord;
class QCheckBox;
class QComboBox;
class QLabel;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

// A kind's name in the interface's language (the Japanese one where the
// dictionary has no other).
QString dictionaryKindName(int kind);

class DgDictionary : public DgDialog {
    Q_OBJECT
public:
    explicit DgDictionary(QWidget* parent = nullptr);

    // Selects an entry's item in the tree (as a search result does).
    void selectEntry(const DiWord* entry);
    // Searches for the entries whose first cell has exactly the checked dots.
    void search();

    QTreeWidget* tree() const { return m_tree; }
    QCheckBox* dot(int number) const { return m_dots[static_cast<std::size_t>(number - 1)]; }
    QComboBox* results() const { return m_results; }
    const std::vector<const DiWord*>& found() const { return m_found; }
    QString symbolName() const;
    QString kindName() const;
    QString brailleText() const;
    QString abbreviationText() const;
    QString explanationText() const;

    void reject() override;

private:
    void buildTree();
    void addKind(QTreeWidgetItem* parent, int kind);
    void onSelection();
    void showExplanation(int kind);

    QTreeWidget* m_tree;
    std::array<QCheckBox*, 6> m_dots{};
    QComboBox* m_results;
    QLabel* m_symbolName;
    QTextEdit* m_braille;
    QTextEdit* m_abbreviation;
    QLabel* m_kindName;
    QTextEdit* m_explanation;
    int m_currentKind = -1;
    std::vector<const DiWord*> m_found;
    std::map<const QTreeWidgetItem*, int> m_kindOfItem;
    std::map<const QTreeWidgetItem*, const DiWord*> m_entryOfItem;
    std::map<const DiWord*, QTreeWidgetItem*> m_itemOfEntry;
};
