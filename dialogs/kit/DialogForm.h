#pragma once

// Builds the controls of a settings dialog in one column: each control is
// named by its template number and label, takes a mnemonic of its own, and
// sits in the keyboard order in which it is added.

#include "dialogs/kit/DialogKit.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

class DialogForm {
public:
    DialogForm(QDialog* dialog, const QString& title);

    // Controls added from here on go into the group box until endGroup.
    QGroupBox* beginGroup(const QString& title);
    void endGroup();

    QComboBox* combo(int id, const QString& label, const QStringList& items = {});
    QSpinBox* spin(int id, const QString& label, int minimum, int maximum);
    QLineEdit* edit(int id, const QString& label, int maxLength = 0);
    QListWidget* list(int id, const QString& label);
    QCheckBox* check(int id, const QString& label);
    QPushButton* button(int id, const QString& label);
    QLabel* note(const QString& text);
    // Radio buttons numbered from 0 in the order given.
    QButtonGroup* radios(std::initializer_list<std::pair<int, QString>> buttons);
    // One radio button of a group built across other controls, with its value.
    QRadioButton* radio(QButtonGroup* group, int value, int id, const QString& label);

    // The dialog's two closing buttons (1 and 2); the first is the default.
    std::pair<QPushButton*, QPushButton*> closeButtons(const QString& okText, const QString& cancelText);

    dialog_kit::Mnemonics& mnemonics() { return m_mnemonics; }
    QVBoxLayout* layout() const { return m_layout; }

private:
    QWidget* parentWidget() const;
    QBoxLayout* target() const;

    QDialog* m_dialog;
    QVBoxLayout* m_layout;
    QGroupBox* m_group = nullptr;
    QVBoxLayout* m_groupLayout = nullptr;
    dialog_kit::Mnemonics m_mnemonics;
};

// A spin box's value after the text typed into it was taken.
int spinValue(QSpinBox* box);
// Selects the position in a combo box, or nothing when it is out of range.
void selectPosition(QComboBox* box, int position);
