/*
 * Answers a screen reader's questions about widgets that paint their own content, by laying
 * numbered items over the views. midiFactory picks an interface by class name; ItemViewAccessible
 * turns item numbers into child positions and keeps the ItemAccessible objects it has made, while
 * its subclasses supply the count, text, rectangle and current item. An item stores its number and
 * its view rather than a text or a place, so its answers follow the view's state at the time of
 * the question. announceItem goes the other way and reports a move or a text change under the same
 * child positions. The readouts stand apart as single widgets with a value.
 */
#include "midiedit/MidiAccessibility.h"

#include "libs/dwmms/CStream.h"
#include "midiedit/CLineDraw.h"
#include "midiedit/CTickView.h"
#include "midiedit/KeyBoardPanel.h"
#include "midiedit/core/EventRowText.h"
#include "midiedit/frames/ChildFrameAccessible.h"
#include "midiedit/tools/DigitField.h"
#include "midiedit/tools/TrafficBar.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <map>

using namespace event_list;

namespace {

QString qtText(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A view whose content are items it draws itself: its child widgets (scroll
// bars, controls) come first, then the items. The items' interfaces are made
// when asked for and live as long as this one.
class ItemViewAccessible : public QAccessibleWidget {
public:
    ItemViewAccessible(QWidget* view, QAccessible::Role role) : QAccessibleWidget(view, role) {}
    ~ItemViewAccessible() override { forgetItems(); }

    virtual int itemCount() const = 0;
    virtual QString itemText(int item) const = 0;
    // In the view's coordinates; empty for an item out of sight.
    virtual QRect itemRect(int item) const = 0;
    // The item that has the focus while the view has it; -1 for none.
    virtual int currentItem() const = 0;
    virtual QAccessible::Role itemRole() const = 0;
    // For a table: the item's row and column.
    virtual int itemRow(int) const { return 0; }
    // By default the items form one row: item 5 is row 0, column 5.
    virtual int itemColumn(int item) const { return item; }

    QWidget* view() const { return widget(); }
    // tableInterface() is not const, hence the cast. It asks interface_cast, so a subclass becomes
    // a table by answering there for TableInterface.
    bool isTable() const { return const_cast<ItemViewAccessible*>(this)->tableInterface() != nullptr; }
    QAccessibleInterface* item(int index) const;
    // The count is taken from the base class on purpose, as the overriding childCount() has the
    // items in it already. With two child widgets, item 24 is child 26.
    int childIndexOfItem(int item) const { return QAccessibleWidget::childCount() + item; }
    bool itemFocused(int item) const { return widget()->hasFocus() && item == currentItem(); }

    int childCount() const override { return QAccessibleWidget::childCount() + itemCount(); }
    QAccessibleInterface* child(int index) const override
    {
        // Positions below the widget count go to the base class and the rest are shifted down by
        // it: with two widgets, child 2 is item 0. A position past the last item gives null.
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        return index - widgets < itemCount() ? item(index - widgets) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override
    {
        // The current item stands in for the view as the focus. With no current item, or while the
        // focus is elsewhere, the base class answers.
        const int current = currentItem();
        if (widget()->hasFocus() && current >= 0)
            return item(current);
        return QAccessibleWidget::focusChild();
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        return s;
    }

private:
    // The items asked for most: a screen reader walking a long list makes many.
    static constexpr std::size_t kKeptItems = 4096;
    // It is const because item() calls it while answering const questions; the cache is mutable
    // for the same reason. Qt deletes by id, which also unregisters the interface. Pointers to the
    // items are invalid afterwards.
    void forgetItems() const
    {
        for (const auto& [index, id] : m_items)
            QAccessible::deleteAccessibleInterface(id);
        m_items.clear();
    }
    // Item number to the id Qt registered for its interface. A number is a position: when the
    // content changes, the same interface describes whatever is there now.
    mutable std::map<int, QAccessible::Id> m_items;
};

// One item of a view; a cell when the view is a table.
class ItemAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    ItemAccessible(const ItemViewAccessible& view, int index) : m_view(view), m_widget(view.view()), m_index(index) {}

    int index() const { return m_index; }
    const ItemViewAccessible* owner() const { return &m_view; }

    // An item also becomes invalid when the view's content shrinks, such as item 30 of a view that
    // now has 20 items.
    bool isValid() const override { return m_widget && m_index < m_view.itemCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_widget ? m_widget->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return const_cast<ItemViewAccessible*>(&m_view); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text which) const override
    {
        // The name is the one text an item has; descriptions, values and the like come back empty.
        return which == QAccessible::Name && isValid() ? m_view.itemText(m_index) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = m_view.itemRect(m_index);
        // Qt wants screen coordinates and the view answers in its own. Mapping the corner is
        // enough, as the size stays the same.
        return r.isEmpty() ? QRect() : QRect(m_widget->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return m_view.itemRole(); }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        s.selectable = true;
        s.focused = isValid() && m_view.itemFocused(m_index);
        s.selected = s.focused;
        // An item scrolled out of sight still has a text but no rectangle, and is reported as
        // invisible.
        s.invisible = !isValid() || m_view.itemRect(m_index).isEmpty();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The pointer travels as void*, so it must be cast to the exact base first: with two base
        // classes the addresses differ. Outside a table the cell interface is refused, so keyboard
        // keys are not taken for cells.
        if (type == QAccessible::TableCellInterface && m_view.isTable())
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return m_view.itemFocused(m_index); }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_view.itemColumn(m_index); }
    int rowIndex() const override { return m_view.itemRow(m_index); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    const ItemViewAccessible& m_view;
    // Turns null when the widget is destroyed, which isValid() tests before it asks the view for
    // its count.
    QPointer<QWidget> m_widget;
    int m_index;
};

QAccessibleInterface* ItemViewAccessible::item(int index) const
{
    // This also covers a negative row handed to cellAt: row -1, column 3 of 10 columns is item -7
    // and gives null.
    if (index < 0 || index >= itemCount())
        return nullptr;
    if (const auto found = m_items.find(index); found != m_items.end())
        return QAccessible::accessibleInterface(found->second);
    // At the cap the whole cache is emptied rather than trimmed, so pointers handed out earlier
    // end here. Item numbers keep their meaning, and the interfaces are made anew when asked for.
    if (m_items.size() >= kKeptItems)
        forgetItems();
    auto* made = new ItemAccessible(*this, index);
    // Registering hands the object to Qt's accessibility cache; the id is kept to find it and to
    // delete it.
    m_items.emplace(index, QAccessible::registerAccessibleInterface(made));
    return made;
}

int ItemViewAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // An item knows its number, so no search is needed. An item of another view gives -1, since
    // its number means nothing here.
    if (const auto* item = dynamic_cast<const ItemAccessible*>(child))
        return item->owner() == this ? childIndexOfItem(item->index()) : -1;
    return QAccessibleWidget::indexOfChild(child);
}

// ---- the event list ----

// The list as a table: a row per shown record, a column per stop of the
// field cursor (the common stops, then those of the record's kind).
class EventListAccessible : public ItemViewAccessible, public QAccessibleTableInterface {
public:
    explicit EventListAccessible(CLineDraw* list) : ItemViewAccessible(list, QAccessible::Table) {}

    // The grid has one width for the whole list, so that item numbers do not shift with the kinds
    // of the records. A record with fewer stops leaves its last cells without a rectangle.
    static int columns() { return static_cast<int>(widestStops()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return ItemViewAccessible::interface_cast(type);
    }

    // Cells are numbered row by row. With 10 columns, item 24 is row 2, column 4, and its record
    // is number 3, because the list counts shown records from 1.
    int itemCount() const override { return rowCount() * columns(); }
    int itemRow(int item) const override { return item / columns(); }
    int itemColumn(int item) const override { return item % columns(); }
    QString itemText(int item) const override
    {
        return qtText(list()->accessibleCellText(itemRow(item) + 1, itemColumn(item)));
    }
    QRect itemRect(int item) const override;
    int currentItem() const override
    {
        // The inverse of itemRow and itemColumn: record 3 at stop 4 with 10 columns is (3 - 1) *
        // 10 + 4 = 24.
        const int stop = list()->currentStop();
        return stop < 0 ? -1 : (list()->oldSet.index - 1) * columns() + stop;
    }
    QAccessible::Role itemRole() const override { return QAccessible::Cell; }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // The column is checked here, since one past the end would otherwise name a cell of the
        // next row.
        return column >= 0 && column < columns() ? item(row * columns() + column) : nullptr;
    }
    int columnCount() const override { return columns(); }
    int rowCount() const override
    {
        CStream* song = list()->GetPhrsClass();
        // No song gives an empty table, and a negative count is treated as zero.
        return song ? static_cast<int>(std::max(0L, static_cast<long>(song->MmsShowRecCount()))) : 0;
    }
    // The labels the header row shows over the current record's columns.
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return {}; }
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    CLineDraw* list() const { return static_cast<CLineDraw*>(widget()); }
    int groupOfCurrent() const
    {
        tagAEFORM record{};
        return list()->currentRecord(record) ? CDataItem::displayGroupOf(&record) : Group::Nop;
    }
};

QRect EventListAccessible::itemRect(int item) const
{
    CLineDraw& view = *list();
    const int row = view.rowOfIndex(itemRow(item) + 1);
    if (row < 1 || row > view.visibleRows)
        return {};
    tagAEFORM record{};
    if (!view.readShownRecord(itemRow(item) + 1, record))
        return {};
    // The stops depend on the record's kind, so the record has to be read before its column can be
    // placed. A column past the stops of that kind has no rectangle.
    const std::vector<Stop> stops = stopsOf(CDataItem::displayGroupOf(&record));
    const int column = itemColumn(item);
    if (column >= static_cast<int>(stops.size()))
        return {};
    const Stop& stop = stops[static_cast<std::size_t>(column)];
    const ColumnDesc* desc = view.columnAt(stop.group, stop.column);
    if (!desc)
        return {};
    const gdi::Rect r = view.rowRect(row);
    // A Multi column runs on to the right edge of the view's area instead of stopping at its own.
    const int right = desc->editKind == EditKind::Multi ? view.area.right : desc->right;
    return QRect(QPoint(desc->left, r.top), QPoint(right, r.bottom)).normalized();
}

QString EventListAccessible::columnDescription(int column) const
{
    // The stops are those of the current record's kind, so a column's description can change as
    // the cursor moves between kinds.
    const std::vector<Stop> stops = stopsOf(groupOfCurrent());
    if (column < 0 || column >= static_cast<int>(stops.size()))
        return {};
    const Stop& stop = stops[static_cast<std::size_t>(column)];
    const ColumnDesc* desc = list()->columnAt(stop.group, stop.column);
    return desc && desc->label ? QString::fromLatin1(desc->label) : QString();
}

// ---- the on-screen keyboard ----

class KeyboardAccessible : public ItemViewAccessible {
public:
    explicit KeyboardAccessible(KeyBoardPanel* panel) : ItemViewAccessible(panel, QAccessible::Grouping) {}

