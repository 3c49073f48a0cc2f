/*
 * Builds one column for each topic of kKeyBindingTopics, with a label above a list of rows in the
 * current language. All lists share one delegate, which draws the tabs inside a row as column
 * gaps. The only action is closing.
 */
#include "dialogs/keyboards/DgKeyBinding.h"

#include "dialogs/kit/DialogKit.h"
#include "dialogs/tables/KeyBindingRows.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace dialog_kit;

namespace {

// Draws a row with its tab characters at regular tab stops, so that the keys
// line up in a column.
class TabStopDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws in two passes: the style paints the row without text, then the text goes on top with
    // its own tab stops. The option is copied first because it arrives const and its text must be
    // emptied.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QString row = plain.text;
        // The row's background and focus without its text: the base class
        // would read the text from the model again, so the style draws it.
        plain.text.clear();
        const QWidget* widget = plain.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
        QTextOption textOption;
        textOption.setTabStopDistance(kTabStop);
        // The pen is changed for the text, so the painter's state is saved and restored for the
        // next row.
        painter->save();
        painter->setPen(option.palette.color(
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRectF(option.rect.adjusted(4, 0, 0, 0)), row, textOption);
        painter->restore();
    }

private:
    // Stops lie at multiples of this distance from the text's left edge: after a key name 30 wide
    // a tab leads to 48, after one 60 wide to 96. Longer names thus break the column.
    static constexpr qreal kTabStop = 48;
};

} // namespace

DgKeyBinding::DgKeyBinding(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(text("点字楽譜ウィンドウのキー割り付け", "Key binding of Score Window"));
    setAccessibleName(windowTitle());
    Mnemonics mnemonics;
    // C is the Close button's own shortcut, so it is kept from the list labels.
    mnemonics.reserve(QLatin1Char('C'));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // setItemDelegate does not take ownership; the dialog is the parent and deletes the shared
    // delegate.
    auto* delegate = new TabStopDelegate(this);
    int column = 0;
    for (const KeyBindingTopic& topic : kKeyBindingTopics) {
        auto* list = new QListWidget(this);
        list->setItemDelegate(delegate);
        for (std::string_view row : japanese() ? topic.japaneseRows : topic.englishRows)
            list->addItem(fromUtf8(row));
        list->setMinimumWidth(260);
        grid->addWidget(buddyLabel(mnemonics, text(topic.japaneseLabel, topic.englishLabel), list, topic.listId),
            0, column);
        // The column advances only here, after the label has used it, so label and list stay in
        // the same column.
        grid->addWidget(list, 1, column++);
    }
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(this);
    auto* close = buttons->addButton(text("閉じる(&C)", "&Close"), QDialogButtonBox::AcceptRole);
    name(close, 1, close->text());
    close->setDefault(true);
    layout->addWidget(buttons);
    connect(close, &QPushButton::clicked, this, &DgKeyBinding::accept);
}

// Searches by object name, which is the id in decimal digits, and returns null if no list bears
// it.
QListWidget* DgKeyBinding::list(int id) const
{
    return findChild<QListWidget*>(QString::number(id));
}
