#pragma once

// Small helpers every dialog uses to build its controls the same way: each
// control carries its template number as object name, its label (without the
// mnemonic marker) as accessible name, and a mnemonic of its own within the
// dialog, so that every control can be reached from the keyboard and is
// named for a screen reader.

#include <QString>

#include <set>
#include <string>
#include <string_view>

class QAbstractButton;
class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace dialog_kit {

// True when the user interface speaks Japanese.
bool japanese();
// The Japanese or the English text by the user-interface language.
QString text(std::string_view japanese, std::string_view english);
QString fromUtf8(std::string_view text);
std::string toUtf8(const QString& text);
// A text of the string table.
QString loadText(int id);
// The label with the mnemonic marker and its "(&X)" tail removed.
QString plainLabel(QString label);

// Gives each label of one dialog a mnemonic letter not used before in it: the
// first free ASCII letter of the label, or a "(&X)" tail with a free letter
// when the label has none (Japanese texts).
class Mnemonics {
public:
    QString add(const QString& label);
    // Keeps a letter for a fixed use (such as Y and N of Yes and No).
    void reserve(QChar letter) { m_used.insert(letter.toUpper()); }

private:
    std::set<QChar> m_used;
};

// Object name = the template number; accessible name = the plain label.
void name(QWidget* control, int id, const QString& label);
// A label with a mnemonic that gives the focus to `buddy`, which takes the
// label's text as accessible name.
QLabel* buddyLabel(Mnemonics& mnemonics, const QString& text, QWidget* buddy, int buddyId);
// A button's text gets a mnemonic; the button is named by its plain text.
void labelButton(Mnemonics& mnemonics, QAbstractButton* button, int id, const QString& text);

// The "OK" (1, the default) and "Cancel" (2) buttons most dialogs close
// with; the caller connects them.
struct OkCancel {
    QDialogButtonBox* box = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};
OkCancel okCancelButtons(QWidget* dialog);

// The "Input" (1, the default) and "Cancel" (2) buttons of the keyboards,
// accepting and rejecting the dialog.
QDialogButtonBox* inputCancelButtons(QDialog* dialog);

// The line in which a keyboard shows what was typed, named by the
// keyboard's title; a screen reader reads the typed text as its description.
QLabel* typedLine(QDialog* keyboard, int id);
void showTypedText(QLabel& line, const QString& typed);

// The selectable message and the check box (1266) below it that the message
// boxes with a check share.
struct MessageWithCheck {
    QLabel* message = nullptr;
    QCheckBox* check = nullptr;
};
MessageWithCheck addMessageWithCheck(QWidget* dialog, QVBoxLayout* layout);
// Shows the texts with the box unchecked; the message also names and
// describes the dialog, so a screen reader reads it when the box opens.
void showMessageWithCheck(QWidget* dialog, Mnemonics& mnemonics, const MessageWithCheck& parts,
                          std::string_view message, std::string_view check);

} // namespace dialog_kit
