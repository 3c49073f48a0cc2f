/*
 * Collects the translation's reports as a tree in which each reporting object has at most one
 * entry. addItem finds the parent's entry through m_items, hangs the new one below it and stores
 * the object's description in the entry itself. A context menu request or showSelectedDescription
 * reads that stored copy, so it works after the object is gone. Nothing is added to the tree
 * before markCreated.
 */
#include "dialogs/translation/TransInfoDlg.h"

#include "dialogs/kit/DialogKit.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/TranslateServices.h"
#include "translate/tree/Leaf.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdint>
#include <cstdio>

using namespace dialog_kit;

namespace {

// Item data role of the stored description, kept apart from Qt's own roles.
constexpr int kDescriptionRole = Qt::UserRole + 1;
constexpr int kMargin = 10;

} // namespace

TransInfoDlg::TransInfoDlg(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::DefaultContextMenu);
    name(m_tree, 1321, text("翻訳情報", "Translation information"));
    // Both need the filter: context menu events from the mouse arrive at the viewport, while key
    // presses go to the tree.
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
    layout->addWidget(m_tree);
}

void TransInfoDlg::addItem(Leaf* parent, Leaf* object, const std::string& text, int level)
{
    // The object gets its text even while the window is not created and no entry is made.
    if (object)
        object->setText(text);
    if (!m_created)
        return;
    if (QTreeWidgetItem* existing = findItem(object)) {
        existing->setText(0, fromUtf8(text));
        if (object) {
            object->describe();
            existing->setData(0, kDescriptionRole, fromUtf8(object->getDescription()));
        }
        return;
    }
    std::string label = text;
    const EditorSettings* settings = TranslateServices::settings.get();
    if (parent && settings && settings->levelSuffix()) {
        char suffix[16];
        // The level is cut to a signed byte, so 255 shows as (L-1); the longest suffix, (L-128),
        // fits the buffer easily.
        std::snprintf(suffix, sizeof suffix, "(L%d)", static_cast<int>(static_cast<std::int8_t>(level)));
        label += suffix;
    }
    auto* item = new QTreeWidgetItem(QStringList{fromUtf8(label)});
    if (object) {
        // The translation may free its objects after this call: keep what
        // the right click shows now.
        object->describe();
        item->setData(0, kDescriptionRole, fromUtf8(object->getDescription()));
    }
    // A parent without an entry is treated like no parent, and the line goes to the top level.
    if (QTreeWidgetItem* above = findItem(parent))
        above->addChild(item);
    else
        m_tree->addTopLevelItem(item);
    // Expanding works only once the item belongs to a tree, so this must follow the insertion.
    item->setExpanded(true);
    // A line without an object is not registered: it can never be replaced or serve as a parent.
    if (object)
        m_items[object] = item;
}

void TransInfoDlg::clear()
{
    if (!m_created)
        return;
    // The map points to items that the tree deletes, so both must be emptied together.
    m_items.clear();
    m_tree->clear();
}

QTreeWidgetItem* TransInfoDlg::findItem(const Leaf* object) const
{
    if (!object)
        return nullptr;
    const auto found = m_items.find(object);
    return found == m_items.end() ? nullptr : found->second;
}

std::string TransInfoDlg::selectedDescription() const
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    return item ? toUtf8(item->data(0, kDescriptionRole).toString()) : std::string();
}

void TransInfoDlg::showSelectedDescription()
{
    const std::string description = selectedDescription();
    // Entries without a description open no box.
    if (!description.empty())
        platform::MsgBox::show(description, "翻訳情報", platform::MbButtons::Ok);
}

void TransInfoDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && toggleWindow) {
        toggleWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TransInfoDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        showSelectedDescription();
        return true;
    }
    if (watched == m_tree && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && toggleWindow) {
        // Handled here, Escape does not travel on to the hosting dialog; without toggleWindow it
        // takes the normal way.
        toggleWindow();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
