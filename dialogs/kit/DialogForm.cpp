/*
 * Builds a dialog's controls from top to bottom, one call for each control or set of radio
 * buttons. Every such call asks parentWidget and target where to put its control, which is the
 * open group box or else the dialog itself. One Mnemonics object is shared by all labels of the
 * form, so the order of calls settles both the layout and who gets first choice of a shortcut
 * letter. closeButtons adds the final row.
 */
#include "dialogs/kit/DialogForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace dialog_kit;

DialogForm::DialogForm(QDialog* dialog, const QString& title) : m_dialog(dialog), m_layout(new QVBoxLayout(dialog))
{
    dialog->setWindowTitle(title);
    dialog->setAccessibleName(title);
    // Kept for the OK button, which is added last but has a fixed shortcut.
    m_mnemonics.reserve(QLatin1Char('O'));
}

// Has to agree with target: beginGroup and endGroup change the group and its layout together, so a
// control's parent and its layout belong to the same box.
QWidget* DialogForm::parentWidget() const
{
    return m_group ? static_cast<QWidget*>(m_group) : static_cast<QWidget*>(m_dialog);
}

QBoxLayout* DialogForm::target() const
{
    return m_groupLayout ? static_cast<QBoxLayout*>(m_groupLayout) : static_cast<QBoxLayout*>(m_layout);
}

// Groups do not nest. A second call without endGroup starts a new box in the dialog's main column,
// and later controls go there.
QGroupBox* DialogForm::beginGroup(const QString& title)
{
    m_group = new QGroupBox(title, m_dialog);
    m_group->setAccessibleName(title);
    m_groupLayout = new QVBoxLayout(m_group);
    m_layout->addWidget(m_group);
    return m_group;
}

void DialogForm::endGroup()
{
    m_group = nullptr;
    m_groupLayout = nullptr;
}

namespace {

// The control is made first because its label needs it as buddy, yet the label is laid out before
// it. The stretch of 1 gives the control the spare width of the row.
template <class Control>
Control* labelled(DialogForm& form, QWidget* parent, QBoxLayout* layout, int id, const QString& label)
{
    auto* control = new Control(parent);
    auto* row = new QHBoxLayout;
    row->addWidget(buddyLabel(form.mnemonics(), label, control, id));
    row->addWidget(control, 1);
    layout->addLayout(row);
    return control;
}

} // namespace

QComboBox* DialogForm::combo(int id, const QString& label, const QStringList& items)
{
    auto* box = labelled<QComboBox>(*this, parentWidget(), target(), id, label);
    box->addItems(items);
    return box;
}

QSpinBox* DialogForm::spin(int id, const QString& label, int minimum, int maximum)
{
    auto* box = labelled<QSpinBox>(*this, parentWidget(), target(), id, label);
    box->setRange(minimum, maximum);
    return box;
}

QLineEdit* DialogForm::edit(int id, const QString& label, int maxLength)
{
    auto* field = labelled<QLineEdit>(*this, parentWidget(), target(), id, label);
    // With 0 the field keeps Qt's own default limit.
    if (maxLength > 0)
        field->setMaxLength(maxLength);
    return field;
}

QListWidget* DialogForm::list(int id, const QString& label)
{
    auto* view = new QListWidget(parentWidget());
    target()->addWidget(buddyLabel(m_mnemonics, label, view, id));
    target()->addWidget(view);
    return view;
}

QCheckBox* DialogForm::check(int id, const QString& label)
{
    auto* box = new QCheckBox(parentWidget());
    labelButton(m_mnemonics, box, id, label);
    target()->addWidget(box);
    return box;
}

QPushButton* DialogForm::button(int id, const QString& label)
{
    auto* push = new QPushButton(parentWidget());
    labelButton(m_mnemonics, push, id, label);
    push->setAutoDefault(false);
    target()->addWidget(push);
    return push;
}

QLabel* DialogForm::note(const QString& text)
{
    auto* label = new QLabel(text, parentWidget());
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    target()->addWidget(label);
    return label;
}

// Each button's id in the group is its position, so checkedId gives 0, 1 or 2 for three buttons,
// whatever their control numbers.
QButtonGroup* DialogForm::radios(std::initializer_list<std::pair<int, QString>> buttons)
{
    auto* group = new QButtonGroup(m_dialog);
    int value = 0;
    for (const auto& [id, label] : buttons) {
        auto* radio = new QRadioButton(parentWidget());
        labelButton(m_mnemonics, radio, id, label);
        group->addButton(radio, value++);
        target()->addWidget(radio);
    }
    return group;
}

// The group, not the parent widget, makes the buttons exclusive, so they may sit in different
// boxes. Do not pass -1 as the value: QButtonGroup takes it as a request to assign an id itself.
QRadioButton* DialogForm::radio(QButtonGroup* group, int value, int id, const QString& label)
{
    auto* button = new QRadioButton(parentWidget());
    labelButton(m_mnemonics, button, id, label);
    group->addButton(button, value);
    target()->addWidget(button);
    return button;
}

// Goes into the main column even while a group is open. Cancel is connected to reject here, but
// the first button is only returned, so the caller connects it and can check the input before
// closing.
std::pair<QPushButton*, QPushButton*> DialogForm::closeButtons(const QString& okText, const QString& cancelText)
{
    auto* box = new QDialogButtonBox(m_dialog);
    // "OK" takes the letter reserved in the constructor; another caption gets its shortcut from
    // the shared set.
    auto* ok = box->addButton(okText == QStringLiteral("OK") ? QStringLiteral("&OK") : m_mnemonics.add(okText),
        QDialogButtonBox::AcceptRole);
    name(ok, 1, okText);
    ok->setDefault(true);
    auto* cancel = box->addButton(m_mnemonics.add(cancelText), QDialogButtonBox::RejectRole);
    name(cancel, 2, cancelText);
    m_layout->addWidget(box);
    QObject::connect(cancel, &QPushButton::clicked, m_dialog, &QDialog::reject);
    return {ok, cancel};
}

int spinValue(QSpinBox* box)
{
    box->interpretText();
    return box->value();
}

// With three items, positions 0 to 2 select an item, while 3 or a negative one gives -1, which
// clears the selection.
void selectPosition(QComboBox* box, int position)
{
    box->setCurrentIndex(position >= 0 && position < box->count() ? position : -1);
}
