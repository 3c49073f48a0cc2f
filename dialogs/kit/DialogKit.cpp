/*
 * Builds and names the widgets that dialogs have in common, with their texts chosen by the
 * interface language. A label takes two paths: Mnemonics::add() returns the text to display, with
 * a shortcut marked, while name() stores the template number and the text stripped by
 * plainLabel(). The letters already taken live in the Mnemonics object that the caller passes from
 * control to control, so the order of the calls decides which label gets which letter. Fixed
 * letters have to be reserved before the first label is added.
 */
#include "dialogs/kit/DialogKit.h"

#include "platform/strings/StringTable.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWidget>

namespace dialog_kit {

bool japanese()
{
    return platform::StringTable::language() == platform::UiLanguage::Japanese;
}

QString text(std::string_view japaneseText, std::string_view englishText)
{
    return fromUtf8(japanese() ? japaneseText : englishText);
}

QString fromUtf8(std::string_view value)
{
    // The size goes along with the pointer because a string_view need not end in a zero byte.
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

std::string toUtf8(const QString& value)
{
    return value.toUtf8().toStdString();
}

QString loadText(int id)
{
    return fromUtf8(platform::StringTable::load(id));
}

// Drops the tail first, so "ｷｬﾝｾﾙ(&C)" gives "ｷｬﾝｾﾙ" and "&Cancel" gives "Cancel". A doubled
// ampersand stands for a literal one: it is parked as \x01 while the single markers are removed,
// so "A&&B" comes back as "A&B".
QString plainLabel(QString label)
{
    static const QRegularExpression tail(QStringLiteral("\\(&[A-Za-z0-9]\\)$"));
    label.remove(tail);
    label.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    label.remove(QLatin1Char('&'));
    label.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return label;
}

QString Mnemonics::add(const QString& label)
{
    QString escaped = label;
    // Literal ampersands are doubled before the search, or Qt would take them for markers. With A
    // already used, "A&B" becomes "A&&B" and then "A&&&B": a visible ampersand followed by the
    // marked B.
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped.at(i);
        if (c.unicode() < 128 && c.isLetter() && !m_used.count(c.toUpper())) {
            m_used.insert(c.toUpper());
            return escaped.left(i) + QLatin1Char('&') + escaped.mid(i);
        }
    }
    // The tail may also use a digit, though a digit within the label is never marked. Once all 36
    // characters are taken, the label stays without a mnemonic.
    for (char c : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
        const QChar letter = QLatin1Char(c);
        if (!m_used.count(letter)) {
            m_used.insert(letter);
            return escaped + QStringLiteral("(&") + letter + QLatin1Char(')');
        }
    }
    return escaped;
}

void name(QWidget* control, int id, const QString& label)
{
    control->setObjectName(QString::number(id));
    control->setAccessibleName(plainLabel(label));
}

OkCancel okCancelButtons(QWidget* dialog)
{
    OkCancel buttons{new QDialogButtonBox(dialog)};
    // O and C are fixed here without asking a Mnemonics object, so a dialog with other mnemonics
    // has to reserve both.
    buttons.ok = buttons.box->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    name(buttons.ok, 1, QStringLiteral("OK"));
    buttons.ok->setDefault(true);
    buttons.cancel = buttons.box->addButton(text("ｷｬﾝｾﾙ(&C)", "&Cancel"), QDialogButtonBox::RejectRole);
    name(buttons.cancel, 2, buttons.cancel->text());
    return buttons;
}

QDialogButtonBox* inputCancelButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    auto* input = buttons->addButton(text("入力", "Input"), QDialogButtonBox::AcceptRole);
    name(input, 1, input->text());
    input->setDefault(true);
    auto* cancel = buttons->addButton(text("ｷｬﾝｾﾙ", "Cancel"), QDialogButtonBox::RejectRole);
    name(cancel, 2, cancel->text());
    QObject::connect(input, &QAbstractButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QAbstractButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

QLabel* typedLine(QDialog* keyboard, int id)
{
    auto* line = new QLabel(keyboard);
    line->setObjectName(QString::number(id));
    line->setFrameShape(QFrame::Box);
    // Typed characters such as "<" must appear as they are and not be read as rich text.
    line->setTextFormat(Qt::PlainText);
    // The title is copied now, so the keyboard must have its window title before this call.
    line->setAccessibleName(keyboard->windowTitle());
    return line;
}

void showTypedText(QLabel& line, const QString& typed)
{
    line.setText(typed);
    line.setAccessibleDescription(typed);
}

QLabel* buddyLabel(Mnemonics& mnemonics, const QString& labelText, QWidget* buddy, int buddyId)
{
    // The label becomes a sibling of the field, so the field should already have its parent.
    auto* label = new QLabel(mnemonics.add(labelText), buddy->parentWidget());
    label->setBuddy(buddy);
    name(buddy, buddyId, labelText);
    return label;
}

void labelButton(Mnemonics& mnemonics, QAbstractButton* button, int id, const QString& labelText)
{
    button->setText(mnemonics.add(labelText));
    name(button, id, labelText);
}

MessageWithCheck addMessageWithCheck(QWidget* dialog, QVBoxLayout* layout)
{
    MessageWithCheck parts;
    parts.message = new QLabel(dialog);
    parts.message->setWordWrap(true);
    parts.message->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    layout->addWidget(parts.message);
    parts.check = new QCheckBox(dialog);
    // The box has its number from the start; its caption and accessible name come with
    // showMessageWithCheck().
    parts.check->setObjectName(QStringLiteral("1266"));
    layout->addWidget(parts.check);
    return parts;
}

void showMessageWithCheck(QWidget* dialog, Mnemonics& mnemonics, const MessageWithCheck& parts,
                          std::string_view message, std::string_view check)
{
    parts.check->setChecked(false);
    labelButton(mnemonics, parts.check, 1266, fromUtf8(check));
    parts.message->setText(fromUtf8(message));
    dialog->setAccessibleName(fromUtf8(message));
    dialog->setAccessibleDescription(fromUtf8(message));
}

} // namespace dialog_kit
