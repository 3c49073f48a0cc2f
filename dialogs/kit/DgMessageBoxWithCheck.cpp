/*
 * Shows a message with a check box and keeps the state of the box when OK is pressed. setMessage
 * only stores the texts, and onInitDialog puts them into the controls at the first show, so it has
 * to be called before that.
 */
#include "dialogs/kit/DgMessageBoxWithCheck.h"

#include "dialogs/kit/DialogKit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dialog_kit;

DgMessageBoxWithCheck::DgMessageBoxWithCheck(QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(QStringLiteral("Dot'wen"));
    auto* layout = new QVBoxLayout(this);
    const MessageWithCheck parts = addMessageWithCheck(this, layout);
    m_message = parts.message;
    m_check = parts.check;
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    name(ok, 1, QStringLiteral("OK"));
    ok->setDefault(true);
    layout->addWidget(buttons);
    // The box is read before accept ends the dialog; closing it another way leaves `checked` as it
    // was.
    connect(ok, &QPushButton::clicked, this, [this] {
        checked = m_check->isChecked() ? 1 : 0;
        accept();
    });
}

void DgMessageBoxWithCheck::setMessage(std::string_view message, std::string_view check)
{
    messageText = message;
    checkText = check;
}

void DgMessageBoxWithCheck::onInitDialog()
{
    Mnemonics mnemonics;
    // The OK caption already uses O, so it is reserved before the check text is shown.
    mnemonics.reserve(QLatin1Char('O'));
    showMessageWithCheck(this, mnemonics, {m_message, m_check}, messageText, checkText);
}