    // Both ends count, hence the plus one: a range of 21 to 108 would give 88 keys.
    static constexpr int kKeys = KeyBoardLayout::kHighestKey - KeyBoardLayout::kLowestKey + 1;

    int itemCount() const override { return kKeys; }
    QString itemText(int item) const override
    {
        const int note = KeyBoardLayout::kLowestKey + item;
        return QString::number(note) + QLatin1Char(' ') + qtText(noteText(note)).trimmed();
    }
    QRect itemRect(int item) const override
    {
        // The layout is computed from the panel's present size, so the rectangle follows a resize.
        // Key rectangles exclude their right and bottom edges while a QRect built from two points
        // includes them, hence the minus one.
        for (const KeyBoardLayout::Key& key : KeyBoardLayout::keys(panel()->size()))
            if (key.note == KeyBoardLayout::kLowestKey + item)
                return QRect(QPoint(key.rect.left, key.rect.top), QPoint(key.rect.right - 1, key.rect.bottom - 1));
        return {};
    }
    int currentItem() const override
    {
        const int key = panel()->key();
        return key == KeyBoardLayout::kOffKeyboard ? -1 : key - KeyBoardLayout::kLowestKey;
    }
    QAccessible::Role itemRole() const override { return QAccessible::Button; }

private:
    KeyBoardPanel* panel() const { return static_cast<KeyBoardPanel*>(widget()); }
};

// ---- the piano roll ----

// The cursor's place in time and the key at the middle of the roll; the
// value view, whose heights are values of another kind, has the cursor only.
class TickViewAccessible : public ItemViewAccessible {
public:
    explicit TickViewAccessible(CTickView* view) : ItemViewAccessible(view, QAccessible::Canvas) {}

