/*
 * Asks a yes-or-no question with a check box and records both the button and the box. The texts
 * from setMessage reach the controls in onInitDialog at the first show, so they must be set
 * earlier. Both buttons go through answerWith.
 */
#include "dialogs/kit/DgMessageBoxWithCheckYesNo.h"

#include "dialogs/kit/DialogKit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dialog_kit;

DgMessageBoxWithCheckYesNo::DgMessageBoxWithCheckYesNo(QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(QStringLiteral("Dot'wen"));
    auto* layout = new QVBoxLayout(this);
    const MessageWithCheck parts = addMessageWithCheck(this, layout);
    m_message = parts.message;
    m_check = parts.check;
    auto* buttons = new QDialogButtonBox(this);
    auto* yes = buttons->addButton(text("はい(&Y)", "YES(&Y)"), QDialogButtonBox::YesRole);
    name(yes, kYes, yes->text());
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
    Mnemonics mnemonics;
    // Y and N are fixed in the two button captions, so they are reserved before the check text is
    // shown.
    mnemonics.reserve(QLatin1Char('Y'));
    mnemonics.reserve(QLatin1Char('N'));
    showMessageWithCheck(this, mnemonics, {m_message, m_check}, messageText, checkText);
}

// Stores both results before the dialog ends, so they are ready when the caller gets control back.
// No and Escape both end as Rejected; `answer` tells them apart, as Escape on a fresh dialog
// leaves it 0.
void DgMessageBoxWithCheckYesNo::answerWith(int value)
{
    checked = m_check->isChecked() ? 1 : 0;
    answer = value;
    if (value == kYes)
        accept();
    else
        reject();
}
