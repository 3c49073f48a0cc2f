/*
 * Lays out a dialog as a form above a row of buttons. The constructor installs the layouts and
 * reserves the button letters, addField() appends rows in the order of the calls, and
 * addOkCancel() closes the column. All rows draw on the same Mnemonics object, so no two fields
 * get the same letter.
 */
#include "dialogs/kit/FieldForm.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialog_kit {

FieldForm::FieldForm(QDialog* dialog, const QString& title)
    : m_dialog(dialog), m_layout(new QVBoxLayout(dialog)), m_form(new QFormLayout)
{
    dialog->setWindowTitle(title);
    dialog->setAccessibleName(title);
    // These have to be reserved before any addField(), or a field label could take the letter of
    // OK or Cancel.
    m_mnemonics.reserve(QLatin1Char('O'));
    m_mnemonics.reserve(QLatin1Char('C'));
    m_layout->addLayout(m_form);
}

void FieldForm::addField(const QString& label, QWidget* field, int id)
{
    m_form->addRow(buddyLabel(m_mnemonics, label, field, id), field);
}

QPushButton* FieldForm::addOkCancel()
{
    const OkCancel buttons = okCancelButtons(m_dialog);
    m_layout->addWidget(buttons.box);
    QObject::connect(buttons.cancel, &QPushButton::clicked, m_dialog, &QDialog::reject);
    return buttons.ok;
}

} // namespace dialog_kit
