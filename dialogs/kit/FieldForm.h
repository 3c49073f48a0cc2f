#pragma once

// The shape of a dialog of a few labelled fields over OK and Cancel: its
// title, which also names it for a screen reader, the letters O and C kept
// for the buttons, one form row for each field, and the buttons below.

#include "dialogs/kit/DialogKit.h"

class QDialog;
class QFormLayout;
class QPushButton;
class QVBoxLayout;

namespace dialog_kit {

class FieldForm {
public:
    FieldForm(QDialog* dialog, const QString& title);

    // A row: the label, with a mnemonic, that gives the focus to `field`.
    void addField(const QString& label, QWidget* field, int id);
    // Ends the dialog with OK and Cancel below the form; Cancel rejects the
    // dialog, the caller connects OK, which it answers.
    QPushButton* addOkCancel();

private:
    QDialog* m_dialog;
    Mnemonics m_mnemonics;
    QVBoxLayout* m_layout;
    QFormLayout* m_form;
};

} // namespace dialog_kit
