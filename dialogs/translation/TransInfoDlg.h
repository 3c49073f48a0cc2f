#pragma once

// The translation-information window: the tree of short texts the translation
// reports while it reads each part-measure (the readings tried, the signs
// recognised, why a reading failed). One serves the process; it shows its
// entries once the translation window hosts it. A right click shows the
// description of the selected entry.

#include <QWidget>

#include <functional>
#include <map>
#include <string>

class Leaf;
class QTreeWidget;
class QTreeWidgetItem;

class TransInfoDlg : public QWidget {
    Q_OBJECT
public:
    explicit TransInfoDlg(QWidget* parent = nullptr);

    // The translation window has made the window: entries are shown from now on.
    void markCreated() { m_created = true; }
    bool isCreated() const { return m_created; }

    // One report line of `object` under the entry of `parent` (top level when
    // none). The object keeps the text; an object that has an entry already
    // gets its label replaced. The window keeps the object's description, and
    // afterwards uses the objects only to recognise them, never to reach them.
    void addItem(Leaf* parent, Leaf* object, const std::string& text, int level);
    void clear();
    QTreeWidgetItem* findItem(const Leaf* object) const;
    // The description kept for the selected entry ("" when none).
    std::string selectedDescription() const;
    // Shows the selected entry's description in a message box (the right click).
    void showSelectedDescription();

    // Hides or shows the translation window (Escape in the tree).
    std::function<void()> toggleWindow;

    QTreeWidget* tree() const { return m_tree; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_created = false;
    QTreeWidget* m_tree;
    std::map<const Leaf*, QTreeWidgetItem*> m_items;
};