    int itemCount() const override { return view()->accessibleItems(); }
    QString itemText(int item) const override { return qtText(view()->accessibleItemText(item)); }
    QRect itemRect(int) const override
    {
        // The item number is ignored: an item here describes the state of the view, not a spot in
        // it, and answers with the whole client area.
        const QRect client = view()->GetClientRect();
        return client;
    }
    int currentItem() const override { return view()->accessibleItem; }
    QAccessible::Role itemRole() const override { return QAccessible::StaticText; }

private:
    CTickView* view() const { return static_cast<CTickView*>(widget()); }
};

// ---- the play panel's readouts ----

// A readout: a name and a value that changes as the song plays.
class ReadoutAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    ReadoutAccessible(QWidget* readout, QAccessible::Role role, double maximum)
        : QAccessibleWidget(readout, role), m_maximum(maximum)
    {
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Value)
            return valueText();
        return QAccessibleWidget::text(which);
    }
    QVariant currentValue() const override { return valueText().toDouble(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return m_maximum; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 0; }

private:
    QString valueText() const
    {
        if (const auto* digits = qobject_cast<const DigitField*>(widget()))
            return digits->valueText();
        if (const auto* bar = qobject_cast<const TrafficBar*>(widget()))
            return QString::number(bar->percent());
        return {};
    }
    double m_maximum;
};

