/*
 * Asks a yes-or-no question with a check box beside it. setMessage stores the texts, onInitDialog
 * shows them, and both buttons end in answerWith, which records the tick and the answer.
 */
#include "dialogs/DgMessageBoxWithCheckYesNo.h"

#include "dialogs/DialogKit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dialog_kit;

DgMessageBoxWithCheckYesNo::DgMessageBoxWithCheckYesNo(QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(QStringLiteral("Dot'wen"));
    auto* layout = new QVBoxLayout(this);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    layout->addWidget(m_message);
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("1266"));
    layout->addWidget(m_check);
    auto* buttons = new QDialogButtonBox(this);
    auto* yes = buttons->addButton(text("はい(&Y)", "YES(&Y)"), QDialogButtonBox::YesRole);
    name(yes, kYes, yes->text());
    // Enter answers Yes unless the focus is on another button.
    yes->setDefault(true);
    auto* no = buttons->addButton(text("いいえ(&N)", "No(&N)"), QDialogButtonBox::NoRole);
    name(no, kNo, no->text());
    layout->addWidget(buttons);
    connect(yes, &QPushButton::clicked, this, [this] { answerWith(kYes); });
    connect(no, &QPushButton::clicked, this, [this] { answerWith(kNo); });
}

void DgMessageBoxWithCheckYesNo::setMessage(std::string_view message, std::string_view check)
{
    messageText = message;
    checkText = check;
}

void DgMessageBoxWithCheckYesNo::onInitDialog()
{
    m_check->setChecked(false);
    Mnemonics mnemonics;
    // Both languages mark Y and N on the buttons, so these letters are kept from the check box's
    // caption, which comes from the caller.
    mnemonics.reserve(QLatin1Char('Y'));
    mnemonics.reserve(QLatin1Char('N'));
    labelButton(mnemonics, m_check, 1266, fromUtf8(checkText));
    m_message->setText(fromUtf8(messageText));
    setAccessibleName(fromUtf8(messageText));
    setAccessibleDescription(fromUtf8(messageText));
}

// Yes and No both store the tick, unlike Escape, which goes straight to reject and leaves checked
// and answer alone. The fields are filled first because accept and reject signal the end of the
// dialog immediately.
void DgMessageBoxWithCheckYesNo::answerWith(int value)
{
    checked = m_check->isChecked() ? 1 : 0;
    answer = value;
    if (value == kYes)
        accept();
    else
        reject();
}