// Qt calls this with the class name of the object and then of its base classes, the most derived
// first, until an interface comes back. Null therefore means keep looking, and a subclass without
// an entry gets its base class's interface. The static casts rest on the name alone: a class
// listed here must derive from the type its branch casts to. Qt owns what is returned.
QAccessibleInterface* midiFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("CStepView"))
        return new EventListAccessible(static_cast<CLineDraw*>(widget));
    if (className == QLatin1String("CRollView") || className == QLatin1String("CEventView"))
        return new TickViewAccessible(static_cast<CTickView*>(widget));
    if (className == QLatin1String("KeyBoardPanel"))
        return new KeyboardAccessible(static_cast<KeyBoardPanel*>(widget));
    if (className == QLatin1String("MidiChildFrame"))
        return new ChildFrameAccessible(widget);
    // The insertion sheet's pages: the tab bar has the focus, not the pages around it.
    if (className == QLatin1String("QTabWidget"))
        return new FocusHolderAccessible(widget, QAccessible::Client);
    if (className == QLatin1String("DigitField"))
        return new ReadoutAccessible(widget, QAccessible::Indicator, 1e9);
    if (className == QLatin1String("TrafficBar"))
        return new ReadoutAccessible(widget, QAccessible::ProgressBar, 100);
    return nullptr;
}

} // namespace

void installMidiAccessibility(QWidget* widget)
{
    // A static's initialiser runs once even when several threads arrive together, so the factory
    // is not installed twice.
    static const bool installed = [] {
        QAccessible::installFactory(midiFactory);
        return true;
    }();
    (void)installed;
    if (!widget)
        return;
    // The query makes an interface when there is none yet, and that one is dropped as well, so the
    // widget has none cached in either case.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

namespace midi_accessibility {

void announceItem(QWidget& view, int item, bool moved)
{
    // Tested before the query, so that no interface is built for a view while nobody listens. An
    // item of -1 stands for no current item.
    if (!QAccessible::isActive() || item < 0)
        return;
    auto* items = dynamic_cast<ItemViewAccessible*>(QAccessible::queryAccessibleInterface(&view));
    // A view of another kind, or a number past the present end, is left unannounced, as the child
    // position would lead to no item.
    if (!items || item >= items->itemCount())
        return;
    QAccessibleEvent event(&view, moved ? QAccessible::Focus : QAccessible::NameChanged);
    event.setChild(items->childIndexOfItem(item));
    QAccessible::updateAccessibility(&event);
}

}  // namespace midi_accessibility
